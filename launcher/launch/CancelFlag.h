#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The user's "stop" for one piece of long work. Cancel may be called from any thread,
// any number of times; the work looks at it between its steps, hands Flag() to the
// transfers that watch a flag, and waits with WaitUntil where it waits for other threads.
class CancelFlag {
public:
    void Cancel();
    bool IsCancelled() const { return flag_.load() != 0; }
    const std::atomic<int>& Flag() const { return flag_; }

    // Tells a waiting WaitUntil to look at its condition again.
    void Wake();
    // Waits until done() holds or the flag is raised; returns done(). done is evaluated
    // under the flag's lock after each Wake.
    bool WaitUntil(const std::function<bool()>& done);
    // Waits for the pause to pass or the flag to be raised; true when it was raised.
    bool WaitFor(std::chrono::milliseconds pause);

private:
    std::atomic<int> flag_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};
