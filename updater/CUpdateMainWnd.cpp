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

void CUpdateMainWnd::InitWindow() {
    CenterWindow();
    titleLabel_ = FindControl<CLabelUI>("LB_WndText");
    minButton_ = FindControl<CButtonUI>("Btn_Min");
    closeButton_ = FindControl<CButtonUI>("Btn_Close");
    infoLabel_ = FindControl<CLabelUI>("LB_Info");
    progressBar_ = FindControl<CProgressUI>("Process");
}

void CUpdateMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        StartWorker();
    } else if (msg.sType == "click" && msg.pSender == closeButton_) {
        RequestClose();
    } else if (msg.sType == "click" && msg.pSender == minButton_) {
        Widget()->showMinimized();
    }
}

void CUpdateMainWnd::StartWorker() {
    if (worker_.joinable()) {
        return;
    }
    if (javaMode_) {
        titleLabel_->SetText("安装JAVA");
        infoLabel_->SetText("正在下载JAVA安装包...");
    }
    workerDone_.Reset();
    worker_ = std::thread([this] {
        if (javaMode_) {
            JavaInstallThread(job_);
        } else {
            UpdateThread(job_);
        }
        workerDone_.Set();
    });
}

void CUpdateMainWnd::StopWorker() {
    job_.transfer.cancelRequested = 1;
    workerDone_.Wait();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CUpdateMainWnd::RequestClose() {
    StopWorker();
    Close(0);
}

void CUpdateMainWnd::PostProgress(int valueKiB, int maximumKiB) {
    PostMessage(*this, WM_UPDATE_PROGRESS, 0, MakePayload(ProgressPair{valueKiB, maximumKiB}));
}

void CUpdateMainWnd::PostText(const std::string& text) {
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
    return WindowImplBase::HandleMessage(message, handled);
}
