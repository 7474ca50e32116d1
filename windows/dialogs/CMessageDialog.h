#pragma once

#include <functional>
#include <string>

#include "launcher/launch/LaunchEvent.h"
#include "ui/WindowImplBase.h"

class CLabelUI;
class CButtonUI;
class CControlUI;

// The launcher's message box: caption, text (the box widens to fit its longest line up to
// the screen's work area, then wraps it), an icon picture by type, OK and optionally
// Cancel. Exists for one ShowMessageDialog call.
class CMessageDialog : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlMessageDialog"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }

    void Prepare(const std::string& text, int iconType, const std::string& caption,
                 bool withCancel);

    WindowRole Role() const override { return WindowRole::kAlert; }
    std::string AccessibleDescription() const override;

protected:
    void InitWindow() override;

private:
    CControlUI* textLayout_ = nullptr;
    CLabelUI* caption_ = nullptr;
    CLabelUI* text_ = nullptr;
    CButtonUI* cancel_ = nullptr;
};

// The message box icon for a message of this weight.
int MessageIconFor(Severity severity);

// Shows the message box owned by owner and returns 1 (OK), 2 (Cancel) or 8 (closed).
// Callable from any thread: the box always lives on the GUI thread, and a worker waits
// there for the answer.
int ShowMessageDialog(CWindowWnd* owner, const std::string& text, int iconType,
                      const std::string& caption, bool withCancel);

// The window's observer in tests and screenshots: called with each box once it is shown,
// before its modal loop runs.
void SetMessageDialogObserver(std::function<void(CMessageDialog&)> observer);
