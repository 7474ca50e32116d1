/*
 * Runs a download job behind a modal window and shows its reports at a limited rate. The job's
 * callbacks only post messages; HandleMessage stores their values in shown_ on the GUI thread and
 * starts a timer, and Redraw copies shown_ to the controls when it fires. The job starts on the
 * windowinit notification, and cancelling merely asks it to stop. Its final report leads to
 * Finish, which ends the job before the window closes with the result.
 */
#include "launcher/dialogs/CDownLoadWnd.h"

#include "common/DiagnosticLog.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/net/SizeText.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CProgressUI.h"

namespace {

// The job's last report; private to this window, above the launcher's own numbers.
constexpr unsigned kDownloadFinished = 0x400 + 150;

struct Finished {
    int result;
    std::vector<std::string> failedNames;
};

// The function-local static is built on first use, so setting the observer does not depend on the
// order in which statics of different files are initialised.
std::function<void(CDownLoadWnd&)>& Observer() {
    static std::function<void(CDownLoadWnd&)> observer;
    return observer;
}

}  // namespace

CDownLoadWnd::CDownLoadWnd(const DownloadList& list)
    : job_(std::make_unique<DownloadJob>(list, static_cast<DownloadReceiver&>(*this))) {
    // A single shot does not repeat: the next report starts it again in HandleMessage, so nothing
    // is redrawn while no reports come. The integer division below gives 33 ms.
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(1000 / kRedrawsPerSecond);
    QObject::connect(&redrawTimer_, &QTimer::timeout, [this] { Redraw(); });
}

CDownLoadWnd::~CDownLoadWnd() {
    // The job's threads call this object; they end before any part of it goes.
    job_.reset();
}

// Redraw uses the labels and the bar without a null check, so the skin has to hold controls with
// these names and types.
void CDownLoadWnd::InitWindow() {
    fileNameLabel_ = FindControl<CLabelUI>("LB_FileName");
    fileSizeLabel_ = FindControl<CLabelUI>("LB_FileSize");
    speedLabel_ = FindControl<CLabelUI>("LB_DownLoadSpeed");
    indexLabel_ = FindControl<CLabelUI>("LB_FileIndex");
    progressBar_ = FindControl<CProgressUI>("DownLoad_process");
    cancelButton_ = FindControl<CButtonUI>("Btn_Cancel");
}

void CDownLoadWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        // Finish resets job_, so a notification that arrives after it finds no job.
        if (job_ != nullptr) {
            job_->Start();
        }
    } else if (msg.sType == "click" && msg.pSender == cancelButton_) {
        if (job_ != nullptr) {
            // The window stays open here; it closes when the job's final report arrives.
            job_->Cancel();
        }
    }
}

void CDownLoadWnd::OnSystemClose() {
    // Files are being written: the window goes once the job has stopped and left them
    // resumable, like the cancel button.
    if (job_ != nullptr) {
        job_->Cancel();
    }
}

// Called on the job's threads: hand the values to the GUI thread.
void CDownLoadWnd::DownloadIndex(int index, int count) {
    PostMessage(*this, WM_DOWNLOAD_INDEX, 0, MakePayload(std::pair{index, count}));
}

void CDownLoadWnd::DownloadProgress(int receivedKiB, int totalKiB) {
    PostMessage(*this, WM_DOWNLOAD_PROGRESS, 0, MakePayload(std::pair{receivedKiB, totalKiB}));
}

void CDownLoadWnd::DownloadFile(const std::string& name, int size) {
    // The pair deduces to std::pair<std::string, int>, which copies the name and is exactly the
    // type HandleMessage asks PayloadAs for. The two have to change together.
    PostMessage(*this, WM_DOWNLOAD_FILE, 0, MakePayload(std::pair{name, size}));
}

void CDownLoadWnd::DownloadSpeed(int bytesPerSecond) {
    // A single int fits in wParam, so this report needs no payload.
    PostMessage(*this, WM_DOWNLOAD_SPEED, bytesPerSecond);
}

void CDownLoadWnd::DownloadFailed(const std::string& reason) {
    // Failed attempts are retried without troubling the user; the log keeps why.
    DiagnosticLog::Instance().Write(DiagnosticLog::kError, "download: %s", reason.c_str());
}

void CDownLoadWnd::DownloadFinished(int result, const std::vector<std::string>& failedNames) {
    // Posted rather than finished here: Finish destroys the job and so joins its threads, which
    // must not happen on one of them.
    PostMessage(*this, kDownloadFinished, 0, MakePayload(Finished{result, failedNames}));
}

std::intptr_t CDownLoadWnd::HandleMessage(UiMessage& message, bool& handled) {
    handled = true;
    switch (message.id) {
        case WM_DOWNLOAD_INDEX:
            if (const auto* index = message.PayloadAs<std::pair<int, int>>()) {
                // The pair 3 and 12 is shown as "(3/12)".
                shown_.index =
                    "(" + std::to_string(index->first) + "/" + std::to_string(index->second) + ")";
            }
            break;
        case WM_DOWNLOAD_PROGRESS:
            if (const auto* progress = message.PayloadAs<std::pair<int, int>>()) {
                shown_.received = progress->first;
                shown_.total = progress->second;
            }
            break;
        case WM_DOWNLOAD_FILE:
            if (const auto* file = message.PayloadAs<std::pair<std::string, int>>()) {
                shown_.fileName = "下载文件:" + file->first;
                shown_.fileSize = FileSizeText(file->second);
            }
            break;
        case WM_DOWNLOAD_SPEED:
            shown_.speed = SpeedText(int(message.wParam));
            break;
        case kDownloadFinished:
            if (auto* finished = message.PayloadAs<Finished>()) {
                Finish(finished->result, std::move(finished->failedNames));
            }
            // Returns past the timer start below: Finish has already stopped the timer and drawn
            // the last values.
            return 0;
        default:
            return WindowImplBase::HandleMessage(message, handled);
    }
    // A running timer is left alone. Restarting it at each report would push the redraw back every
    // time, and reports 10 ms apart would keep a 33 ms timer from ever firing.
    if (!redrawTimer_.isActive()) {
        redrawTimer_.start();
    }
    return 0;
}

void CDownLoadWnd::Redraw() {
    ++redraws_;
    fileNameLabel_->SetText(shown_.fileName);
    fileSizeLabel_->SetText(shown_.fileSize);
    speedLabel_->SetText(shown_.speed);
    indexLabel_->SetText(shown_.index);
    progressBar_->SetValue(shown_.received);
    progressBar_->SetMinValue(0);
    progressBar_->SetMaxValue(shown_.total);
}

void CDownLoadWnd::Finish(int result, std::vector<std::string> failedNames) {
    // The worker has made its last call; joining it here leaves no thread behind.
    job_.reset();
    // Values reported since the last redraw may still wait for the timer, so they are drawn
    // directly before the window closes.
    redrawTimer_.stop();
    Redraw();
    failedNames_ = std::move(failedNames);
    Close(result);
}

DownloadOutcome RunDownloadWindow(CWindowWnd* owner, const DownloadList& list) {
    // Starts as a cancel, so a window that cannot be created and a program that quits both return
    // this value unchanged.
    DownloadOutcome outcome{kDownloadCancelled, {}};
    RunOnGuiThread([&] {
        CDownLoadWnd window(list);
        if (!window.Create(owner, "下载文件")) {
            return;
        }
        window.CenterWindow();
        if (Observer()) {
            // Queued, so the observer runs once ShowModal handles events. The call is bound to the
            // widget, and Qt drops it if the widget is destroyed first.
            QMetaObject::invokeMethod(
                window.Widget(), [&window] { Observer()(window); }, Qt::QueuedConnection);
        }
        const int result = window.ShowModal();
        // 0: the program quits and the window went before the job ended.
        if (result != 0) {
            outcome.result = result;
            // Copied here because the window ends with this lambda.
            outcome.failedNames = window.FailedNames();
        }
    });
    return outcome;
}

void SetDownloadWindowObserver(std::function<void(CDownLoadWnd&)> observer) {
    Observer() = std::move(observer);
}
