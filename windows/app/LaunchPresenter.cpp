#include "windows/app/LaunchPresenter.h"

#include "windows/LauncherMessages.h"
#include "windows/dialogs/CLogWnd.h"

void LaunchPresenter::OnLaunchEvent(LaunchEvent event) {
    if (auto* output = std::get_if<launch_events::GameOutput>(&event)) {
        log_.PostAppend(output->text);
        return;
    }
    // The log is emptied in its own queue, ahead of the output that follows.
    const auto* started = std::get_if<launch_events::GameStarted>(&event);
    const bool clearLog = started != nullptr && started->showLog;
    PostMessage(frame_, WM_LAUNCH_EVENT, 0, MakePayload(std::move(event)));
    if (clearLog) {
        PostMessage(log_, WM_LOG_CLEAR);
    }
}
