#include "launcher/account/UsagePing.h"

#include <chrono>

#include "launcher/net/HttpTransfer.h"

namespace {

// The "open" ping runs before the main window appears, so a statistics site that does not
// answer must not hold up the start for long.
constexpr std::chrono::seconds kPingTimeLimit{5};

bool Ping(const Endpoints& endpoints, const std::string& event) {
    std::string answer;
    return GetWithReferer(answer, 2048, endpoints.StatisticsUrl(event), endpoints.ClientSiteUrl(),
                          kPingTimeLimit);
}

}  // namespace

bool PingOpen(const Endpoints& endpoints) { return Ping(endpoints, "open"); }

bool PingLaunchGame(const Endpoints& endpoints) { return Ping(endpoints, "LaunchGame"); }
