/*
 * Turns a stream of download events into a limited number of redraws. Apply stores each event in
 * shown_ or picture_ without touching a control, and starts a one-shot timer if none is pending;
 * when it fires, Redraw copies the gathered state to the controls. Cancelling only calls cancel_,
 * and the window stays until DownloadEnded leads through Finish to Close.
 */
#include "windows/dialogs/CDownLoadWnd.h"

#include "common/Overloaded.h"
#include "launcher/net/SizeText.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CProgressUI.h"
#include "windows/LauncherMessages.h"

CDownLoadWnd::CDownLoadWnd(std::function<void()> cancel) : cancel_(std::move(cancel)) {
    redrawTimer_.setSingleShot(true);
    // 1000 / 30 gives 33 ms between the first change and the redraw that shows it.
    redrawTimer_.setInterval(1000 / kRedrawsPerSecond);
    QObject::connect(&redrawTimer_, &QTimer::timeout, [this] { Redraw(); });
}

void CDownLoadWnd::InitWindow() {
    fileNameLabel_ = FindControl<CLabelUI>("LB_FileName");
    fileSizeLabel_ = FindControl<CLabelUI>("LB_FileSize");
    speedLabel_ = FindControl<CLabelUI>("LB_DownLoadSpeed");
    totalLabel_ = FindControl<CLabelUI>("LB_Total");
    indexLabel_ = FindControl<CLabelUI>("LB_FileIndex");
    progressBar_ = FindControl<CProgressUI>("DownLoad_process");
    cancelButton_ = FindControl<CButtonUI>("Btn_Cancel");
}

void CDownLoadWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "click" && msg.pSender == cancelButton_ && cancel_) {
        cancel_();
    }
}

void CDownLoadWnd::OnSystemClose() {
    // Files are being written: the window goes once the download has stopped and left
    // them resumable, like the cancel button.
    if (cancel_) {
        cancel_();
    }
}

std::intptr_t CDownLoadWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id != WM_LAUNCH_EVENT) {
        return WindowImplBase::HandleMessage(message, handled);
    }
    handled = true;
    // A message without a LaunchEvent payload changes nothing but still counts as handled.
    if (const auto* event = message.PayloadAs<LaunchEvent>()) {
        Apply(*event);
    }
    return 0;
}

void CDownLoadWnd::Apply(const LaunchEvent& event) {
    namespace ev = launch_events;
    bool changed = true;
    // The generic lambda at the end takes the event types not named before it; they leave changed
    // false and cause no redraw.
    std::visit(
        Overloaded{
            [&](const ev::DownloadIndex& index) {
                picture_.Apply(index);
                shown_.index =
                    "(" + std::to_string(index.done) + "/" + std::to_string(index.count) + ")";
            },
            [&](const ev::DownloadProgress& progress) {
                shown_.received = progress.receivedKiB;
                shown_.total = progress.totalKiB;
            },
            [&](const ev::DownloadFile& file) {
                shown_.fileName = "下载文件:" + file.name;
                shown_.fileSize = FileSizeText(file.size);
            },
            [&](const ev::DownloadBytes& bytes) { picture_.Apply(bytes); },
            [&](const ev::DownloadSpeed& speed) { picture_.Apply(speed); },
            [&](const ev::DownloadRetrying& retrying) { picture_.Apply(retrying); },
            [&](const ev::DownloadEnded& end) {
                changed = false;
                Finish(end);
            },
            [&](const auto&) { changed = false; },
        },
        event);
    // A pending timer is left alone: restarting it with each event would push the redraw back, and
    // under a steady stream it would never come.
    if (changed && !redrawTimer_.isActive()) {
        redrawTimer_.start();
    }
}

void CDownLoadWnd::Redraw() {
    ++redraws_;
    fileNameLabel_->SetText(shown_.fileName);
    fileSizeLabel_->SetText(shown_.fileSize);
    speedLabel_->SetText(picture_.SpeedLine());
    totalLabel_->SetText(picture_.TotalLine());
    indexLabel_->SetText(shown_.index);
    progressBar_->SetValue(shown_.received);
    progressBar_->SetMinValue(0);
    progressBar_->SetMaxValue(shown_.total);
}

void CDownLoadWnd::Finish(const launch_events::DownloadEnded& end) {
    // The pending redraw is replaced by an immediate one, so the last events are shown before
    // closing. failed_ is filled before Close, so it is ready when the caller gets the result.
    redrawTimer_.stop();
    Redraw();
    failed_ = end.failed;
    Close(end.result);
}
