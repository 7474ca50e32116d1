#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ui/WindowImplBase.h"

// The small animated busy indicator of a window, and the one way a window runs long work:
// RunWhileBusy runs the work on a worker thread while the indicator shows centred over the
// owner, and the owner keeps painting and handling its messages but ignores the mouse and
// the keyboard. Escape (or CancelWork) raises the work's cancel flag. Work that ends by a
// message of its own (the launch) uses BeginBusy and EndBusy instead. GUI thread only.
class CLoadingWnd : public WindowImplBase {
public:
    using Work = std::function<void(const std::atomic<int>& cancel)>;

    CLoadingWnd();
    ~CLoadingWnd() override;

    QString GetWindowClassName() const override { return "LoadingWnd"; }
    QString GetSkinFile() const override { return "xmls\\LoadingWnd.xml"; }

    // Creates the hidden indicator owned by owner, whose input it guards.
    bool CreateFor(CWindowWnd& owner);

    // Runs work on a worker thread and returns once it has ended and every message it
    // posted has been handled (the program's quit raises the flag and waits for the work
    // too). Without an indicator (not created) the work runs the same way, unguarded.
    void RunWhileBusy(const Work& work);
    // Raises the cancel flag of the work RunWhileBusy is running, if any.
    void CancelWork();

    // Shows the indicator and guards the owner until EndBusy; Escape calls cancel.
    void BeginBusy(std::function<void()> cancel = {});
    void EndBusy();
    bool IsIdle() const { return !busy_; }
    // Says beside the indicator what the wait is for (empty: the indicator alone), until
    // the next EndBusy.
    void SetWaitText(const std::string& text);

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    class InputGuard;

    bool busy_ = false;
    std::unique_ptr<InputGuard> guard_;
    // The cancel flag and the end of the work RunWhileBusy waits for.
    std::atomic<int>* runningWork_ = nullptr;
    const std::function<void()>* endedAction_ = nullptr;
};
