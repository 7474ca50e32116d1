#include "windows/dialogs/CLoadingWnd.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <thread>

#include "ui/CControlUI.h"

namespace {

// The worker's last message to the indicator: the work has ended.
constexpr unsigned kWorkEnded = 0x400 + 151;

}  // namespace

// Drops mouse and keyboard input to one window (and the widgets in it) while installed:
// a key press (Space on a focused button) would otherwise start a second piece of work
// beside the one the window waits for. Escape goes to the cancel action instead.
class CLoadingWnd::InputGuard : public QObject {
public:
    InputGuard(QWidget* guarded, std::function<void()> cancel)
        : guarded_(guarded), cancel_(std::move(cancel)) {
        qApp->installEventFilter(this);
    }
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
                if (widget == nullptr || guarded_ == nullptr ||
                    (widget != guarded_ && !guarded_->isAncestorOf(widget))) {
                    return false;
                }
                if (event->type() == QEvent::KeyPress && cancel_ &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    cancel_();
                }
                return true;
            }
            default:
                return false;
        }
    }

private:
    QPointer<QWidget> guarded_;
    std::function<void()> cancel_;
};

CLoadingWnd::CLoadingWnd() = default;
CLoadingWnd::~CLoadingWnd() = default;

bool CLoadingWnd::CreateFor(CWindowWnd& owner) {
    if (!Create(&owner, "正在加载")) {
        return false;
    }
    ShowWindow(false);
    return true;
}

void CLoadingWnd::BeginBusy(std::function<void()> cancel) {
    busy_ = true;
    if (Widget() == nullptr) {
        return;
    }
    guard_ = std::make_unique<InputGuard>(Owner() != nullptr ? Owner()->Widget() : nullptr,
                                          std::move(cancel));
    CenterWindow();
    ShowWindow(true);
}

void CLoadingWnd::EndBusy() {
    busy_ = false;
    guard_.reset();
    if (Widget() != nullptr) {
        SetWaitText({});
        ShowWindow(false);
    }
}

void CLoadingWnd::SetWaitText(const std::string& text) {
    CControlUI* label = m_PaintManager.FindControl("LB_Wait");
    if (Widget() == nullptr || label == nullptr) {
        return;
    }
    // The indicator alone is a small square; with words it widens to hold two lines.
    constexpr int kIndicator = 40;
    constexpr int kTextWidth = 300;
    constexpr int kTextHeight = 48;
    label->SetText(text);
    label->SetVisible(!text.empty());
    if (text.empty()) {
        ResizeClient(kIndicator, kIndicator);
    } else {
        ResizeClient(kIndicator + kTextWidth, kTextHeight);
    }
    if (busy_) {
        CenterWindow();
    }
}

void CLoadingWnd::CancelWork() {
    if (runningWork_ != nullptr) {
        *runningWork_ = 1;
    }
}

void CLoadingWnd::RunWhileBusy(const Work& work) {
    std::atomic<int> cancel{0};
    if (Widget() == nullptr) {
        std::thread worker([&] { work(cancel); });
        worker.join();
        return;
    }
    std::atomic<int>* const outerWork = runningWork_;
    const std::function<void()>* const outerEnd = endedAction_;
    runningWork_ = &cancel;
    BeginBusy([&cancel] { cancel = 1; });
    QEventLoop loop;
    bool ended = false;
    // The end is posted to this window from the worker after everything the work posted,
    // so those messages have been handled when it arrives.
    const std::function<void()> onEnded = [&] {
        ended = true;
        loop.exit();
    };
    endedAction_ = &onEnded;
    std::thread worker([&] {
        work(cancel);
        PostMessage(*this, kWorkEnded);
    });
    if (!QuitRequested()) {
        loop.exec();
    }
    if (!ended) {
        // The program quits: the work is told to stop, and waited for.
        cancel = 1;
    }
    worker.join();
    endedAction_ = outerEnd;
    runningWork_ = outerWork;
    EndBusy();
}

std::intptr_t CLoadingWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id != kWorkEnded) {
        return WindowImplBase::HandleMessage(message, handled);
    }
    handled = true;
    if (endedAction_ != nullptr) {
        (*endedAction_)();
    }
    return 0;
}
