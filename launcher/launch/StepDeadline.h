#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "launcher/launch/CancelFlag.h"

// An upper bound on the whole of one step of a launch: each request of the step has its own
// limits, but a server that trickles or stalls and is tried again could still hold a step
// for many minutes. Once the limit passes, the launch's cancel flag is raised, which ends
// every transfer the step runs, and Expired() tells the step that time, not the user,
// stopped it. Made and destroyed on the launch thread; the destructor ends the watch at
// once and waits for its thread.
class StepDeadline {
public:
    StepDeadline(CancelFlag& cancel, std::chrono::milliseconds limit);
    ~StepDeadline();
    StepDeadline(const StepDeadline&) = delete;
    StepDeadline& operator=(const StepDeadline&) = delete;

    bool Expired() const;

private:
    CancelFlag& cancel_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool stepEnded_ = false;
    bool expired_ = false;
    std::thread watch_;
};
