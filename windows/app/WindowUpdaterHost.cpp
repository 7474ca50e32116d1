/*
 * Maps the updater's questions, warnings and quit to the GUI; only dialog result 1 counts as a
 * yes, so any other result refuses.
 */
#include "windows/app/WindowUpdaterHost.h"

#include "windows/LauncherMessages.h"
#include "windows/dialogs/CMessageDialog.h"

bool WindowUpdaterHost::Ask(const std::string& text, const std::string& caption) {
    return ShowMessageDialog(owner_, text, MB_ICONQUESTION, caption, true) == 1;
}

void WindowUpdaterHost::Warn(const std::string& text, const std::string& caption) {
    ShowMessageDialog(owner_, text, MB_ICONEXCLAMATION, caption, false);
}

void WindowUpdaterHost::Quit() {
    PostQuitMessage(0);
}
