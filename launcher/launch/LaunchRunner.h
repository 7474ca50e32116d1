#pragma once

#include <memory>
#include <thread>

#include "launcher/launch/CancelFlag.h"
#include "launcher/launch/LaunchProcedure.h"

// Owns the launch: one at a time, on its own thread, with the cancel flag of that run.
// Start, Cancel, IsRunning and Finish belong to the thread that owns the runner (the GUI
// thread in the launcher); the launch reports to the listener from its own threads, and
// its last report is launch_events::Ended. The destructor cancels a launch that has not
// reached its game and waits for it.
class LaunchRunner {
public:
    LaunchRunner() = default;
    ~LaunchRunner();
    LaunchRunner(const LaunchRunner&) = delete;
    LaunchRunner& operator=(const LaunchRunner&) = delete;

    // False, starting nothing, while the last launch has not been finished.
    bool Start(LaunchListener& listener, LaunchSelection selection, LaunchEnvironment environment);
    // Stops the running launch at its next step, or its download at once.
    void Cancel();
    bool IsRunning() const { return thread_.joinable(); }
    // After the launch's Ended report: collects its thread.
    void Finish();

private:
    std::unique_ptr<CancelFlag> cancel_;
    LaunchData data_;
    std::thread thread_;
};
