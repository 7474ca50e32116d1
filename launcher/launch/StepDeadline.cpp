/*
 * Starts a watch thread that sleeps until the limit passes or the destructor sets stepEnded_, and
 * raises the cancel flag only in the first case, with expired_ set beforehand so that whoever the
 * cancel wakes finds Expired() true.
 */
#include "launcher/launch/StepDeadline.h"

StepDeadline::StepDeadline(CancelFlag& cancel, std::chrono::milliseconds limit) : cancel_(cancel) {
    watch_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        if (!ended_.wait_for(lock, limit, [this] { return stepEnded_; })) {
            expired_ = true;
            lock.unlock();
            cancel_.Cancel();
        }
    });
}

StepDeadline::~StepDeadline() {
    {
        const std::lock_guard lock(mutex_);
        stepEnded_ = true;
    }
    ended_.notify_all();
    watch_.join();
}

bool StepDeadline::Expired() const {
    const std::lock_guard lock(mutex_);
    return expired_;
}
