#pragma once

#include <thread>

#include "platform/ManualResetEvent.h"
#include "ui/WindowImplBase.h"
#include "updater/UpdaterCommand.h"
#include "updater/UpdaterJob.h"

class CButtonUI;
class CControlUI;
class CLabelUI;
class CProgressUI;

// The updater's window: a title, an information line and a progress bar, filled by the one
// worker it starts once shown (the launcher update, or the Java runtime install). The
// worker reports from its own thread through PostProgress and PostText, which post to the
// window; everything else runs on the GUI thread. A close request cancels the worker and
// waits for it before the window closes, so no worker outlives the window. After a failed
// worker the window says what failed and offers to open the launcher again, and closes
// with kReopenLauncher, so the program starts the launcher once the window is gone.
class CUpdateMainWnd : public WindowImplBase, public UpdaterReceiver {
public:
    // The close code after a failure: the program opens the launcher again.
    static constexpr int kReopenLauncher = 2;

    CUpdateMainWnd(UpdaterSettings settings, const UpdaterCommand& command);
    ~CUpdateMainWnd() override;

    QString GetWindowClassName() const override { return "UpdateFrame"; }
    QString GetSkinFile() const override { return "xmls\\Update_dlg.xml"; }
    int GetSkinResource() const override { return 131; }
    void Notify(TNotifyUI& msg) override;

    void PostProgress(int valueKiB, int maximumKiB) override;
    void PostText(const std::string& text) override;

    // Cancels the worker, waits until it has ended and closes the window with 0, or with
    // kReopenLauncher after a failure.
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
    void ShowFailure();

    UpdaterJob job_;
    const bool javaMode_;
    // Written by the worker before it sets workerDone_, read after waiting for it.
    WorkerEnd workerEnd_ = WorkerEnd::kCancelled;
    platform::ManualResetEvent workerDone_{true};
    std::thread worker_;
    CLabelUI* titleLabel_ = nullptr;
    CButtonUI* minButton_ = nullptr;
    CButtonUI* closeButton_ = nullptr;
    CLabelUI* infoLabel_ = nullptr;
    CProgressUI* progressBar_ = nullptr;
    CControlUI* reopenRow_ = nullptr;
    CButtonUI* reopenButton_ = nullptr;
};
