#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/UiMessage.h"

class QEventLoop;
class WindowHost;
class WindowMailbox;

// What a window is to a screen reader.
enum class WindowRole { kFrame, kDialog, kAlert, kPopupMenu };

// A top-level, frameless window of the program. Create it, show it or run it modally,
// close it with a result; the owner destroys the object after reading its results.
// Everything here runs on the GUI thread, except PostMessage (any thread,
// while the object exists; its Qt window may be gone, and then they do nothing).
class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    virtual QString GetWindowClassName() const = 0;

    // Creates the window, owned by owner (nullptr: none). False when the skin fails.
    bool Create(CWindowWnd* owner, const std::string& title);
    // The Qt widget of the window; nullptr before Create and once Qt has deleted it
    // (together with its owner's window).
    QWidget* Widget() const;
    CWindowWnd* Owner() const { return owner_; }

    void ShowWindow(bool show = true);
    // Shows the window and returns the value given to Close: at once when Close came
    // first, 0 when the Qt window is gone or the program quits.
    int ShowModal();
    void Close(int result = 1);
    // Centres the window over its owner's window, or on the screen; where the platform
    // cannot move windows (Wayland) the compositor places it and this does nothing.
    void CenterWindow();
    // Places the window at the right edge of the screen's work area, centred vertically
    // (where windows can be moved).
    void RightWindow();
    // Resizes the window, then fits it to the work area.
    void ResizeClient(int width, int height);
    // Shrinks a window larger than its screen's work area to that area and moves a window
    // that reaches past its edges inside (where windows can be moved). Creating, centring
    // and resizing a window fit it; a maximised window is left alone.
    void FitToWorkArea();
    void SetTopMost(bool topMost);
    void Maximize();
    void Minimize();
    void Restore();
    bool IsMaximized() const;
    // The title task bars, window lists and screen readers show.
    void SetTitle(const std::string& title);

    // A window without an owner is a frame; one with an owner a dialog.
    virtual WindowRole Role() const {
        return owner_ != nullptr ? WindowRole::kDialog : WindowRole::kFrame;
    }
    // What a screen reader reads after the title when the window opens (an alert's text).
    virtual std::string AccessibleDescription() const { return {}; }

    // A posted or sent message reaches the window here.
    std::intptr_t DispatchMessage(UiMessage& message);

protected:
    // After the window exists: build the controls. False stops the creation.
    virtual bool OnCreate() { return true; }
    virtual std::intptr_t HandleMessage(UiMessage& message, bool& handled);
    // A close request from outside (window manager, Alt+F4); dialogs close with 8.
    virtual void OnSystemClose() { Close(8); }
    // After the window was maximised or restored.
    virtual void OnWindowStateChanged() {}
    // Once, when control first returns to the event loop after the window was shown.
    virtual void OnFirstShown() {}
    // A key no control took; true when used.
    virtual bool OnKey(int) { return false; }

    friend class WindowHost;
    friend bool PostMessage(CWindowWnd&, unsigned, std::intptr_t, std::unique_ptr<MessagePayload>);

    // Qt deletes a window together with its owner's window, so the handle is weak: it
    // reads null once Qt has deleted the window, and the destructor deletes what is left.
    QPointer<WindowHost> host_;

private:
    // Ends a running modal loop, which then returns result.
    void EndModalLoop(int result);

    const std::shared_ptr<WindowMailbox> mailbox_;
    CWindowWnd* owner_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = 0;
    bool closeRequested_ = false;
};

// Runs work on the GUI thread and waits for it; on the GUI thread it runs at once. False,
// with work not run, once the program quits or the application is gone, so a worker the
// GUI thread joins at shutdown never waits for it.
bool RunOnGuiThread(const std::function<void()>& work);

// The program's quit request, from any thread: every running modal loop ends, a modal loop
// started later ends at once, and the application's own loop returns exitCode.
void PostQuitMessage(int exitCode);
bool QuitRequested();
