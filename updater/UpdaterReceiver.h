#pragma once

#include <string>

// How a worker of the updater reports to its window; the window posts each report to its
// own thread, tests record them. Called on the worker's thread only.
class UpdaterReceiver {
public:
    virtual ~UpdaterReceiver() = default;
    // The progress bar: value out of maximum, both in KiB.
    virtual void PostProgress(int valueKiB, int maximumKiB) = 0;
    // Replaces the information line.
    virtual void PostText(const std::string& text) = 0;
};
