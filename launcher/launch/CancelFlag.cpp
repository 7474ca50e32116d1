#include "launcher/launch/CancelFlag.h"

void CancelFlag::Cancel() {
    {
        const std::lock_guard lock(mutex_);
        flag_ = 1;
    }
    changed_.notify_all();
}

void CancelFlag::Wake() {
    // Taking the lock orders this wake after a waiter's check of its condition.
    { const std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

bool CancelFlag::WaitUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done() || flag_.load() != 0; });
    return done();
}

bool CancelFlag::WaitFor(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, pause, [this] { return flag_.load() != 0; });
}
