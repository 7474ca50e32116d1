#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "launcher/launch/DownloadPicture.h"
#include "launcher/launch/LaunchEvent.h"
#include "ui/WindowImplBase.h"

class CButtonUI;
class CLabelUI;
class CProgressUI;

// The modal download window: a view of a running download. It shows the file in flight,
// its size and progress bar, the entries done, the speed (with the time left, or why
// nothing arrives) and the bytes of the whole run from the download's events
// (Apply, or WM_LAUNCH_EVENT posted to it), redrawn at most kRedrawsPerSecond times a
// second however fast they come. Cancel, Escape and a close request from outside ask the
// download to stop through the cancel action; the window closes when the download's end
// arrives, with 1 (every file in place), 2 (cancelled) or 3 (some files given up, named
// with why by Failed). GUI thread only.
class CDownLoadWnd : public WindowImplBase {
public:
    static constexpr int kRedrawsPerSecond = 30;

    explicit CDownLoadWnd(std::function<void()> cancel);

    QString GetWindowClassName() const override { return "VlDownLoadWnd"; }
    QString GetSkinFile() const override { return "xmls\\DownLoad_dlg.xml"; }
    void Notify(TNotifyUI& msg) override;

    // One event of the download; others are ignored.
    void Apply(const LaunchEvent& event);
    // The files given up and why, in list order, once the window closed with 3.
    const std::vector<FailedDownload>& Failed() const { return failed_; }
    // How often the controls were brought up to date.
    int Redraws() const { return redraws_; }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override;

private:
    // What the controls are to show, gathered from the events between two redraws.
    struct Shown {
        std::string fileName = "下载文件:";
        std::string fileSize = "文件大小:";
        std::string index = "(0/0)";
        int received = 0;
        int total = 100;
    };

    void Redraw();
    void Finish(const launch_events::DownloadEnded& end);

    const std::function<void()> cancel_;
    CLabelUI* fileNameLabel_ = nullptr;
    CLabelUI* fileSizeLabel_ = nullptr;
    CLabelUI* speedLabel_ = nullptr;
    CLabelUI* totalLabel_ = nullptr;
    CLabelUI* indexLabel_ = nullptr;
    CProgressUI* progressBar_ = nullptr;
    CButtonUI* cancelButton_ = nullptr;
    Shown shown_;
    DownloadPicture picture_;
    QTimer redrawTimer_;
    int redraws_ = 0;
    std::vector<FailedDownload> failed_;
};
