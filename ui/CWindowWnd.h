#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/CPaintManagerUI.h"
#include "ui/UiMessage.h"

class QEventLoop;
class WindowHost;

// A top-level, frameless window of the program. Create it, show it or run it modally,
// close it with a result; the owner destroys the object after reading its results.
// Everything here runs on the GUI thread, except PostMessage and SendMessage (any thread).
class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    virtual QString GetWindowClassName() const = 0;

    // Creates the window, owned by owner (nullptr: none). False when the skin fails.
    bool Create(CWindowWnd* owner, const std::string& title);
    QWidget* GetHWND() const;
    CWindowWnd* Owner() const { return owner_; }

    void ShowWindow(bool show = true);
    // Shows the window and returns the value given to Close.
    int ShowModal();
    void Close(int result = 1);
    void CenterWindow();
    // Places the window at the right edge of the screen's work area, centred vertically.
    void RightWindow();
    void ResizeClient(int width, int height);
    void SetTopMost(bool topMost);

    // A posted or sent message reaches the window here.
    std::intptr_t DispatchMessage(UiMessage& message);

protected:
    // After the window exists: build the controls. False stops the creation.
    virtual bool OnCreate() { return true; }
    virtual std::intptr_t HandleMessage(UiMessage& message, bool& handled);
    // A close request from outside (window manager, Alt+F4); dialogs close with 8.
    virtual void OnSystemClose() { Close(8); }

    friend class WindowHost;
    // Qt deletes a window together with its owner's window, so the handle is weak: it
    // reads null once Qt has deleted the window, and the destructor deletes what is left.
    QPointer<WindowHost> host_;

private:
    CWindowWnd* owner_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = 0;
};

// Runs work on the GUI thread and waits for it; on the GUI thread it runs at once.
void RunOnGuiThread(const std::function<void()>& work);
