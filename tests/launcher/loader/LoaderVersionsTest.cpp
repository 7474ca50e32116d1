/*
 * Checks how the lists of loader builds are read, ordered and fetched, and how a version id is
 * matched to its loader. The parsing tests feed fixture or inline text to ParseLoaderVersions and
 * compare the result as plain strings. The fetching test goes through a loopback server that plays
 * both the official service and BMCLAPI. A game version without builds gives an empty list and
 * counts as success, while text that is no list is a failure with a reason.
 */
#include <gtest/gtest.h>

#include "launcher/loader/LoaderKind.h"
#include "launcher/loader/LoaderVersions.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"

namespace {

// Puts the version and its stable flag into one string, so a single comparison covers both and the
// order: version 0.19.2 with stable false becomes "0.19.2 (unstable)".
std::vector<std::string> Names(const std::vector<LoaderVersion>& versions) {
    std::vector<std::string> names;
    for (const LoaderVersion& version : versions) {
        names.push_back(version.version + (version.stable ? "" : " (unstable)"));
    }
    return names;
}

TEST(LoaderVersionsTest, ListsNewestStableFirst) {
    struct Case {
        LoaderKind kind;
        std::string game;
        std::string fixture;
        std::vector<std::string> expected;
    };
    // One Forge index serves three game versions, so builds of the others must be left out. The
    // last case has no builds and expects an empty list, not a failure.
    const std::vector<Case> cases = {
        {LoaderKind::kFabric, "1.21.11", "loader/fabric-loader-versions-1.21.11.json",
         {"0.19.3", "0.19.2 (unstable)", "0.19.1 (unstable)", "0.19.0 (unstable)"}},
        // Forge's index lists builds oldest first; 47.4.10 is newer than 47.4.9.
        {LoaderKind::kForge, "1.20.1", "loader/forge-maven-metadata.json",
         {"1.20.1-47.4.23", "1.20.1-47.4.10", "1.20.1-47.4.9"}},
        {LoaderKind::kForge, "1.7.10", "loader/forge-maven-metadata.json",
         {"1.7.10-10.13.4.1614-1.7.10", "1.7.10-10.13.4.1566-1.7.10", "1.7.10-10.13.4.1564-1.7.10"}},
        {LoaderKind::kForge, "1.21.11", "loader/forge-maven-metadata.json", {}},
    };
    for (const Case& c : cases) {
        std::vector<LoaderVersion> versions;
        std::string failure;
        ASSERT_TRUE(ParseLoaderVersions(c.kind, c.game, ReadFixture(c.fixture), versions, failure))
            << c.fixture << ": " << failure;
        EXPECT_EQ(Names(versions), c.expected) << c.fixture << " " << c.game;
    }
}

TEST(LoaderVersionsTest, NeoForgeBuildsAreFoundByTheGameVersion) {
    // The standard maven-metadata.xml layout of NeoForge's repository.
    const std::string metadata =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<metadata>\n  <groupId>net.neoforged</groupId>\n"
        "  <artifactId>neoforge</artifactId>\n  <versioning>\n    <versions>\n"
        "      <version>20.4.237</version>\n      <version>21.0.167</version>\n"
        "      <version>21.1.9</version>\n      <version>21.1.77</version>\n"
        "      <version>21.1.80-beta</version>\n      <version>21.10.5</version>\n"
        "    </versions>\n  </versioning>\n</metadata>\n";
    struct Case {
        std::string game;
        std::vector<std::string> expected;
    };
    // The leading "1." of the game version is dropped and a missing last number counts as 0:
    // 1.21.1 takes the 21.1 builds and 1.21 takes 21.0.167. The numbers are matched whole, so
    // 21.10.5 belongs to 1.21.10 and not to 1.21.1. Stable builds come first, which puts
    // 21.1.80-beta after 21.1.9.
    for (const Case& c : std::vector<Case>{{"1.21.1", {"21.1.77", "21.1.9", "21.1.80-beta (unstable)"}},
                                           {"1.21", {"21.0.167"}},
                                           {"1.21.10", {"21.10.5"}},
                                           {"1.12.2", {}}}) {
        std::vector<LoaderVersion> versions;
        std::string failure;
        ASSERT_TRUE(ParseLoaderVersions(LoaderKind::kNeoForge, c.game, metadata, versions, failure));
        EXPECT_EQ(Names(versions), c.expected) << c.game;
    }
}

TEST(LoaderVersionsTest, WhatIsNoListGivesAReason) {
    // Some of these are well-formed JSON of the wrong shape, such as a number or an object where a
    // list belongs, so parsing alone is not enough to accept a text.
    const std::vector<std::pair<LoaderKind, std::string>> cases = {
        {LoaderKind::kFabric, "<html>portal</html>"},
        {LoaderKind::kFabric, "{\"loader\": 1}"},
        {LoaderKind::kFabric, "[{\"loader\": [1, 2]}]"},
        {LoaderKind::kForge, "[1, 2]"},
        {LoaderKind::kForge, "{\"1.20.1\": {\"a\": 1}}"},
        {LoaderKind::kNeoForge, "{}"},
        {LoaderKind::kNeoForge, "<metadata><version>21.1.1"},
    };
    for (const auto& [kind, text] : cases) {
        // Starts with one entry to show that a failed parse leaves the caller's list as it was.
        std::vector<LoaderVersion> versions{{"kept", true}};
        std::string failure;
        EXPECT_FALSE(ParseLoaderVersions(kind, "1.20.1", text, versions, failure)) << text;
        EXPECT_FALSE(failure.empty()) << text;
        EXPECT_EQ(versions.size(), 1u) << text;
    }
    // Names that would leave their folder never reach the list.
    std::vector<LoaderVersion> versions;
    std::string failure;
    // One bad name does not spoil the list: it is dropped, the good build is kept, and the call
    // still succeeds.
    ASSERT_TRUE(ParseLoaderVersions(LoaderKind::kForge, "1.20.1",
                                    "{\"1.20.1\": [\"1.20.1-../../x\", \"1.20.1-47.4.10\"]}",
                                    versions, failure));
    EXPECT_EQ(Names(versions), std::vector<std::string>{"1.20.1-47.4.10"});
}

// As text "47.4.10" would sort before "47.4.9", but 10 is more than 9. Leading zeros do not count,
// so 077 equals 77, and a release is newer than its own beta.
TEST(LoaderVersionsTest, ComparesBuildNumbersAsNumbers) {
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"47.4.10", "47.4.9", 1},     {"0.19.3", "0.19.3", 0},   {"1.0", "1.0-beta.2", 1},
        {"0.26.0-beta.10", "0.26.0-beta.9", 1}, {"21.1.077", "21.1.77", 0}, {"1.2", "1.10", -1},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(CompareLoaderVersions(a, b), expected) << a << " vs " << b;
        // Swapping the two must turn the sign round, or sorting with this comparison would not be
        // reliable. The result is exactly -1, 0 or 1.
        EXPECT_EQ(CompareLoaderVersions(b, a), -expected) << b << " vs " << a;
    }
}

TEST(LoaderVersionsTest, FetchesFromTheSourceAndFallsBack) {
    LoopbackServer server;
    const Endpoints endpoints = server.MakeEndpoints();
    const std::string fabric = ReadFixture("loader/fabric-loader-versions-1.21.11.json");
    // Only BMCLAPI's copy is written, so the official address has nothing to give until the
    // endless answer is set up further down.
    server.Mirror().Write("bmclapi/fabric-meta/v2/versions/loader/1.21.11", fabric);
    std::vector<LoaderVersion> versions;
    std::string failure;
    // Automatic: the official service is missing the list, BMCLAPI has it.
    ASSERT_TRUE(FetchLoaderVersions(LoaderKind::kFabric, "1.21.11", DownloadSource::kAutomatic,
                                    endpoints, versions, failure))
        << failure;
    EXPECT_EQ(versions.size(), 4u);
    // Shows that the official service was asked first, and only once, before falling back.
    EXPECT_EQ(server.GetCount("/official/fabric-meta/v2/versions/loader/1.21.11"), 1);
    // Official only: nothing to be had, and the reason says what to do.
    EXPECT_FALSE(FetchLoaderVersions(LoaderKind::kFabric, "1.21.11", DownloadSource::kOfficial,
                                     endpoints, versions, failure));
    EXPECT_NE(failure.find("下载源"), std::string::npos) << failure;
    // A huge answer is no list.
    server.SendEndless("/official/fabric-meta/v2/versions/loader/1.21.11");
    EXPECT_FALSE(FetchLoaderVersions(LoaderKind::kFabric, "1.21.11", DownloadSource::kOfficial,
                                     endpoints, versions, failure));
}

// "neoforge" contains "forge", so it must not be taken for Forge, and the 1.7.10 id writes "Forge"
// with a capital letter and no dash after it. An id without a loader's name, or an empty one,
// gives kNone.
TEST(LoaderKindTest, TellsTheLoaderFromTheVersionId) {
    const std::vector<std::pair<std::string, LoaderKind>> cases = {
        {"fabric-loader-0.19.3-1.21.11", LoaderKind::kFabric},
        {"quilt-loader-0.30.2-1.21.11", LoaderKind::kQuilt},
        {"1.20.1-forge-47.4.10", LoaderKind::kForge},
        {"1.12.2-forge-14.23.5.2860", LoaderKind::kForge},
        {"1.7.10-Forge10.13.4.1614-1.7.10", LoaderKind::kForge},
        {"neoforge-21.1.77", LoaderKind::kNeoForge},
        {"1.21.11", LoaderKind::kNone},
        {"", LoaderKind::kNone},
    };
    for (const auto& [id, kind] : cases) {
        EXPECT_EQ(LoaderOfVersion(id), kind) << id;
    }
}

}  // namespace
