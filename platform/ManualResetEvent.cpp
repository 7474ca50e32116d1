/*
 * Pairs a flag with a condition variable: Set raises the flag and wakes the waiters, and waiting
 * leaves it raised.
 */
#include "platform/ManualResetEvent.h"

namespace platform {

void ManualResetEvent::Set() {
    {
        const std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    const std::lock_guard lock(mutex_);
    signalled_ = false;
}

void ManualResetEvent::Wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers a flag raised before the wait and a wake-up without cause.
    changed_.wait(lock, [this] { return signalled_; });
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return signalled_; });
}

bool ManualResetEvent::IsSet() {
    const std::lock_guard lock(mutex_);
    return signalled_;
}

}  // namespace platform
