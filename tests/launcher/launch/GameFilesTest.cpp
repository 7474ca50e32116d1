/*
 * Exercises how a launch gets its files in place: listing what is missing, refusing harmful names,
 * refreshing version and index files from a mirror, copying named assets, unpacking natives and
 * fetching files by checksum. Every test works in a temporary game folder fed with fixture
 * descriptors or short JSON texts. The listing tests use made-up host names, while the fetching
 * tests run a LoopbackServer whose contents and faults are set up before the call. Local files
 * often hold recognisable content, so reading them back shows whether they were kept or replaced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/CurlHandle.h"
#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/launch/Libraries.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

const HostOs kLinux = HostOs::Linux(64);
// Both are 40 characters, the length of a SHA-1 in hex. The first two characters name the object's
// folder, so kHashA lives in objects/aa and kHashB in objects/bb.
const std::string kHashA = "aa11" + std::string(36, '0');
const std::string kHashB = "bb22" + std::string(36, 'f');

class GameFilesTest : public ::testing::Test {
protected:
    // Ends in a slash. Paths the launcher builds add another one, which is why exact comparisons
    // expect Game() + "/libraries/..." with two slashes in a row.
    std::string Game() const { return folder_.Path() + ".minecraft/"; }
    // Puts the descriptor into the game folder and loads it from there, the way a launch reads it.
    // A failed load is reported by EXPECT, since ASSERT cannot be used in a function that returns
    // a value.
    VersionDescriptor Fixture(const std::string& id) const {
        InstallFixtureDescriptor(Game(), id);
        VersionDescriptor descriptor;
        EXPECT_TRUE(LoadVersionDescriptor(Game(), id, descriptor));
        return descriptor;
    }

    // Builds the list for the test's game folder and expects success. The defaults are Linux and
    // an index kind with neither flag set, which means assets stored under their hashes.
    DownloadList List(const std::string& version, const VersionDescriptor& descriptor,
                      const std::vector<AssetObject>& assets, const HostOs& host = kLinux,
                      AssetIndexKind kind = {}) const {
        DownloadList list;
        std::string failure;
        EXPECT_TRUE(BuildDownloadList({Game(), version, descriptor, assets, kind}, endpoints_, list,
                                      failure, host))
            << failure;
        return list;
    }

    TempFolder folder_;
    // The first name is the host that the expected download addresses carry.
    Endpoints endpoints_{"mirror.test", "dl.test", "auth.test", "stat.test", "site.test", "1"};
};

TEST_F(GameFilesTest, ModernVersionListsLibrariesJarAndAssets) {
    const VersionDescriptor descriptor = Fixture("1.7.10");
    // The first and last asset share a hash, so they point at the same object file under two
    // names.
    const std::vector<AssetObject> assets = {{"a.ogg", kHashA, 1}, {"b.ogg", kHashB, 2},
                                             {"same.ogg", kHashA, 1}};
    const DownloadList list = List("1.7.10", descriptor, assets);
    // 33 libraries, of which three are for other systems on Linux.
    ASSERT_EQ(list.size(), 30u + 1 + 3);
    // The list keeps a fixed order that the indexes below rely on: libraries from 0 to 29, the
    // version's jar at 30, then the assets from 31 in the order of the index.
    const DownloadEntry& first = list[0];
    EXPECT_EQ(first.name, "realms-1.3.5.jar");
    EXPECT_EQ(first.path, Game() + "/libraries/com/mojang/realms/1.3.5/realms-1.3.5.jar");
    EXPECT_EQ(first.url, "http://mirror.test/libs/com/mojang/realms/1.3.5/realms-1.3.5.jar");
    EXPECT_FALSE(first.extract);

    // Native archives are unpacked by the launch into the version's natives folder, also
    // when another version fetched them.
    const auto natives = std::find_if(list.begin(), list.end(), [](const DownloadEntry& e) {
        return e.name == "lwjgl-platform-2.9.1-natives-linux.jar";
    });
    // The iterator is dereferenced next, so a missing entry has to end the test here.
    ASSERT_NE(natives, list.end());
    EXPECT_FALSE(natives->extract);

    const DownloadEntry& jar = list[30];
    EXPECT_EQ(jar.name, "1.7.10.jar") << "the player reads the file's name, not a path";
    EXPECT_EQ(jar.url, "http://mirror.test/versions/1.7.10/1.7.10.jar");
    EXPECT_EQ(list[31].name, "a.ogg");
    // An object is stored and served under its hash; the readable name a.ogg is kept only for
    // display.
    EXPECT_EQ(list[31].path, Game() + "/assets/objects/aa/" + kHashA);
    EXPECT_EQ(list[31].url, "http://mirror.test/objects/aa/" + kHashA);
    EXPECT_EQ(list[31].sha1, kHashA);
    EXPECT_EQ(list[32].size, 2) << "the index's size bounds the download";
    EXPECT_EQ(first.size, -1) << "a library has no declared size";
    EXPECT_EQ(jar.size, -1);
    EXPECT_EQ(list[33].path, list[31].path) << "two names, one hash: two entries";

    // The Windows form keeps every library.
    EXPECT_EQ(List("1.7.10", descriptor, assets, HostOs::Windows(64)).size(), 33u + 1 + 3);
}

// The build's own mirror serves the assets of a virtual or map_to_resources index as one
// archive; the index decides, whatever the version is called.
TEST_F(GameFilesTest, NamedAssetsFromTheMirrorAreItsArchive) {
    // The list is requested as 1.21.6 although the descriptor is that of 1.6.4, so an archive can
    // only result from the index kind and not from the version's name.
    const VersionDescriptor descriptor = Fixture("1.6.4");
    const std::vector<AssetObject> assets = {{"a.ogg", kHashA, 1}};
    for (const AssetIndexKind kind : {AssetIndexKind{true, false}, AssetIndexKind{false, true}}) {
        const DownloadList list = List("1.21.6", descriptor, assets, kLinux, kind);
        // 18 libraries, the version's jar and a single archive, whatever the number of assets in
        // the index.
        ASSERT_EQ(list.size(), 18u + 1 + 1);
        const DownloadEntry& archive = list.back();
        EXPECT_EQ(archive.name, "legacy.zip");
        EXPECT_EQ(archive.path, Game() + "/assets/virtual/legacy/legacy.zip");
        EXPECT_EQ(archive.url, "http://mirror.test/legacy.zip");
        // Unlike natives, this archive is marked for unpacking after the download, into the folder
        // it is stored in.
        EXPECT_TRUE(archive.extract);
        EXPECT_EQ(archive.extractFolder, Game() + "/assets/virtual/legacy/");
    }
    // The reverse case: a version from the legacy era whose index sets neither flag gets its
    // objects one by one.
    EXPECT_EQ(List("1.6.4", descriptor, assets).back().name, "a.ogg");
}

TEST_F(GameFilesTest, LongGameFoldersWorkAndTooLongOnesFailWithAReason) {
    const VersionDescriptor descriptor = Fixture("1.7.10");
    std::string longGame = folder_.Path();
    // Six folders of 60 characters, each with a slash, add 366 characters. The whole path passes
    // the classic Windows limit of 260, while each single name stays short enough for common file
    // systems.
    for (int i = 0; i < 6; ++i) {
        longGame += std::string(60, char('a' + i)) + "/";
    }
    longGame += ".minecraft/";
    DownloadList list;
    std::string failure;
    ASSERT_TRUE(BuildDownloadList({longGame, "1.7.10", descriptor, {}}, endpoints_, list, failure,
                                  kLinux))
        << failure;
    // Listing a path is not enough: its folders must really be creatable at this length.
    for (const DownloadEntry& entry : list) {
        EXPECT_TRUE(MakeDirectories(entry.path)) << entry.path;
    }
    EXPECT_TRUE(MakeDirectories(NativesFolder(longGame, "1.7.10") + "/x"));

    // One name of 300 characters exceeds the 255 that common file systems allow for a single step.
    // The path as a whole is shorter than longGame, so the length of the step is what has to be
    // refused.
    const std::string tooLong = folder_.Path() + std::string(300, 'x') + "/.minecraft/";
    EXPECT_FALSE(BuildDownloadList({tooLong, "1.7.10", descriptor, {}}, endpoints_, list, failure,
                                   kLinux));
    // The list still held the entries of the successful call, so this also proves that a failure
    // empties it.
    EXPECT_TRUE(list.empty());
    // The reason is shown to the player; the text looked for means "too long".
    EXPECT_NE(failure.find("太长"), std::string::npos) << failure;
}

TEST_F(GameFilesTest, NothingMissingMeansAnEmptyList) {
    VersionDescriptor descriptor = Fixture("1.7.10");
    const std::vector<AssetObject> assets = {{"a.ogg", kHashA, 1}};
    // Creates every file the first list asks for. An asset gets exactly its declared size, because
    // a size is known for it; libraries and the jar have size -1, so any content will do.
    // folder_.Write takes paths below the temporary folder, hence the cut.
    for (const DownloadEntry& entry : List("1.7.10", descriptor, assets)) {
        folder_.Write(entry.path.substr(folder_.Path().size()),
                      entry.size > 0 ? std::string(std::size_t(entry.size), 'p') : "present");
    }
    EXPECT_TRUE(List("1.7.10", descriptor, assets).empty());
    // A descriptor that names neither an id nor a jar asks for no version jar, so deleting the
    // file must not bring an entry back.
    descriptor.id.clear();
    descriptor.jar.clear();
    platform::RemoveAll(Game() + "versions/1.7.10/1.7.10.jar");
    EXPECT_TRUE(List("1.7.10", descriptor, assets).empty());
}

TEST_F(GameFilesTest, AnObjectCountsAsPresentOnlyUnderItsWholeHash) {
    const VersionDescriptor descriptor = Fixture("1.7.10");
    // Shares the folder aa with kHashA, whose object exists. A check that stopped at the folder
    // would wrongly count this one as present.
    const std::string sameFolder = "aa99" + std::string(36, '0');
    const std::string partial = "aa55" + std::string(36, '0');
    folder_.Write(".minecraft/assets/objects/aa/" + kHashA, "a");
    // The leftover of an interrupted download: the hash is only the beginning of the file's name,
    // so the object is still missing.
    folder_.Write(".minecraft/assets/objects/aa/" + partial + ".tmp", "half");
    const std::vector<AssetObject> assets = {
        {"a.ogg", kHashA, 1}, {"b.ogg", sameFolder, 1}, {"c.ogg", partial, 1}, {"d.ogg", kHashB, 1}};
    std::vector<std::string> missing;
    for (const DownloadEntry& entry : List("1.7.10", descriptor, assets)) {
        // Libraries and the jar are missing as well; the suffix keeps only the assets, in the
        // order of the index.
        if (entry.name.ends_with(".ogg")) {
            missing.push_back(entry.name);
        }
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"b.ogg", "c.ogg", "d.ogg"}));
}

// Names from a version file that would put a file outside the game folder: the file does
// not load, with a reason, so nothing is ever built from them.
TEST_F(GameFilesTest, RefusesVersionFilesWithNamesThatLeaveTheGameFolder) {
    // Wraps the given members in a descriptor with a single library, so that each case differs
    // from a valid file only in the name under test.
    const auto library = [](const std::string& member) {
        return R"({"id":"1.7.10","libraries":[{)" + member + "}]}";
    };
    // Covers each place where a name becomes part of a path, with both kinds of slash, since a
    // backslash separates folders on Windows. The library for osx shows that names are checked
    // even when the rules would leave the library out on this host.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"version after colons", library(R"("name":"a:b:/../../x")")},
        {"group", library(R"("name":"../../x:b:1")")},
        {"artifact", library(R"("name":"a:../../../x:1")")},
        {"version", library(R"("name":"a:b:..\\..\\x")")},
        {"dots only", library(R"("name":"a:..:1")")},
        {"classifier", library(R"("name":"a:b:1","natives":{"linux":"natives-../../../x"})")},
        {"artifact path", library(R"("name":"a:b:1","downloads":{"artifact":{"path":"../../x.jar"}})")},
        {"absolute path", library(R"("name":"a:b:1","downloads":{"artifact":{"path":"/etc/x.jar"}})")},
        {"classifier path",
         library(R"("name":"a:b:1","downloads":{"classifiers":{"natives-linux":{"path":"a/../../x"}}})")},
        {"other system's library", library(R"("name":"../../x:b:1","rules":[{"action":"allow","os":{"name":"osx"}}])")},
        {"descriptor id", R"({"id":"../../x"})"},
        {"id with separator", R"({"id":"a/b"})"},
        {"asset index id", R"({"id":"1.7.10","assets":"../../x"})"},
        {"asset index in assetIndex", R"({"id":"1.7.10","assetIndex":{"id":"../x"}})"},
        {"log configuration", R"({"id":"1.7.10","logging":{"client":{"file":{"id":"../../x.xml"}}}})"},
        {"parent", R"({"id":"1.7.10","inheritsFrom":"../x"})"},
        {"jar", R"({"id":"1.7.10","jar":"..\\x"})"},
    };
    for (const auto& [what, text] : cases) {
        VersionDescriptor descriptor;
        std::string failure;
        EXPECT_FALSE(ParseVersionDescriptor(text, descriptor, &failure)) << what;
        EXPECT_FALSE(failure.empty()) << what;
        // A refused file must not leave a half-filled descriptor that a caller could go on to use.
        EXPECT_TRUE(descriptor.id.empty()) << what;
    }

    // Hashes become file names, so both their length and their characters are checked: 39 times
    // "a" plus "g" has the right length but is not hex. In a virtual index the asset names become
    // paths too, so one with a good hash can still be refused.
    const std::vector<std::pair<const char*, std::string>> indexes = {
        {"asset hash with steps", R"({"objects":{"a.ogg":{"hash":"../../../../x/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","size":1}}})"},
        {"short asset hash", R"({"objects":{"a.ogg":{"hash":"aa11","size":1}}})"},
        {"asset hash not hex", R"({"objects":{"a.ogg":{"hash":")" + std::string(39, 'a') + R"(g","size":1}}})"},
        {"name leaving the folder", R"({"virtual":true,"objects":{"../../x":{"hash":")" + kHashA + R"(","size":1}}})"},
    };
    for (const auto& [what, text] : indexes) {
        // Each case overwrites the same bad.json, which is then loaded by its id "bad".
        folder_.Write(".minecraft/assets/indexes/bad.json", text);
        std::vector<AssetObject> objects;
        EXPECT_FALSE(LoadAssetIndex(Game(), "bad", objects)) << what;
    }
}

TEST_F(GameFilesTest, RefreshesOnlyWhenTheLengthDiffersAndKeepsAGoodCopy) {
    LoopbackServer server;
    const Endpoints endpoints = server.MakeEndpoints();
    server.Mirror().Write("versions/1.7.10/1.7.10.json", "{\"id\":\"1.7.10\"}");
    server.Mirror().Write("indexes/1.7.10.json", "{\"objects\":{}}");

    // Ids come from the mirror: one that is not a single file-name step is never fetched.
    // "../../../x" would land beside the game folder, and the mirror's URL normalises to
    // a copy that loads.
    server.Mirror().Write("x.json", "{\"objects\":{}}");
    for (const char* id : {"", "..", "../../../x", "a/b", "..\\x"}) {
        EXPECT_FALSE(RefreshVersionFile(Game(), id, endpoints)) << id;
        EXPECT_FALSE(RefreshAssetIndexFile(Game(), id, endpoints)) << id;
    }
    EXPECT_FALSE(platform::PathExists(folder_.Path() + "x.json"));
    // With no local copy yet, both files are fetched and stored.
    EXPECT_TRUE(RefreshVersionFile(Game(), "1.7.10", endpoints));
    EXPECT_TRUE(RefreshAssetIndexFile(Game(), "1.7.10", endpoints));
    EXPECT_EQ(platform::ReadFile(Game() + "versions/1.7.10/1.7.10.json"), "{\"id\":\"1.7.10\"}");
    EXPECT_EQ(platform::ReadFile(Game() + "assets/indexes/1.7.10.json"), "{\"objects\":{}}");

    // Same length, other content: not fetched again.
    folder_.Write(".minecraft/versions/1.7.10/1.7.10.json", "{\"id\":\"1.7.1X\"}");
    // The edited id has as many characters as the real one. Its survival shows that the lengths
    // are compared and not the contents.
    EXPECT_TRUE(RefreshVersionFile(Game(), "1.7.10", endpoints));
    EXPECT_EQ(platform::ReadFile(Game() + "versions/1.7.10/1.7.10.json"), "{\"id\":\"1.7.1X\"}");

    // An error page never replaces the local copy; an unreachable mirror changes nothing.
    folder_.Write(".minecraft/versions/1.7.10/1.7.10.json", "{\"id\":\"local\"}");
    server.SendErrorStatus("/versions/1.7.10/1.7.10.json", 500, "<html>error page</html>");
    // The local copy is 14 bytes against the mirror's 15, so a refresh is due and runs into the
    // error status. That still returns true, and the local copy stays.
    EXPECT_TRUE(RefreshVersionFile(Game(), "1.7.10", endpoints));
    server.SendErrorStatus("/indexes/1.7.10.json", 404, "<html>missing</html>");
    EXPECT_TRUE(RefreshAssetIndexFile(Game(), "1.7.10", endpoints));
    EXPECT_EQ(platform::ReadFile(Game() + "versions/1.7.10/1.7.10.json"), "{\"id\":\"local\"}");
    EXPECT_EQ(platform::ReadFile(Game() + "assets/indexes/1.7.10.json"), "{\"objects\":{}}");
}

TEST_F(GameFilesTest, RefreshTakesOnlyACopyThatLoadsAndRetries) {
    LoopbackServer server;
    const Endpoints endpoints = server.MakeEndpoints();
    // Longer than the earlier local copy, as goodIndex is too; with equal lengths the refresh
    // would be skipped and no case would reach its fault.
    const std::string goodDescriptor =
        R"({"id":"1.7.10","mainClass":"net.minecraft.client.main.Main"})";
    const std::string goodIndex = R"({"objects":{"a.ogg":{"hash":")" + kHashA + R"(","size":1}}})";
    const std::string captive = "<html>Please log in to the hotspot</html>";
    struct Case {
        const char* what;
        bool index;  // the asset index, else the version descriptor
        // Sets up the fault on the mirror for the given path, after the good copy has been stored
        // there.
        std::function<void(LoopbackServer&, const std::string& path)> misbehave;
        bool result;
        bool replaced;  // the local copy now holds the mirror's good copy
    };
    // A reply without usable content, such as a redirect to nowhere, keeps the local copy and
    // returns true. A page sent with status 200 looks like a file, so only the attempt to load it
    // reveals the problem; once the tries are used up the result is false. In either case the
    // earlier copy survives.
    const std::vector<Case> cases = {
        {"a redirect without a target, with a body", false,
         [](LoopbackServer& s, const std::string& path) {
             s.SendRedirect(path, "", "<html>302 Found</html>");
         },
         true, false},
        {"a redirect to the good copy", false,
         [&](LoopbackServer& s, const std::string& path) {
             s.Mirror().Write("elsewhere/1.7.10.json", goodDescriptor);
             s.SendRedirect(path, "/elsewhere/1.7.10.json", "<html>302 Found</html>");
         },
         true, true},
        {"a captive portal's page as the descriptor", false,
         [&](LoopbackServer& s, const std::string& path) { s.SendErrorStatus(path, 200, captive); },
         false, false},
        {"a captive portal's page as the index", true,
         [&](LoopbackServer& s, const std::string& path) { s.SendErrorStatus(path, 200, captive); },
         false, false},
        {"a dropped connection, then the good copy", false,
         [](LoopbackServer& s, const std::string& path) { s.DropAfter(path, 5, 1); }, true, true},
        {"a dropped connection, then the good index", true,
         [](LoopbackServer& s, const std::string& path) { s.DropAfter(path, 5, 1); }, true, true},
        {"a descriptor whose body never ends", false,
         [](LoopbackServer& s, const std::string& path) { s.SendEndless(path); }, false, false},
        {"an index whose body never ends", true,
         [](LoopbackServer& s, const std::string& path) { s.SendEndless(path); }, false, false},
    };
    // Three tries with pauses of a millisecond, so that the failing cases finish quickly.
    const RetryPolicy retry{3, std::chrono::milliseconds(1)};
    for (const Case& test : cases) {
        const std::string remote =
            test.index ? "indexes/1.7.10.json" : "versions/1.7.10/1.7.10.json";
        const std::string local =
            test.index ? "assets/indexes/1.7.10.json" : "versions/1.7.10/1.7.10.json";
        const std::string good = test.index ? goodIndex : goodDescriptor;
        const std::string earlier = test.index ? R"({"objects":{}})" : R"({"id":"earlier"})";
        // A new server for each case, so that neither faults nor request counts carry over.
        LoopbackServer mirror;
        mirror.Mirror().Write(remote, good);
        test.misbehave(mirror, "/" + remote);
        folder_.Write(".minecraft/" + local, earlier);
        const Endpoints at = mirror.MakeEndpoints();
        const bool result = test.index ? RefreshAssetIndexFile(Game(), "1.7.10", at, retry)
                                       : RefreshVersionFile(Game(), "1.7.10", at, retry);
        EXPECT_EQ(result, test.result) << test.what;
        // The result and the file are checked separately, because true does not imply that the
        // file was replaced.
        EXPECT_EQ(platform::ReadFile(Game() + local), test.replaced ? good : earlier) << test.what;
        // Downloads are prepared in the game folder under names starting with .refresh; none may
        // be left behind, whether the refresh worked or not.
        for (const std::string& name : platform::ListFolder(Game())) {
            EXPECT_NE(name.rfind(".refresh", 0), 0u) << test.what << ": " << name;
        }
        if (!test.result) {
            // Failure is reported only after every allowed try has been made. GetCount leaves out
            // the HEAD request that asks for the length.
            EXPECT_EQ(mirror.GetCount("/" + remote), retry.tries) << test.what;
        }
    }
}

// A refresh the user cancels ends at once, even while the mirror trickles, and keeps the
// local copy.
TEST_F(GameFilesTest, ACancelledRefreshEndsAndKeepsTheLocalCopy) {
    // Limits this generous, with a mirror that sends something every 20 milliseconds, leave the
    // cancel flag as the thing that ends the transfer.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    LoopbackServer mirror;
    mirror.Mirror().Write("versions/1.7.10/1.7.10.json", R"({"id":"1.7.10","mainClass":"M"})");
    mirror.Trickle("/versions/1.7.10/1.7.10.json", std::chrono::milliseconds(20));
    folder_.Write(".minecraft/versions/1.7.10/1.7.10.json", R"({"id":"earlier"})");
    // Atomic, because the user thread sets it while the refresh is reading it.
    std::atomic<int> cancel{0};
    bool requested = false;
    // Plays the user. It waits for the second request, so the cancel arrives while the file itself
    // is being transferred and not before the refresh has begun.
    std::thread user([&] {
        requested = mirror.WaitForRequests("/versions/1.7.10/1.7.10.json", 2);  // HEAD, GET
        cancel = 1;
    });
    // EXPECT rather than ASSERT: returning here would destroy a thread that has not been joined,
    // which ends the program, and would leave the long limits set.
    EXPECT_FALSE(RefreshVersionFile(Game(), "1.7.10", mirror.MakeEndpoints(),
                                    {5, std::chrono::milliseconds(1)}, &cancel));
    user.join();
    // The limits are not tied to this test's objects, so the defaults have to be restored for the
    // tests that follow.
    SetRequestTimeLimits({});
    // Read only after the join, which makes the plain bool written by the other thread visible
    // here.
    EXPECT_TRUE(requested);
    EXPECT_EQ(platform::ReadFile(Game() + "versions/1.7.10/1.7.10.json"), R"({"id":"earlier"})");
    // Five tries were allowed, so a single GET proves that cancelling also stops the retries.
    EXPECT_EQ(mirror.GetCount("/versions/1.7.10/1.7.10.json"), 1);
}

// The assets of indexes before 1.7.10 live under their names: a virtual index's in the
// assets folder, a map_to_resources one's in the instance (real indexes, cut to a few
// objects; the objects hold stand-in content).
TEST_F(GameFilesTest, NamedAssetsAreCopiedWhereTheirEraLooks) {
    struct Case {
        std::string index;
        bool isVirtual;
        std::string folder;  // below the temporary folder
    };
    const std::vector<Case> cases = {
        {"legacy", true, ".minecraft/assets/virtual/legacy"},
        {"pre-1.6", false, "Instance/old/resources"},
    };
    for (const Case& c : cases) {
        // The index is stored under its own id, which LoadAssetIndex then reads it by.
        folder_.Write(".minecraft/assets/indexes/" + c.index + ".json",
                      ReadFixture("versions/" + c.index + ".json"));
        std::vector<AssetObject> objects;
        AssetIndexKind kind;
        ASSERT_TRUE(LoadAssetIndex(Game(), c.index, objects, &kind)) << c.index;
        EXPECT_EQ(kind.isVirtual, c.isVirtual) << c.index;
        EXPECT_EQ(kind.mapToResources, !c.isVirtual) << c.index;
        // Fills the object store under the hashes. Each object's content carries its name, so a
        // copy placed under the wrong name is noticed; this needs the fixture's objects to have
        // different hashes.
        for (const AssetObject& object : objects) {
            folder_.Write(".minecraft/assets/objects/" + object.hash.substr(0, 2) + "/" + object.hash,
                          "content of " + object.name);
        }
        const std::string instance = folder_.Path() + "Instance/old";
        const std::string target = GameAssetsFolder(Game(), c.index, kind, instance);
        // Both sides are normalised, since paths built from Game() can contain doubled slashes.
        EXPECT_EQ(platform::NormalizePath(target), platform::NormalizePath(folder_.Path() + c.folder));
        std::string failure;
        ASSERT_TRUE(PlaceNamedAssets(Game(), c.index, objects, kind, instance, failure)) << failure;
        for (const AssetObject& object : objects) {
            EXPECT_EQ(platform::ReadFile(target + "/" + object.name), "content of " + object.name);
        }
    }
    // A modern index is read where it lies.
    std::string failure;
    // Neither flag is set, so there is nothing to copy: the call succeeds although the object does
    // not exist and the instance folder is made up.
    EXPECT_TRUE(PlaceNamedAssets(Game(), "29", {{"a.ogg", kHashA, 1}}, {}, "/nowhere", failure));
    EXPECT_EQ(GameAssetsFolder(Game(), "29", {}, "/nowhere"), Game() + "/assets");
}

TEST_F(GameFilesTest, NativesAreUnpackedOnceIntoTheVersionsFolderWithoutExcludedItems) {
    const std::string archive = folder_.Path() + "lwjgl-platform-natives-linux.jar";
    WriteZip(archive, {{"liblwjgl64.so", "native"}, {"META-INF/MANIFEST.MF", "manifest"}});
    LibraryFile natives;
    natives.fileName = "lwjgl-platform-natives-linux.jar";
    natives.localPath = archive;
    natives.native = true;
    // An exclusion ending in a slash covers everything below that folder, here the manifest.
    natives.extractExclude = {"META-INF/"};
    // Not marked as native, and plain.jar is never created. Unpacking succeeds only if such
    // libraries are skipped without being opened.
    LibraryFile plain;
    plain.localPath = folder_.Path() + "plain.jar";
    const std::string folder = NativesFolder(Game(), "1.12.2");
    std::string failure;
    ASSERT_TRUE(ExtractNatives({plain, natives}, folder, failure)) << failure;
    EXPECT_EQ(platform::ReadFile(folder + "/liblwjgl64.so"), "native");
    EXPECT_FALSE(platform::PathExists(folder + "/META-INF"));
    // Unchanged archives are not unpacked again; a changed one is.
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/liblwjgl64.so", "kept", 0644));
    // Unpacking again would restore "native", so the text "kept" shows that the second call left
    // the folder alone.
    ASSERT_TRUE(ExtractNatives({plain, natives}, folder, failure));
    EXPECT_EQ(platform::ReadFile(folder + "/liblwjgl64.so"), "kept");
    WriteZip(archive, {{"liblwjgl64.so", "newer native"}});
    ASSERT_TRUE(ExtractNatives({plain, natives}, folder, failure));
    EXPECT_EQ(platform::ReadFile(folder + "/liblwjgl64.so"), "newer native");
    // An archive that is no archive is told.
    ASSERT_TRUE(platform::WriteFileAtomic(archive, "<html>not a jar</html>", 0644));
    // The message has to name the archive, so that the player can tell which file is broken.
    EXPECT_FALSE(ExtractNatives({natives}, folder, failure));
    EXPECT_NE(failure.find("lwjgl-platform-natives-linux.jar"), std::string::npos) << failure;
}

// A natives jar of a few hundred KB can hold an item of any size: unpacking at launch stops
// at the same limit as everywhere else and leaves nothing behind.
TEST_F(GameFilesTest, NativesUnpackingStopsAtTheItemLimit) {
    const std::string archive = folder_.Path() + "bomb-natives-linux.jar";
    // One byte over the limit, the smallest item that must be refused. Zeros compress so well that
    // the archive itself stays small.
    WriteZip(archive, {{"libbomb.so", std::string(kMaxUnpackedItemBytes + 1, '\0')}});
    // Confirms the premise that the archive is below 1 MiB, so its own size gives no hint of what
    // it unpacks to.
    ASSERT_LT(platform::FileSize(archive).value_or(0), 1u << 20);
    LibraryFile natives;
    natives.fileName = "bomb-natives-linux.jar";
    natives.localPath = archive;
    natives.native = true;
    const std::string folder = NativesFolder(Game(), "1.12.2");
    std::string failure;
    EXPECT_FALSE(ExtractNatives({natives}, folder, failure));
    // The natives folder itself must be absent, not just the oversized item, so a later launch
    // does not find a half-filled one.
    EXPECT_FALSE(platform::PathExists(folder));
}

// A file Mojang names with its SHA-1 is taken only when it holds that: a missing file, an
// error page or a page sent as the file moves on to the next address.
TEST_F(GameFilesTest, PublishedFilesAreTakenOnlyWithTheirChecksum) {
    LoopbackServer server;
    const std::string content = R"({"id":"1.21.11"})";
    // Computed from the content, so the good copy is the only one on the server that can match.
    const std::string sha1 = TextSha1(content);
    server.Mirror().Write("good/v.json", content);
    server.Mirror().Write("page/v.json", "<html>hotspot login</html>");
    const std::string base = "http://" + server.HttpHost();
    const std::string local = Game() + "versions/1.21.11/1.21.11.json";
    // A single try, so moving on to the next address is tested without repeats of the same one.
    const RetryPolicy once{1, std::chrono::milliseconds(1)};
    // The addresses are tried in order: the first is missing, the second answers with a page that
    // has the wrong checksum, and the third holds the file. Only the last may end up in place.
    EXPECT_TRUE(FetchPublishedFile(local, {base + "/missing/v.json", base + "/page/v.json",
                                           base + "/good/v.json"},
                                   sha1, std::int64_t(content.size()), transfer_limits::kVersionFile,
                                   once));
    EXPECT_EQ(platform::ReadFile(local), content);
    EXPECT_EQ(server.GetCount("/good/v.json"), 1);
    // In place: nothing is fetched.
    EXPECT_TRUE(FetchPublishedFile(local, {base + "/good/v.json"}, sha1, -1,
                                   transfer_limits::kVersionFile, once));
    EXPECT_EQ(server.GetCount("/good/v.json"), 1);
    // No address holds it: the local file stays as it was, and no partial copy is left.
    ASSERT_TRUE(platform::WriteFileAtomic(local, "local", 0644));
    EXPECT_FALSE(FetchPublishedFile(local, {base + "/page/v.json"}, sha1, -1,
                                    transfer_limits::kVersionFile, once));
    EXPECT_EQ(platform::ReadFile(local), "local");
    // Comparing the whole listing catches a partial copy under any name.
    EXPECT_EQ(platform::ListFolder(Game() + "versions/1.21.11"), std::vector<std::string>{"1.21.11.json"});
    EXPECT_FALSE(FetchPublishedFile(local, {base + "/good/v.json"}, "", -1,
                                    transfer_limits::kVersionFile, once))
        << "nothing to check a copy against";
}

}  // namespace

