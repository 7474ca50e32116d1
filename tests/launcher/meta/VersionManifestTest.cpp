/*
 * Loads version manifests from files written to a temporary folder and checks what ends up in one
 * VersionManifest that is reused throughout. The steps build on each other: the good file fills
 * the list, unusable files must leave its three versions alone, and a readable file without
 * versions then empties it.
 */
#include <gtest/gtest.h>

#include "launcher/meta/VersionManifest.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(VersionManifestTest, LoadsInFileOrderAndKeepsTheListOnBadFiles) {
    TempFolder folder;
    const std::string good = folder.Write("good.json", R"({"latest":{"snapshot":"14w02a","release":"1.7.10"},
        "versions":[{"id":"1.7.10","time":"t1","releaseTime":"r1","type":"release"},
                    {"id":"14w02a","type":"snapshot"},{"id":"1.6.4","type":"release"}]})");
    VersionManifest manifest;
    LoadVersionManifest(good, manifest);
    EXPECT_EQ(manifest.latestSnapshot, "14w02a");
    EXPECT_EQ(manifest.latestRelease, "1.7.10");
    ASSERT_EQ(manifest.versions.size(), 3u);
    EXPECT_EQ(manifest.versions[0].id, "1.7.10");
    EXPECT_EQ(manifest.versions[0].releaseTime, "r1");
    EXPECT_EQ(manifest.versions[1].type, "snapshot");
    EXPECT_EQ(manifest.versions[2].id, "1.6.4");

    // A single id of the wrong type, or a versions member that is no array, spoils the whole file.
    // The list still holds the good file's three rows, so a partial load would show in the count.
    for (const std::string& bad : {std::string(""), std::string("{ broken"),
                                   std::string(R"({"versions":[{"id":7}]})"),
                                   std::string(R"({"versions":{}})")}) {
        LoadVersionManifest(folder.Write("bad.json", bad), manifest);
        EXPECT_EQ(manifest.versions.size(), 3u) << bad;
    }
    LoadVersionManifest(folder.Path() + "absent.json", manifest);
    EXPECT_EQ(manifest.versions.size(), 3u);

    LoadVersionManifest(folder.Write("empty.json", R"({"latest":{"snapshot":"s","release":"r"},"versions":[]})"),
                        manifest);
    EXPECT_TRUE(manifest.versions.empty());
    EXPECT_EQ(manifest.latestRelease, "r");
}

}  // namespace
