/*
 * Shows the progress of one worker thread that runs either the update or the Java installation.
 * "windowinit" starts the worker; what it reports is queued with PostMessage and reaches the
 * controls in HandleMessage, so the worker itself touches none of them. Closing goes through
 * RequestClose, which cancels the worker and waits for it before it picks the window's result. The
 * job points back to this window, so the destructor too stops the worker first.
 */
#include "updater/CUpdateMainWnd.h"

#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CProgressUI.h"
#include "updater/JavaInstallThread.h"
#include "updater/UpdateThread.h"
#include "updater/UpdaterMessages.h"

CUpdateMainWnd::CUpdateMainWnd(UpdaterSettings settings, const UpdaterCommand& command)
    : javaMode_(command.javaMode) {
    job_.settings = std::move(settings);
    job_.version = command.version;
    job_.receiver = this;
}

CUpdateMainWnd::~CUpdateMainWnd() {
    StopWorker();
}

// FindControl stops the program when a control is missing, so none of these pointers is null
// afterwards.
void CUpdateMainWnd::InitWindow() {
    CenterWindow();
    titleLabel_ = FindControl<CLabelUI>("LB_WndText");
    minButton_ = FindControl<CButtonUI>("Btn_Min");
    closeButton_ = FindControl<CButtonUI>("Btn_Close");
    infoLabel_ = FindControl<CLabelUI>("LB_Info");
    progressBar_ = FindControl<CProgressUI>("Process");
    reopenRow_ = FindControl<CControlUI>("HL_Reopen");
    reopenButton_ = FindControl<CButtonUI>("Btn_Reopen");
}

// The base class's Notify is not called, so the close button does not end the window with the
// usual 8 but goes through RequestClose, which stops the worker first.
void CUpdateMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        StartWorker();
    } else if (msg.sType == "click" &&
               (msg.pSender == closeButton_ || msg.pSender == reopenButton_)) {
        RequestClose();
    } else if (msg.sType == "click" && msg.pSender == minButton_) {
        Widget()->showMinimized();
    }
}

void CUpdateMainWnd::StartWorker() {
    // A finished thread stays joinable until it is joined, so a second "windowinit" starts
    // nothing. Assigning to a joinable std::thread would end the program.
    if (worker_.joinable()) {
        return;
    }
    if (javaMode_) {
        titleLabel_->SetText("安装JAVA");
        infoLabel_->SetText("正在下载JAVA安装包...");
    }
    // Reset before the thread starts, so that it cannot undo the Set of a worker that ends at
    // once.
    workerDone_.Reset();
    worker_ = std::thread([this] {
        workerEnd_ = javaMode_ ? JavaInstallThread(job_) : UpdateThread(job_);
        PostMessage(*this, WM_UPDATE_ENDED, static_cast<std::intptr_t>(workerEnd_));
        workerDone_.Set();
    });
}

void CUpdateMainWnd::StopWorker() {
    job_.transfer.cancelRequested = 1;
    workerDone_.Wait();
    // The join also makes the worker's write to workerEnd_ visible to RequestClose without a lock.
    // Once joined, the thread is not joinable, so the destructor's later call skips this.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CUpdateMainWnd::RequestClose() {
    StopWorker();
    // The worker's end is read once it has ended, so a close that comes before the window
    // has shown the failure still opens the launcher again.
    Close(workerEnd_ == WorkerEnd::kFailed ? kReopenLauncher : 0);
}

// The progress bar has nothing more to say; the row that offers the launcher takes its
// place and the focus, so Enter or Space answers it.
void CUpdateMainWnd::ShowFailure() {
    progressBar_->SetVisible(false);
    reopenRow_->SetVisible(true);
    reopenButton_->setFocus(Qt::OtherFocusReason);
}

void CUpdateMainWnd::PostProgress(int valueKiB, int maximumKiB) {
    PostMessage(*this, WM_UPDATE_PROGRESS, 0, MakePayload(ProgressPair{valueKiB, maximumKiB}));
}

void CUpdateMainWnd::PostText(const std::string& text) {
    // MakePayload takes its own copy of the text, so the caller's string need not outlive the
    // call.
    PostMessage(*this, WM_UPDATE_TEXT, 0, MakePayload(text));
}

std::intptr_t CUpdateMainWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id == WM_UPDATE_PROGRESS) {
        handled = true;
        if (const auto* pair = message.PayloadAs<ProgressPair>(); pair && progressBar_) {
            progressBar_->SetValue(pair->value);
            progressBar_->SetMinValue(0);
            progressBar_->SetMaxValue(pair->maximum);
        }
        return 0;
    }
    if (message.id == WM_UPDATE_TEXT) {
        handled = true;
        if (const auto* text = message.PayloadAs<std::string>(); text && infoLabel_) {
            infoLabel_->SetText(*text);
        }
        return 0;
    }
    if (message.id == WM_UPDATE_ENDED) {
        handled = true;
        // Any other end leaves the window as it is.
        if (static_cast<WorkerEnd>(message.wParam) == WorkerEnd::kFailed) {
            ShowFailure();
        }
        return 0;
    }
    return WindowImplBase::HandleMessage(message, handled);
}
