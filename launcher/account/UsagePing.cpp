#include "launcher/account/UsagePing.h"

#include "launcher/net/HttpTransfer.h"

namespace {

bool Ping(const Endpoints& endpoints, const std::string& event) {
    std::string answer;
    return GetWithReferer(answer, 2048, endpoints.StatisticsUrl(event), endpoints.ClientSiteUrl());
}

}  // namespace

bool PingOpen(const Endpoints& endpoints) { return Ping(endpoints, "open"); }

bool PingLaunchGame(const Endpoints& endpoints) { return Ping(endpoints, "LaunchGame"); }
