#pragma once

#include "launcher/launch/LaunchReceiver.h"

class CFrameWnd;

// A launch's reports turned into the main window's messages and modal windows. Lives on
// the launch thread; everything it shows runs on the GUI thread.
class WindowLaunchReceiver : public LaunchReceiver {
public:
    explicit WindowLaunchReceiver(CFrameWnd& frame) : frame_(frame) {}

    void EndBusy() override;
    void ShowMessage(const std::string& text, int icon) override;
    DownloadOutcome RunDownloadWindow(const DownloadList& list) override;
    void GameStarted(bool showLog) override;
    void GameOutput(const std::string& text) override;
    void GameEnded(bool logShown) override;
    void GameCrashed(CrashDiagnosis diagnosis) override;

private:
    CFrameWnd& frame_;
};
