#pragma once

#include "ui/CPaintManagerUI.h"
#include "ui/CWindowWnd.h"

class CControlUI;

// A dialog window built from its skin: the common dialog behaviour (caption drag, round
// corners, minimum size, close command) and the results 1 (OK), 2 (Cancel) and 8 (close
// button) of the standard buttons. A derived window names its class and skin, finds its
// controls in InitWindow and handles its notifications in Notify.
class WindowImplBase : public CWindowWnd, public INotifyUI {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual QString GetSkinFile() const = 0;
    // The skin archive: 134 for the launcher, 131 for the updater.
    virtual int GetSkinResource() const { return 134; }

    void Notify(TNotifyUI& msg) override;

    // Gives the window (and the program's later windows) a picture of the skin as icon.
    void SetIcon(const QString& skinImage);

    CPaintManagerUI m_PaintManager;

    // The control of that name and type; a missing one stops the program with a message
    // naming the skin and the control, since the window cannot work without it.
    template <typename T>
    T* FindControl(const char* name) {
        T* control = dynamic_cast<T*>(m_PaintManager.FindControl(name));
        if (control == nullptr) {
            MissingControl(name);
        }
        return control;
    }

protected:
    bool OnCreate() override;
    // After the controls exist.
    virtual void InitWindow() {}
    // Gives the focus to the skin's first focus and raises "windowinit" once the window
    // has been shown and laid out.
    void OnFirstShown() override;
    // Enter clicks the OK button, Escape the Cancel button or else the close button, when
    // the window has them.
    bool OnKey(int key) override;

private:
    void FocusFirstControl();
    [[noreturn]] void MissingControl(const char* name) const;
    QPointer<CControlUI> root_;  // a child of the window, deleted with it
};
