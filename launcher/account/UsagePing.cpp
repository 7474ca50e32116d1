#include "launcher/account/UsagePing.h"

#include <chrono>

#include "launcher/net/HttpTransfer.h"

namespace {

// A statistics site that does not answer must not hold a thread for long.
constexpr std::chrono::seconds kPingTimeLimit{5};

bool Ping(const Endpoints& endpoints, const std::string& event,
          const std::atomic<int>* cancel = nullptr) {
    std::string answer;
    return GetWithReferer(answer, 2048, endpoints.StatisticsUrl(event), endpoints.ClientSiteUrl(),
                          kPingTimeLimit, cancel);
}

}  // namespace

bool PingOpen(const Endpoints& endpoints, const std::atomic<int>* cancel) {
    return Ping(endpoints, "open", cancel);
}

bool PingLaunchGame(const Endpoints& endpoints) { return Ping(endpoints, "LaunchGame"); }
