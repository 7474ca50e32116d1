#pragma once

#include <string>
#include <vector>

#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/net/DownloadEntry.h"

// How the download window ended: a DownloadResult and, for kDownloadIncomplete, the names
// of the files it gave up, in list order.
struct DownloadOutcome {
    int result = 0;
    std::vector<std::string> failedNames;
};

// Where a launch reports to the windows. The main window implements it by posting its
// messages (and running the modal windows on the UI thread while the launch thread
// waits), tests by recording the calls. Every call comes from the launch thread, in the
// order the launch makes them.
class LaunchReceiver {
public:
    virtual ~LaunchReceiver() = default;

    // The preparation is over: the loading indicator goes and the main window takes input
    // again. Called before every message and window the launch shows.
    virtual void EndBusy() = 0;
    // A modal message box owned by the main window, caption "提示", OK only; returns when
    // the user has closed it.
    virtual void ShowMessage(const std::string& text, int icon) = 0;
    // Runs the download window modally on the list and returns how it ended.
    virtual DownloadOutcome RunDownloadWindow(const DownloadList& list) = 0;
    // The game runs: the main window hides; with showLog the log window is emptied and shown.
    virtual void GameStarted(bool showLog) = 0;
    // A piece of the game's output with the access token masked; only when the log is shown.
    virtual void GameOutput(const std::string& text) = 0;
    // The game and everything holding its output have ended, or the game never started:
    // the log window hides (when it was shown) and the main window comes back. Returns
    // once the main window is shown.
    virtual void GameEnded(bool logShown) = 0;
    // The game crashed, after GameEnded: why, and what the crash window offers. Receivers
    // that show no crash window keep this default.
    virtual void GameCrashed(CrashDiagnosis /*diagnosis*/) {}
};
