/*
 * Pings a loopback server and checks the requests it recorded: path, query, referer and order. A
 * server that cannot be reached or stays silent must make the ping return false.
 */
#include <gtest/gtest.h>

#include "common/CurlHandle.h"
#include "launcher/account/UsagePing.h"
#include "tests/support/LoopbackServer.h"

namespace {

TEST(UsagePingTest, SendsBothEventsWithTheClientSiteAsReferer) {
    LoopbackServer server;
    EXPECT_TRUE(PingOpen(server.MakeEndpoints()));
    EXPECT_TRUE(PingLaunchGame(server.MakeEndpoints()));
    const auto hits = server.StatisticsHits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].target, "/wapstat.php?siteid=4242&r=http%3A%2F%2Fclient.test%2Fopen&rnd=12345");
    EXPECT_EQ(hits[1].target,
              "/wapstat.php?siteid=4242&r=http%3A%2F%2Fclient.test%2FLaunchGame&rnd=12345");
    EXPECT_EQ(hits[0].referer, "http://client.test");

    Endpoints nowhere = server.MakeEndpoints();
    nowhere.statsHost = "127.0.0.1:1";
    EXPECT_FALSE(PingOpen(nowhere));
}

TEST(UsagePingTest, ASilentStatisticsSiteDoesNotHoldUpTheStart) {
    LoopbackServer server;
    server.NeverAnswer("/wapstat.php");
    // The limits outlast this call, so the last line puts the defaults back for tests that run
    // later in the same process.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
    EXPECT_FALSE(PingOpen(server.MakeEndpoints()));
    SetRequestTimeLimits({});
}

}  // namespace
