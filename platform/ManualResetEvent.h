#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// An event that stays signalled until reset, like a Windows manual-reset event. Any
// thread may set, reset or wait.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool signalled) : signalled_(signalled) {}

    void Set();
    void Reset();
    void Wait();
    // True when the event was signalled within the time.
    bool WaitFor(std::chrono::milliseconds timeout);
    bool IsSet();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

}  // namespace platform
