/*
 * Shows a busy indicator for work on another thread and lets the GUI thread wait without freezing.
 * BeginBusy and EndBusy switch an event and post show and hide messages, which HandleMessage
 * applies; WaitWhileBusy runs a nested event loop that HandleMessage leaves after the last hide.
 * BeginBusy has to precede the worker's start: if EndBusy came first, the later reset would leave
 * the state busy for good.
 */
#include "launcher/dialogs/CLoadingWnd.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <thread>

#include "launcher/app/LauncherMessages.h"

namespace {

// Drops mouse and keyboard input to one window (and the widgets in it) while installed:
// a key press (Space on a focused button) would otherwise start a second piece of work
// beside the one the window waits for.
class InputGuard : public QObject {
public:
    explicit InputGuard(QWidget* guarded) : guarded_(guarded) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: {
                auto* widget = qobject_cast<QWidget*>(target);
                // Returning true swallows the event. isAncestorOf holds only within one window, so
                // separate windows, the indicator among them, keep their input.
                return widget != nullptr && (widget == guarded_ || guarded_->isAncestorOf(widget));
            }
            default:
                return false;
        }
    }

private:
    QWidget* guarded_;
};

}  // namespace

bool CLoadingWnd::CreateFor(CWindowWnd& owner) {
    if (!Create(&owner, "")) {
        return false;
    }
    ShowWindow(false);
    guardedWindow_ = owner.Widget();
    return true;
}

void CLoadingWnd::BeginBusy() {
    idleEvent_.Reset();
    PostMessage(*this, WM_SHOW_SELF, 1);
}

void CLoadingWnd::EndBusy() {
    // Counted before the event is set. The other way round, Settled could see the idle state with
    // equal counts while this hide message is still to come.
    ++hidesPosted_;
    idleEvent_.Set();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PostMessage(*this, WM_SHOW_SELF, 0);
}

bool CLoadingWnd::Settled() {
    return idleEvent_.IsSet() && hidesHandled_ == hidesPosted_;
}

void CLoadingWnd::WaitWhileBusy() {
    // Without a widget no hide message could end the loop. Hides are handled on this same thread,
    // so none can slip in between this test and exec.
    if (Settled() || Widget() == nullptr) {
        return;
    }
    const InputGuard guard(guardedWindow_);
    QEventLoop loop;
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
}

std::intptr_t CLoadingWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id != WM_SHOW_SELF) {
        return WindowImplBase::HandleMessage(message, handled);
    }
    handled = true;
    if (message.wParam != 0) {
        CenterWindow();
        ShowWindow(true);
    } else {
        ++hidesHandled_;
        ShowWindow(false);
        // With two hides posted and one handled the counts differ, and the loop goes on.
        if (waitLoop_ != nullptr && Settled()) {
            waitLoop_->exit();
        }
    }
    return 0;
}
