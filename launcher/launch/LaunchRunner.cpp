/*
 * Runs one launch at a time on a worker thread; the thread stays joinable even after its work
 * ends, so Finish must join it before Start accepts another.
 */
#include "launcher/launch/LaunchRunner.h"

LaunchRunner::~LaunchRunner() {
    Cancel();
    Finish();
}

bool LaunchRunner::Start(LaunchListener& listener, LaunchSelection selection,
                         LaunchEnvironment environment) {
    if (IsRunning()) {
        return false;
    }
    // Each run gets a fresh flag, so an earlier Cancel cannot stop it.
    cancel_ = std::make_unique<CancelFlag>();
    thread_ = std::thread([this, &listener, selection = std::move(selection),
                           environment = std::move(environment), &cancel = *cancel_] {
        LaunchProcedure(listener, cancel, selection, data_, environment).Run();
    });
    return true;
}

void LaunchRunner::Cancel() {
    if (cancel_) {
        cancel_->Cancel();
    }
}

void LaunchRunner::Finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
