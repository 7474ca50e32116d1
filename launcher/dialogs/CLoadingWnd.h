#pragma once

#include <atomic>

#include "platform/ManualResetEvent.h"
#include "ui/WindowImplBase.h"

// The small animated busy indicator of a window. The owner creates it once, calls
// BeginBusy before starting a worker and WaitWhileBusy after; the worker calls EndBusy.
// While busy the indicator shows centred over the owner, and the owner keeps painting and
// handling its messages but ignores the mouse and the keyboard. BeginBusy and EndBusy may
// be called from any thread, the rest on the GUI thread.
class CLoadingWnd : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "LoadingWnd"; }
    QString GetSkinFile() const override { return "xmls\\LoadingWnd.xml"; }

    // Creates the hidden indicator owned by owner, whose input it guards.
    bool CreateFor(CWindowWnd& owner);

    void BeginBusy();
    void EndBusy();
    // Handles the thread's events, input to the owner excepted, until the busy
    // state ends; every message posted before EndBusy has been handled when it returns.
    // It sleeps between events.
    void WaitWhileBusy();
    bool IsIdle() { return idleEvent_.IsSet(); }

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    // Idle, and the last EndBusy's hide message handled: messages posted before it (the
    // thread's queue keeps their order) have been handled too.
    bool Settled();

    platform::ManualResetEvent idleEvent_{true};
    QWidget* guardedWindow_ = nullptr;
    std::atomic<int> hidesPosted_{0};
    int hidesHandled_ = 0;
    QEventLoop* waitLoop_ = nullptr;
};
