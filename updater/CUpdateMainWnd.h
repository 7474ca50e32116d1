#pragma once

#include <thread>

#include "platform/ManualResetEvent.h"
#include "ui/WindowImplBase.h"
#include "updater/UpdaterCommand.h"
#include "updater/UpdaterJob.h"

class CButtonUI;
class CLabelUI;
class CProgressUI;

// The updater's window: a title, an information line and a progress bar, filled by the one
// worker it starts once shown (the launcher update, or the Java runtime install). The
// worker reports from its own thread through PostProgress and PostText, which post to the
// window; everything else runs on the GUI thread. A close request cancels the worker and
// waits for it before the window closes, so no worker outlives the window.
class CUpdateMainWnd : public WindowImplBase, public UpdaterReceiver {
public:
    CUpdateMainWnd(UpdaterSettings settings, const UpdaterCommand& command);
    ~CUpdateMainWnd() override;

    QString GetWindowClassName() const override { return "UpdateFrame"; }
    QString GetSkinFile() const override { return "xmls\\Update_dlg.xml"; }
    int GetSkinResource() const override { return 131; }
    void Notify(TNotifyUI& msg) override;

    void PostProgress(int valueKiB, int maximumKiB) override;
    void PostText(const std::string& text) override;

    // Cancels the worker, waits until it has ended and closes the window with 0.
    void RequestClose();
    // True once the worker has been started (the window has been shown and laid out).
    bool WorkerStarted() const { return worker_.joinable(); }
    // True once the worker has ended (or before it started).
    bool WorkerDone() { return workerDone_.IsSet(); }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override { RequestClose(); }

private:
    void StartWorker();
    void StopWorker();

    UpdaterJob job_;
    const bool javaMode_;
    platform::ManualResetEvent workerDone_{true};
    std::thread worker_;
    CLabelUI* titleLabel_ = nullptr;
    CButtonUI* minButton_ = nullptr;
    CButtonUI* closeButton_ = nullptr;
    CLabelUI* infoLabel_ = nullptr;
    CProgressUI* progressBar_ = nullptr;
};
