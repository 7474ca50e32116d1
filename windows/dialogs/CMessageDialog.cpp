#include "windows/dialogs/CMessageDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "windows/LauncherMessages.h"

namespace {

constexpr int kSkinWidth = 355;
constexpr int kSkinHeight = 166;
constexpr int kTextHeight = 40;
// The icon of every background slice lies within this band at the left of the text area.
constexpr int kIconBand = 96;
// The 15 pixels the width rule adds around the text, split between its sides.
const QMargins kTextMargin(7, 0, 8, 0);

QRect WorkArea(const CWindowWnd* owner) {
    const QWidget* widget = owner != nullptr ? owner->Widget() : nullptr;
    QScreen* screen = widget != nullptr && widget->screen() != nullptr
                          ? widget->screen()
                          : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, kSkinWidth, kSkinHeight);
}

std::function<void(CMessageDialog&)>& Observer() {
    static std::function<void(CMessageDialog&)> observer;
    return observer;
}

const char* IconBackground(int iconType) {
    switch (iconType) {
        case MB_ICONHAND:
        case MB_ICONASTERISK:
            return "file='image\\MessageDialog\\BK.png' source='222,0,333,120' corner='111,0,0,0'";
        case MB_ICONQUESTION:
            return "file='image\\MessageDialog\\BK.png' source='111,0,222,120' corner='111,0,0,0'";
        case MB_ICONEXCLAMATION:
            return "file='image\\MessageDialog\\BK.png' source='0,0,111,120' corner='111,0,0,0'";
        default:
            return nullptr;
    }
}

}  // namespace

void CMessageDialog::InitWindow() {
    textLayout_ = FindControl<CControlUI>("TextLayout");
    caption_ = FindControl<CLabelUI>("caption");
    text_ = FindControl<CLabelUI>("text");
    cancel_ = FindControl<CButtonUI>("cancelbtn");
}

void CMessageDialog::Prepare(const std::string& text, int iconType, const std::string& caption,
                             bool withCancel) {
    cancel_->SetVisible(withCancel);
    const char* background = IconBackground(iconType);
    if (background != nullptr) {
        textLayout_->SetBkImage(background);
    }
    caption_->SetText(caption);
    text_->SetText(text);
    SetTitle(caption.empty() ? "Vorlane" : caption);

    // The window widens to fit the longest line, up to the screen's work area; beyond
    // that the text wraps and the window grows downwards. The text keeps clear of the icon.
    const int iconBand = background != nullptr ? kIconBand : 0;
    text_->SetTextPadding(kTextMargin + QMargins(iconBand, 0, 0, 0));
    const QString shown = QString::fromStdString(text);
    const QFontMetrics metrics(text_->TextFont());
    int widest = 0;
    for (const QString& line : shown.split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QRect area = WorkArea(Owner());
    const int around = iconBand + kTextMargin.left() + kTextMargin.right();
    const int width = std::clamp(widest + around, kSkinWidth, std::max(kSkinWidth, area.width()));
    const int textHeight = metrics
                               .boundingRect(QRect(0, 0, width - around, area.height()),
                                             Qt::TextWordWrap | Qt::AlignHCenter, shown)
                               .height();
    const int height = std::min(kSkinHeight + std::max(0, textHeight - kTextHeight),
                                std::max(kSkinHeight, area.height()));
    text_->SetFixedHeight(kTextHeight + height - kSkinHeight);
    ResizeClient(width, height);
}

std::string CMessageDialog::AccessibleDescription() const {
    return text_ != nullptr ? text_->GetText() : std::string();
}

int MessageIconFor(Severity severity) {
    switch (severity) {
        case Severity::kInformation:
            return MB_ICONASTERISK;
        case Severity::kWarning:
            return MB_ICONEXCLAMATION;
        case Severity::kError:
            break;
    }
    return MB_ICONHAND;
}

int ShowMessageDialog(CWindowWnd* owner, const std::string& text, int iconType,
                      const std::string& caption, bool withCancel) {
    // A box that cannot be shown (no skin, or the program is quitting) counts as closed.
    int result = 8;
    RunOnGuiThread([&] {
        CMessageDialog dialog;
        if (!dialog.Create(owner, "")) {
            return;
        }
        dialog.Prepare(text, iconType, caption, withCancel);
        dialog.CenterWindow();
        dialog.SetTopMost(true);
        if (Observer()) {
            QMetaObject::invokeMethod(
                dialog.Widget(), [&dialog] { Observer()(dialog); }, Qt::QueuedConnection);
        }
        result = dialog.ShowModal();
    });
    return result;
}

void SetMessageDialogObserver(std::function<void(CMessageDialog&)> observer) {
    Observer() = std::move(observer);
}
