/*
 * Checks how the version list is fetched into a local copy: where the copy lives for each download
 * source, which addresses are asked, and when an answer may replace what is there. A loopback
 * server hands out files from its own mirror folder or a scripted answer, and FetchVersionList
 * writes into a temporary game folder. The tests judge a fetch by its effects, namely the bytes of
 * the copy, the files beside it and the requests counted by the server.
 */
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
        // This comes before serve so that an answer scripted by the previous case does not carry
        // over into the next one.
        server.Behave(path);
        test.serve();
        FetchVersionList({server.MakeEndpoints(), cached});
        EXPECT_EQ(platform::ReadFile(cached), list) << test.what;
        // The copy must be the only file in the folder, so an abandoned download may not leave a
        // partial file beside it.
        EXPECT_EQ(platform::ListFolder(game.Path() + "versions"),
                  std::vector<std::string>{"versions.json"})
            << test.what;
    }

    // The last case left an endless answer on this path; it has to go before a good list can
    // arrive.
    server.Behave(path);
    // The extra newline changes the bytes but not the JSON, so a replaced copy can be told from
    // the old one while it still reads as the same list.
    const std::string newer = list + "\n";
    server.Mirror().Write("versions/versions.json", newer);
    FetchVersionList({server.MakeEndpoints(), cached});
    EXPECT_EQ(platform::ReadFile(cached), newer);
    VersionManifest manifest;
    LoadVersionManifest(cached, manifest);
    EXPECT_EQ(manifest.latestRelease, "1.14.4");
}

// Only kMirror has a file to itself. The other three sources share version_manifest_v2.json, so a
// change among them finds the same copy.
TEST(VersionListFetchTest, EachSourceKeepsItsOwnCopy) {
    const std::string game = "/games/.minecraft";
    EXPECT_EQ(VersionListPath(game, DownloadSource::kMirror), game + "/versions/versions.json");
    for (const DownloadSource source :
         {DownloadSource::kAutomatic, DownloadSource::kOfficial, DownloadSource::kBmclapi}) {
        EXPECT_EQ(VersionListPath(game, source), game + "/versions/version_manifest_v2.json");
    }
}

// Mojang's list is asked of the source's addresses in order: one that is missing or
// answers with a page instead of a list gives way to the next; the first list ends it.
TEST(VersionListFetchTest, TriesTheSourcesAddressesUntilOneGivesAList) {
    const std::string official = "/official/meta/mc/game/version_manifest_v2.json";
    const std::string bmclapi = "/bmclapi/mc/game/version_manifest_v2.json";
    const std::string fromOfficial = ReadFixture("meta/version_manifest.json");
    // Both addresses serve the same list, and the added newline tells which of them the copy came
    // from. The kept text is a valid list that differs from both, so an untouched copy shows as
    // well.
    const std::string fromBmclapi = fromOfficial + "\n";
    const std::string kept = R"({"versions":[{"id":"kept","type":"release"}]})";
    enum class Official { kList, kMissing, kPage };
    struct Case {
        const char* what;
        DownloadSource source;
        Official official;
        std::string copy;  // the local copy afterwards
        int officialGets;
        int bmclapiGets;
    };
    // A request for a missing file is not in the count, so those rows expect 0 official gets even
    // where the official address is tried first. A page sent with status 200 does count, which
    // gives 1 and 1 in the last row.
    const std::vector<Case> cases = {
        {"official", DownloadSource::kOfficial, Official::kList, fromOfficial, 1, 0},
        {"official, missing there", DownloadSource::kOfficial, Official::kMissing, kept, 0, 0},
        {"BMCLAPI", DownloadSource::kBmclapi, Official::kList, fromBmclapi, 0, 1},
        {"automatic", DownloadSource::kAutomatic, Official::kList, fromOfficial, 1, 0},
        {"automatic, 404 there", DownloadSource::kAutomatic, Official::kMissing, fromBmclapi, 0, 1},
        {"automatic, a page there", DownloadSource::kAutomatic, Official::kPage, fromBmclapi, 1, 1},
    };
    for (const Case& c : cases) {
        // A new server for each case starts the counts at zero and carries no scripted answer
        // over.
        LoopbackServer server;
        TempFolder game;
        const std::string copy = game.Write("versions/version_manifest_v2.json", kept);
        // The request paths begin with a slash, while files in the mirror folder are named
        // relative to it, so the first character is dropped.
        server.Mirror().Write(bmclapi.substr(1), fromBmclapi);
        if (c.official != Official::kMissing) {
            server.Mirror().Write(official.substr(1), fromOfficial);
        }
        if (c.official == Official::kPage) {
            // The scripted page takes the place of the good list written just above. Its status is
            // 200, so only the content can show that it is not a list.
            server.SendErrorStatus(official, 200, "<html><body>请登录后上网</body></html>");
        }
        FetchVersionList({server.MakeEndpoints(), copy, std::chrono::milliseconds(0), c.source});
        EXPECT_EQ(platform::ReadFile(copy), c.copy) << c.what;
        EXPECT_EQ(server.GetCount(official), c.officialGets) << c.what;
        EXPECT_EQ(server.GetCount(bmclapi), c.bmclapiGets) << c.what;
        EXPECT_EQ(platform::ListFolder(game.Path() + "versions"),
                  std::vector<std::string>{"version_manifest_v2.json"})
            << c.what;
    }
}

}  // namespace
