#include "windows/dialogs/CMessageDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <string>

#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "windows/LauncherMessages.h"

namespace {

constexpr int kSkinWidth = 355;
constexpr int kSkinHeight = 166;
constexpr int kTextHeight = 40;
constexpr int kTitleHeight = 30;
// Each icon's slice of the artwork, side by side: warning, question, information, error.
constexpr QSize kIconSlice(111, 120);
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

// The icon's slice of the message box artwork; nothing for a box without an icon.
std::optional<QRect> IconSlice(int iconType) {
    const int column = [iconType] {
        switch (iconType) {
            case MB_ICONEXCLAMATION:
                return 0;
            case MB_ICONQUESTION:
                return 1;
            case MB_ICONASTERISK:
                return 2;
            case MB_ICONHAND:
                return 3;
            default:
                return -1;
        }
    }();
    if (column < 0) {
        return std::nullopt;
    }
    return QRect(column * kIconSlice.width(), 0, kIconSlice.width(), kIconSlice.height());
}

// The slice drawn at its own size, in the middle of the text area's height, so a tall box
// moves the icon instead of stretching it.
std::string IconBackground(const QRect& slice, int areaHeight) {
    const int top = std::max(0, (areaHeight - slice.height()) / 2);
    const auto rect = [](int l, int t, int r, int b) {
        return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
               std::to_string(b);
    };
    return "file='image\\MessageDialog\\BK.png' source='" +
           rect(slice.left(), 0, slice.right() + 1, slice.height()) + "' dest='" +
           rect(0, top, slice.width(), top + slice.height()) + "'";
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
    const std::optional<QRect> icon = IconSlice(iconType);
    caption_->SetText(caption);
    text_->SetText(text);
    SetTitle(caption.empty() ? "Vorlane" : caption);

    // The window widens to fit the longest line, up to the screen's work area; beyond
    // that the text wraps and the window grows downwards. The text keeps clear of the icon.
    const int iconBand = icon ? kIconBand : 0;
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
    if (icon) {
        textLayout_->SetBkImage(IconBackground(*icon, height - kTitleHeight));
    }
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
