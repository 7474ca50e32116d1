#include "ui/CWindowWnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/GuiThreadCheck.h"
#include "ui/SafeDelete.h"
#include "ui/UiMessageEvent.h"
#include "ui/WindowHost.h"
#include "ui/WindowMailbox.h"

namespace {

std::atomic<bool> quitRequested{false};

// A Wayland compositor places every window itself and ignores a program's moves (the
// platform is "wayland" or a variant such as "wayland-egl").
bool WindowsCanBeMoved() {
    return !QGuiApplication::platformName().startsWith("wayland");
}

// The work area of the screen the window is on (the main screen before it is shown);
// empty when there is no screen.
QRect WorkAreaOf(const QWidget& window) {
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Calls waiting for the GUI thread, woken when one finishes or the program quits.
std::mutex guiCallMutex;
std::condition_variable guiCallDone;

void WakeGuiCallers() {
    const std::lock_guard lock(guiCallMutex);
    guiCallDone.notify_all();
}

// The application's loop may end without PostQuitMessage (QCoreApplication::quit, the last
// window closed). The watcher is connected when the application starts, on its thread: one
// connected later, from a worker, would miss a quit that has already happened.
void WatchForQuit() {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        quitRequested = true;
        WakeGuiCallers();
    });
}
Q_COREAPP_STARTUP_FUNCTION(WatchForQuit)

}  // namespace

CWindowWnd::CWindowWnd() : mailbox_(std::make_shared<WindowMailbox>()) {}

CWindowWnd::~CWindowWnd() {
    EndModalLoop(0);
    if (host_) {
        host_->Detach();
        DeleteWhenSafe(host_.data());
    }
}

bool CWindowWnd::Create(CWindowWnd* owner, const std::string& title) {
    // Windows are made on the GUI thread; from the first one on, slow work started there
    // while its event loop runs is caught in debug builds.
    static std::once_flag guiThreadNamed;
    std::call_once(guiThreadNamed, [] {
        platform::SetGuiThreadTest([] {
            return qApp != nullptr && QThread::currentThread() == qApp->thread() &&
                   QThread::currentThread()->loopLevel() > 0;
        });
    });
    owner_ = owner;
    closeRequested_ = false;
    if (host_) {
        host_->Detach();
        DeleteWhenSafe(host_.data());
    }
    host_ = new WindowHost(*this, mailbox_, owner != nullptr ? owner->Widget() : nullptr);
    host_->setWindowTitle(QString::fromStdString(title));
    host_->setObjectName(GetWindowClassName());
    if (!OnCreate()) {
        return false;
    }
    FitToWorkArea();
    return true;
}

void CWindowWnd::SetTitle(const std::string& title) {
    if (host_) {
        host_->setWindowTitle(QString::fromStdString(title));
    }
}

QWidget* CWindowWnd::Widget() const {
    return host_.data();
}

void CWindowWnd::ShowWindow(bool show) {
    if (show) {
        closeRequested_ = false;
    }
    if (host_) {
        host_->setVisible(show);
    }
}

int CWindowWnd::ShowModal() {
    if (closeRequested_) {
        closeRequested_ = false;
        return modalResult_;
    }
    if (!host_ || QuitRequested()) {
        return 0;
    }
    modalResult_ = 0;
    host_->setWindowModality(owner_ != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    host_->show();
    if (closeRequested_) {
        closeRequested_ = false;
        return modalResult_;
    }
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    return modalResult_;
}

void CWindowWnd::Close(int result) {
    modalResult_ = result;
    if (host_) {
        host_->hide();
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(result);
    } else {
        // A close asked before the modal loop starts ends that loop at once.
        closeRequested_ = true;
    }
}

void CWindowWnd::EndModalLoop(int result) {
    if (modalLoop_ != nullptr) {
        modalResult_ = result;
        modalLoop_->exit(result);
    }
}

void CWindowWnd::CenterWindow() {
    // Where windows cannot be moved, the compositor places them: an owned window over its
    // owner (it is transient for it), others where it sees fit.
    if (!host_ || !WindowsCanBeMoved()) {
        return;
    }
    QRect area;
    if (owner_ != nullptr && owner_->Widget() != nullptr && owner_->Widget()->isVisible()) {
        area = owner_->Widget()->frameGeometry();
    } else if (QScreen* screen = host_->screen() != nullptr ? host_->screen()
                                                            : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect frame = host_->frameGeometry();
    frame.moveCenter(area.center());
    host_->move(frame.topLeft());
    FitToWorkArea();
}

void CWindowWnd::RightWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !host_ || !WindowsCanBeMoved()) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = host_->frameGeometry();
    frame.moveRight(area.right());
    frame.moveTop(area.top() + (area.height() - frame.height()) / 2);
    host_->move(frame.topLeft());
}

void CWindowWnd::ResizeClient(int width, int height) {
    if (host_) {
        host_->resize(width, height);
        FitToWorkArea();
    }
}

void CWindowWnd::FitToWorkArea() {
    if (!host_ || host_->isMaximized()) {
        return;
    }
    const QRect area = WorkAreaOf(*host_);
    if (area.isEmpty()) {
        return;
    }
    // A skin's size is in logical pixels: at a high scale on a small screen the window
    // shrinks to the work area and its layouts give way, so no control is out of reach.
    host_->setMinimumSize(host_->minimumSize().boundedTo(area.size()));
    const QSize fitted = host_->size().boundedTo(area.size());
    if (fitted != host_->size()) {
        host_->resize(fitted);
    }
    if (WindowsCanBeMoved()) {
        QRect frame = host_->frameGeometry();
        frame.moveLeft(
            std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
        if (frame.topLeft() != host_->frameGeometry().topLeft()) {
            host_->move(frame.topLeft());
        }
    }
}

void CWindowWnd::SetTopMost(bool topMost) {
    if (host_) {
        host_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    }
}

void CWindowWnd::Maximize() {
    if (host_) {
        host_->showMaximized();
    }
}

void CWindowWnd::Minimize() {
    if (host_) {
        host_->showMinimized();
    }
}

void CWindowWnd::Restore() {
    if (host_) {
        host_->showNormal();
    }
}

bool CWindowWnd::IsMaximized() const {
    return host_ && host_->isMaximized();
}

std::intptr_t CWindowWnd::DispatchMessage(UiMessage& message) {
    bool handled = false;
    return HandleMessage(message, handled);
}

std::intptr_t CWindowWnd::HandleMessage(UiMessage&, bool& handled) {
    handled = false;
    return 0;
}

bool PostMessage(CWindowWnd& window, unsigned id, std::intptr_t wParam,
                 std::unique_ptr<MessagePayload> payload) {
    return window.mailbox_->Post(new UiMessageEvent(UiMessage{id, wParam, std::move(payload)}));
}

bool RunOnGuiThread(const std::function<void()>& work) {
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return true;
    }
    // Once the application's loop has ended, nothing would run a queued call.
    if (quitRequested) {
        return false;
    }

    enum class State { Waiting, Running, Done, Abandoned };
    // Shared with the queued call, which may outlive this frame when the caller gives up.
    struct Call {
        State state = State::Waiting;
        const std::function<void()>* work = nullptr;
    };
    auto call = std::make_shared<Call>();
    call->work = &work;
    // The queued call's functor is destroyed after it ran, or unrun when the application
    // goes with the call still queued; either way the caller stops waiting.
    struct Finisher {
        std::shared_ptr<Call> call;
        ~Finisher() {
            if (call) {
                const std::lock_guard lock(guiCallMutex);
                call->state = call->state == State::Running ? State::Done : State::Abandoned;
                guiCallDone.notify_all();
            }
        }
    };
    auto finisher = std::make_shared<Finisher>();
    finisher->call = call;
    QMetaObject::invokeMethod(
        qApp,
        [finisher] {
            {
                const std::lock_guard lock(guiCallMutex);
                if (finisher->call->state != State::Waiting) {
                    return;
                }
                finisher->call->state = State::Running;
            }
            (*finisher->call->work)();
        },
        Qt::QueuedConnection);
    finisher.reset();

    std::unique_lock lock(guiCallMutex);
    guiCallDone.wait(lock, [&] {
        return call->state == State::Done || call->state == State::Abandoned ||
               (call->state == State::Waiting && quitRequested);
    });
    if (call->state == State::Done) {
        return true;
    }
    call->state = State::Abandoned;
    return false;
}

void PostQuitMessage(int exitCode) {
    quitRequested = true;
    WakeGuiCallers();
    // Exiting the application ends every event loop of the GUI thread, nested ones too,
    // and makes loops started afterwards return at once.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

bool QuitRequested() {
    return quitRequested;
}
