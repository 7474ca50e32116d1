#pragma once

#include "platform/ManualResetEvent.h"
#include "ui/WindowImplBase.h"

// The small animated busy indicator of a window. The owner creates it once, calls
// BeginBusy before starting a worker and WaitWhileBusy after; the worker calls EndBusy.
// While busy the indicator shows centred over the owner, and the owner keeps painting and
// handling its messages but ignores the mouse. BeginBusy and EndBusy may be called from
// any thread, the rest on the GUI thread.
class CLoadingWnd : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "LoadingWnd"; }
    QString GetSkinFile() const override { return "xmls\\LoadingWnd.xml"; }

    // Creates the hidden indicator owned by owner, whose mouse input it guards.
    bool CreateFor(CWindowWnd& owner);

    void BeginBusy();
    void EndBusy();
    void WaitWhileBusy();
    bool IsIdle() { return idleEvent_.IsSet(); }

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    platform::ManualResetEvent idleEvent_{true};
    QWidget* guardedWindow_ = nullptr;
};
