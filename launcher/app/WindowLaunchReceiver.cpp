/*
 * Carries a launch's reports from the launch thread to the main window, its log and its dialogs.
 * Most go out as posted messages, which do not hold up the launch; the end of the game is sent and
 * waits.
 */
#include "launcher/app/WindowLaunchReceiver.h"

#include "launcher/app/CFrameWnd.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/dialogs/CDownLoadWnd.h"
#include "launcher/dialogs/CMessageDialog.h"

void WindowLaunchReceiver::EndBusy() {
    frame_.LoadingWnd().EndBusy();
}

void WindowLaunchReceiver::ShowMessage(const std::string& text, int icon) {
    ShowMessageDialog(&frame_, text, icon, "提示", false);
}

DownloadOutcome WindowLaunchReceiver::RunDownloadWindow(const DownloadList& list) {
    // The leading :: picks the free function; without it the name would find this method.
    return ::RunDownloadWindow(&frame_, list);
}

void WindowLaunchReceiver::GameStarted(bool showLog) {
    PostMessage(frame_, WM_SHOW_SELF, 0);
    if (showLog) {
        PostMessage(frame_, WM_SHOW_LOG, 1);
        PostMessage(frame_.LogWnd(), WM_LOG_CLEAR);
    }
}

void WindowLaunchReceiver::GameOutput(const std::string& text) {
    frame_.LogWnd().PostAppend(text);
}

void WindowLaunchReceiver::GameEnded(bool logShown) {
    if (logShown) {
        PostMessage(frame_, WM_SHOW_LOG, 0);
    }
    SendMessage(frame_, WM_SHOW_SELF, 1);
}

void WindowLaunchReceiver::GameCrashed(CrashDiagnosis diagnosis) {
    // The diagnosis travels as a payload, which the receiving window must free.
    PostMessage(frame_, WM_SHOW_CRASH, 0, MakePayload(std::move(diagnosis)));
}
