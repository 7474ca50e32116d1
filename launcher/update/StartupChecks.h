#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "launcher/net/Endpoints.h"

// The launcher's two requests at start-up, the "open" ping and then the update check, on a
// thread of their own so that no window waits for a server. A newer launcher version is
// handed to the callback on that thread. The destructor ends the requests early and waits
// for the thread. Start and the destructor belong to the owner's thread.
class StartupChecks {
public:
    using NewerVersionFound = std::function<void(std::string version)>;

    StartupChecks(Endpoints endpoints, NewerVersionFound found);
    ~StartupChecks();
    StartupChecks(const StartupChecks&) = delete;
    StartupChecks& operator=(const StartupChecks&) = delete;

    void Start();

private:
    const Endpoints endpoints_;
    const NewerVersionFound found_;
    std::atomic<int> cancel_{0};
    std::thread thread_;
};
