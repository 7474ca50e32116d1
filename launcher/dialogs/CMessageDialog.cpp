/*
 * Shows a modal message box and returns its result. ShowMessageDialog does all the work on the GUI
 * thread: it creates the dialog, has Prepare fill and size it, then runs it. Prepare uses the
 * control pointers InitWindow sets, so it must come after Create.
 */
#include "launcher/dialogs/CMessageDialog.h"

#include <QFontMetrics>

#include "launcher/app/LauncherMessages.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"

namespace {

constexpr int kSkinWidth = 355;

std::function<void(CMessageDialog&)>& Observer() {
    static std::function<void(CMessageDialog&)> observer;
    return observer;
}

// Picks one of three cells, each 111 wide, that lie side by side in one image. The whole value is
// compared, so an icon flag combined with a button flag matches no case; null leaves the
// background as it is.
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
    if (const char* background = IconBackground(iconType)) {
        textLayout_->SetBkImage(background);
    }
    caption_->SetText(caption);
    text_->SetText(text);
    const int textWidth =
        QFontMetrics(m_PaintManager.GetDefaultFont()).horizontalAdvance(QString::fromStdString(text));
    // The window grows with the text but never gets narrower than the skin: a text 400 pixels wide
    // gives 415, one of 200 stays at 355. The height is kept.
    ResizeClient(std::max(kSkinWidth, textWidth + 15), GetHWND()->height());
}

int ShowMessageDialog(CWindowWnd* owner, const std::string& text, int iconType,
                      const std::string& caption, bool withCancel) {
    int result = 0;
    RunOnGuiThread([&] {
        CMessageDialog dialog;
        if (!dialog.Create(owner, "")) {
            // A dialog that could not be created is reported as 8, since no modal result exists.
            result = 8;
            return;
        }
        dialog.Prepare(text, iconType, caption, withCancel);
        dialog.CenterWindow();
        dialog.SetTopMost(true);
        if (Observer()) {
            // Queued, so the observer is called from the event loop ShowModal runs, while the
            // dialog still exists.
            QMetaObject::invokeMethod(dialog.GetHWND(), [&dialog] { Observer()(dialog); },
                                      Qt::QueuedConnection);
        }
        result = dialog.ShowModal();
    });
    return result;
}

void SetMessageDialogObserver(std::function<void(CMessageDialog&)> observer) {
    Observer() = std::move(observer);
}
