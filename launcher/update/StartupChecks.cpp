/*
 * Runs the ping and then the version check on one thread, with cancel_ shared between that thread
 * and the destructor.
 */
#include "launcher/update/StartupChecks.h"

#include "launcher/account/UsagePing.h"
#include "launcher/update/UpdaterHandOff.h"

StartupChecks::StartupChecks(Endpoints endpoints, NewerVersionFound found)
    : endpoints_(std::move(endpoints)), found_(std::move(found)) {}

StartupChecks::~StartupChecks() {
    // Set before the join, which would otherwise wait for the requests to run their course.
    cancel_ = 1;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StartupChecks::Start() {
    // Stays joinable after its work has ended, so a second Start never repeats the requests.
    if (thread_.joinable()) {
        return;
    }
    thread_ = std::thread([this] {
        PingOpen(endpoints_, &cancel_);
        if (cancel_ != 0) {
            return;
        }
        if (std::optional<std::string> version =
                FetchNewerLauncherVersion(endpoints_, kLauncherVersion, &cancel_)) {
            found_(std::move(*version));
        }
    });
}
