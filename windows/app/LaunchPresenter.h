#pragma once

#include "launcher/launch/LaunchEvent.h"

class CLogWnd;
class CWindowWnd;

// Hands a launch's events to the windows, from the launch's threads: each event goes to
// the main window as WM_LAUNCH_EVENT, except the game's output, which goes straight to
// the log window's bounded queue (a game that prints faster than the log can show waits
// there, and only that thread waits).
class LaunchPresenter : public LaunchListener {
public:
    LaunchPresenter(CWindowWnd& frame, CLogWnd& log) : frame_(frame), log_(log) {}

    void OnLaunchEvent(LaunchEvent event) override;

private:
    CWindowWnd& frame_;
    CLogWnd& log_;
};
