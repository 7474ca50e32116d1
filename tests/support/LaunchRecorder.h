#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "launcher/launch/LaunchEvent.h"

// Writes down a launch's events as short texts, in order ("step load version",
// "download 3", "message error <text>", "started with log", "crashed", ...); the game's
// output is joined into Output() instead, crashes are also kept whole in Crashes(), and
// the download's progress is kept apart in Progress() (its pace depends on the machine). Called
// from the launch's threads; read the results once the launch has ended.
class LaunchRecorder : public LaunchListener {
public:
    void OnLaunchEvent(LaunchEvent event) override;

    std::vector<std::string> Events() const;
    std::vector<std::string> Progress() const;
    std::string Output() const;
    // The texts of the user messages, in order.
    std::vector<std::string> Messages() const;
    // The crashes reported, in order.
    std::vector<CrashDiagnosis> Crashes() const;
    // How many files the launch's download fetched, from its DownloadStarted; 0 without one.
    std::size_t DownloadedFiles() const;
    // Events without the step reports.
    std::vector<std::string> Shown() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> progress_;
    std::vector<std::string> messages_;
    std::vector<CrashDiagnosis> crashes_;
    std::string output_;
};
