#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launch/LaunchReceiver.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"
#include "ui/WindowImplBase.h"

class CButtonUI;
class CLabelUI;
class CProgressUI;

// The modal download window: runs a DownloadJob on its list and shows the file in flight,
// its size, the speed, the entries done and a progress bar. The job's threads report
// through the window's own messages; the controls are redrawn at most kRedrawsPerSecond
// times a second however fast the reports come. Cancel, Escape and a close request from
// outside all cancel; the window closes once the job's threads have ended, with 1 (every
// file in place), 2 (cancelled) or 3 (some files given up, named by FailedNames). Lives
// on the GUI thread; the job's threads only post to it.
class CDownLoadWnd : public WindowImplBase, private DownloadReceiver {
public:
    static constexpr int kRedrawsPerSecond = 30;

    explicit CDownLoadWnd(const DownloadList& list);
    ~CDownLoadWnd() override;

    QString GetWindowClassName() const override { return "VlDownLoadWnd"; }
    QString GetSkinFile() const override { return "xmls\\DownLoad_dlg.xml"; }
    void Notify(TNotifyUI& msg) override;

    // Before the window is shown; tests shorten the pauses between tries.
    void SetRetryPolicy(RetryPolicy retry) { job_->SetRetryPolicy(retry); }
    // The names of the files given up, in list order, once the window closed with 3.
    const std::vector<std::string>& FailedNames() const { return failedNames_; }
    // How often the controls were brought up to date.
    int Redraws() const { return redraws_; }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override;

private:
    // What the controls are to show, gathered from the reports between two redraws.
    struct Shown {
        std::string fileName = "下载文件:";
        std::string fileSize = "文件大小:";
        std::string speed = "下载速度:";
        std::string index = "(0/0)";
        int received = 0;
        int total = 100;
    };

    void DownloadIndex(int index, int count) override;
    void DownloadProgress(int receivedKiB, int totalKiB) override;
    void DownloadFile(const std::string& name, int size) override;
    void DownloadSpeed(int bytesPerSecond) override;
    void DownloadFailed(const std::string& reason) override;
    void DownloadFinished(int result, const std::vector<std::string>& failedNames) override;

    void Redraw();
    void Finish(int result, std::vector<std::string> failedNames);

    std::unique_ptr<DownloadJob> job_;
    CLabelUI* fileNameLabel_ = nullptr;
    CLabelUI* fileSizeLabel_ = nullptr;
    CLabelUI* speedLabel_ = nullptr;
    CLabelUI* indexLabel_ = nullptr;
    CProgressUI* progressBar_ = nullptr;
    CButtonUI* cancelButton_ = nullptr;
    Shown shown_;
    QTimer redrawTimer_;
    int redraws_ = 0;
    std::vector<std::string> failedNames_;
};

// Shows the download window owned by owner on the list and returns how it ended (a
// program that quits meanwhile counts as a cancel). Callable from any thread: the window
// lives on the GUI thread and the caller waits for it.
DownloadOutcome RunDownloadWindow(CWindowWnd* owner, const DownloadList& list);

// The window's observer in tests and screenshots: called with each download window once
// it is shown.
void SetDownloadWindowObserver(std::function<void(CDownLoadWnd&)> observer);
