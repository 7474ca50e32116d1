#include <gtest/gtest.h>

#include <functional>

#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

// The cached list is replaced only by a whole file that reads as a version list: a captive
// portal's page, an empty object or a body without end keeps the copy the user has.
TEST(VersionListFetchTest, OnlyAVersionListReplacesTheCachedOne) {
    LoopbackServer server;
    TempFolder game;
    const std::string list = ReadFixture("meta/version_manifest.json");
    const std::string cached = game.Write("versions/versions.json", list);
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const std::string path = "/versions/versions.json";
    const std::vector<Case> cases = {
        {"a captive portal's page",
         [&] {
             server.Mirror().Write("versions/versions.json", "x");
             server.SendErrorStatus(path, 200, "<html><body>请登录后上网</body></html>");
         }},
        {"an empty object", [&] { server.Mirror().Write("versions/versions.json", "{}"); }},
        {"a list naming no version",
         [&] {
             server.Mirror().Write("versions/versions.json", R"({"latest":{},"versions":[]})");
         }},
        {"a body without end",
         [&] {
             server.Mirror().Write("versions/versions.json", list);
             server.SendEndless(path);
         }},
    };
    for (const Case& test : cases) {
        server.Behave(path);
        test.serve();
        FetchVersionList(server.MakeEndpoints(), cached, std::chrono::milliseconds(0));
        EXPECT_EQ(platform::ReadFile(cached), list) << test.what;
        EXPECT_EQ(platform::ListFolder(game.Path() + "versions"),
                  std::vector<std::string>{"versions.json"})
            << test.what;
    }

    server.Behave(path);
    const std::string newer = list + "\n";
    server.Mirror().Write("versions/versions.json", newer);
    FetchVersionList(server.MakeEndpoints(), cached, std::chrono::milliseconds(0));
    EXPECT_EQ(platform::ReadFile(cached), newer);
    VersionManifest manifest;
    LoadVersionManifest(cached, manifest);
    EXPECT_EQ(manifest.latestRelease, "1.14.4");
}

}  // namespace
