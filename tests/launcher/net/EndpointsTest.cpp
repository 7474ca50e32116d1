/*
 * Pins the exact text of the addresses that Endpoints builds from its host names, including the
 * encoding of ids, and checks that the built-in hosts are filled in.
 */
#include <gtest/gtest.h>

#include "launcher/net/Endpoints.h"

namespace {

TEST(EndpointsTest, ComposesEveryUrl) {
    // Given by position: the mirror, download, login, statistics and client site hosts, then the
    // statistics site id. The different letters show in each expected URL which host it was built
    // from.
    const Endpoints e{"m.test", "d.test", "a.test", "s.test", "c.test", "42"};
    EXPECT_EQ(e.MirrorBaseUrl(), "http://m.test");
    EXPECT_EQ(e.LibrariesUrl(), "http://m.test/libs/");
    EXPECT_EQ(e.AssetObjectsUrl(), "http://m.test/objects/");
    EXPECT_EQ(e.LauncherVersionUrl(), "http://d.test/launcher/version.txt");
    EXPECT_EQ(e.ModCatalogueUrl(), "http://d.test/allmod/");
    EXPECT_EQ(e.AuthenticateUrl(), "https://a.test/authenticate");
    EXPECT_EQ(e.ClientSiteUrl(), "http://c.test");
    // The client site's address travels as a query value, so its colon and slashes are written %3A
    // and %2F. It ends in an encoded slash, which lets "open" be appended directly below.
    EXPECT_EQ(e.StatisticsPrefix(), "http://s.test/wapstat.php?siteid=42&r=http%3A%2F%2Fc.test%2F");
    EXPECT_EQ(e.StatisticsUrl("open"),
              "http://s.test/wapstat.php?siteid=42&r=http%3A%2F%2Fc.test%2Fopen&rnd=12345");
    EXPECT_EQ(e.VersionManifestUrl(), "http://m.test/versions/versions.json");
    EXPECT_EQ(e.VersionDescriptorUrl("1.7.10"), "http://m.test/versions/1.7.10/1.7.10.json");
    EXPECT_EQ(e.ClientJarUrl("1.7.10"), "http://m.test/versions/1.7.10/1.7.10.jar");
    EXPECT_EQ(e.AssetIndexUrl("1.7.10"), "http://m.test/indexes/1.7.10.json");
    EXPECT_EQ(e.LegacyAssetsUrl(), "http://m.test/legacy.zip");
    // The folder is named by the first two characters, a1 for a1b2c3. A name shorter than that is
    // used whole and does not fail, as the next line shows.
    EXPECT_EQ(e.AssetObjectUrl("a1b2c3"), "http://m.test/objects/a1/a1b2c3");
    EXPECT_EQ(e.AssetObjectUrl("a"), "http://m.test/objects/a/a");
    EXPECT_EQ(e.LauncherPackageUrl("0.1.4"), "http://m.test/launcher/quillrun-0.1.4.zip");
}

// Version ids may hold blanks and other characters a URL must not: they are encoded, and
// the local file keeps the id as it is.
TEST(EndpointsTest, IdsAreEncodedInUrls) {
    const Endpoints e{"m.test", "d.test", "a.test", "s.test", "c.test", "42"};
    EXPECT_EQ(e.VersionDescriptorUrl("My Pack 1.21+mods"),
              "http://m.test/versions/My%20Pack%201.21%2Bmods/My%20Pack%201.21%2Bmods.json");
    // Encoding works on UTF-8 bytes: each of the two characters takes three, so six %XX groups
    // come before the %20 of the blank.
    EXPECT_EQ(e.ClientJarUrl("光影 1.20"),
              "http://m.test/versions/%E5%85%89%E5%BD%B1%201.20/%E5%85%89%E5%BD%B1%201.20.jar");
    EXPECT_EQ(e.AssetIndexUrl("pre-1.6"), "http://m.test/indexes/pre-1.6.json");
}

TEST(EndpointsTest, BuiltInHostsAreSet) {
    const Endpoints e = Endpoints::BuiltIn();
    for (const std::string* value : {&e.mirrorHost, &e.downloadHost, &e.authHost, &e.statsHost,
                                     &e.clientSiteHost, &e.statsSiteId}) {
        EXPECT_FALSE(value->empty());
    }
}

}  // namespace
