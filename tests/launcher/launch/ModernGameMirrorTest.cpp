#include "tests/support/ModernGameMirror.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <set>

#include "common/FileHash.h"
#include "launcher/net/DownloadSource.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

using ServedFile = ModernGameMirror::ServedFile;
using Kind = ModernGameMirror::Kind;

const std::vector<std::string> kVersions{ModernGameMirror::kModernVersion,
                                         ModernGameMirror::kClassicVersion};

// A parse error marks the test as failed but does not stop it; the caller goes on with whatever
// value the reader left.
Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// Every download entry a version file declares: the asset index, the client jar, the log
// configuration and each library's artifact and classifiers.
std::vector<Json::Value> Declared(const Json::Value& version) {
    // Reading a missing key of a const value gives null instead of adding the key, so a version
    // that lacks one of these three still yields an entry, one with no url, and cannot pass
    // unnoticed.
    std::vector<Json::Value> declared{version["assetIndex"], version["downloads"]["client"],
                                      version["logging"]["client"]["file"]};
    for (const Json::Value& library : version["libraries"]) {
        const Json::Value& downloads = library["downloads"];
        if (downloads.isMember("artifact")) {
            declared.push_back(downloads["artifact"]);
        }
        // No isMember check is needed here: without classifiers the const lookup gives null, which
        // has no member names. The artifact above does need one, or a null entry would be pushed.
        for (const std::string& classifier : downloads["classifiers"].getMemberNames()) {
            declared.push_back(downloads["classifiers"][classifier]);
        }
    }
    return declared;
}

// A library entry without what the mirror fills in (sha1, size, url of each download).
Json::Value WithoutDeclarations(Json::Value library) {
    // The library is taken by value, so the removals below change this copy and the caller's
    // document stays whole.
    Json::Value& downloads = library["downloads"];
    std::vector<Json::Value*> entries;
    if (downloads.isMember("artifact")) {
        entries.push_back(&downloads["artifact"]);
    }
    // On a value that is not const, operator[] adds a missing key as null. Without this check a
    // library without classifiers would gain an empty one and the comparison would no longer see
    // the difference.
    if (downloads.isMember("classifiers")) {
        for (const std::string& classifier : downloads["classifiers"].getMemberNames()) {
            entries.push_back(&downloads["classifiers"][classifier]);
        }
    }
    for (Json::Value* entry : entries) {
        // Only these three keys go; whatever else an entry holds, such as a path, still takes part
        // in the comparison.
        for (const char* key : {"sha1", "size", "url"}) {
            entry->removeMember(key);
        }
    }
    return library;
}

// The result points into the given array, which must outlive it. If a name is listed more than
// once the first entry wins; null means the name is absent.
const Json::Value* FirstNamed(const Json::Value& libraries, const std::string& name) {
    for (const Json::Value& library : libraries) {
        if (library["name"].asString() == name) {
            return &library;
        }
    }
    return nullptr;
}

// GoogleTest builds a new fixture object for each test, so files spoiled in one test are whole
// again in the next.
class ModernGameMirrorTest : public ::testing::Test {
protected:
    // The mirror is filled in its constructor, which can only report trouble through Error(); a
    // fatal failure here keeps the test body from running on a half-filled server.
    void SetUp() override { ASSERT_EQ(mirror_.Error(), ""); }

    // Takes a path that begins with a slash and cuts that slash off before joining:
    // "/official/a.jar" becomes "official/a.jar" below the server's folder.
    std::string OnDisk(const std::string& path) const {
        return server_.Mirror().Path() + path.substr(1);
    }
    // A file that cannot be read comes back as empty text, so a bare comparison of two copies
    // proves little; the tests also check a hash or a size.
    std::string Served(const std::string& path) const {
        return platform::ReadFile(OnDisk(path)).value_or("");
    }
    // The path on this server of an url of one of its sources.
    std::string PathOf(const std::string& url) const {
        const std::string origin = "http://" + server_.HttpHost();
        EXPECT_TRUE(url.starts_with(origin + "/")) << url;
        return url.substr(origin.size());
    }

    // The order of these two members matters: the mirror is built from the server and so must come
    // after it, and it is destroyed first.
    LoopbackServer server_;
    const ModernGameMirror mirror_{server_};
};

TEST_F(ModernGameMirrorTest, EveryFileIsServedInBothLayoutsWithItsSha1AndSize) {
    for (const std::string& id : kVersions) {
        SCOPED_TRACE(id);
        // A copy, because the files of other systems are appended to it below.
        std::vector<ServedFile> all = mirror_.Files(id);
        // Fatal, since front() on an empty list is undefined.
        ASSERT_GE(all.size(), 10U);
        EXPECT_EQ(all.front().kind, Kind::kVersionFile);
        ASSERT_FALSE(mirror_.OtherSystemsFiles(id).empty());
        // Begin and end come from two calls, which works only because OtherSystemsFiles returns a
        // reference to one stored list and not a fresh copy.
        all.insert(all.end(), mirror_.OtherSystemsFiles(id).begin(),
                   mirror_.OtherSystemsFiles(id).end());
        for (const ServedFile& file : all) {
            SCOPED_TRACE(file.official);
            EXPECT_TRUE(file.official.starts_with("/official/"));
            EXPECT_TRUE(file.bmclapi.starts_with("/bmclapi/")) << file.bmclapi;
            const std::string content = Served(file.official);
            EXPECT_EQ(content.size(), file.size);
            EXPECT_EQ(TextSha1(content), file.sha1);
            // The official content has just been checked against size and SHA-1, so equality is
            // enough to vouch for the second layout.
            EXPECT_EQ(Served(file.bmclapi), content);
        }
    }
    // An id the mirror does not serve gives an empty list. This one names the real version file
    // that the modern version is cut down from.
    EXPECT_TRUE(mirror_.Files("1.21.11").empty());
    EXPECT_TRUE(mirror_.OtherSystemsFiles("1.21.11").empty());
}

// The version list leads to the version files, and what they declare (url, sha1, size) is
// what the server holds, in Mojang's layout and where the launcher's mapping finds BMCLAPI's.
TEST_F(ModernGameMirrorTest, TheVersionFilesDeclareWhatIsServed) {
    const std::string listText = Served(ModernGameMirror::kManifestPath);
    EXPECT_EQ(Served(ModernGameMirror::kBmclapiManifestPath), listText);
    const Json::Value list = Parse(listText);
    EXPECT_EQ(list["latest"]["release"].asString(), ModernGameMirror::kModernVersion);
    ASSERT_EQ(list["versions"].size(), kVersions.size());
    const Endpoints endpoints = server_.MakeEndpoints();

    for (const Json::Value& entry : list["versions"]) {
        const std::string id = entry["id"].asString();
        SCOPED_TRACE(id);
        EXPECT_EQ(entry["type"].asString(), "release");
        const std::string versionText = Served(PathOf(entry["url"].asString()));
        EXPECT_EQ(TextSha1(versionText), entry["sha1"].asString());
        const Json::Value version = Parse(versionText);
        EXPECT_EQ(version["id"].asString(), id);
        EXPECT_EQ(version["mainClass"].asString(), "Main");
        // The two eras carry their game arguments under different keys, and a version file must
        // have exactly the one of its era.
        const bool modern = id == ModernGameMirror::kModernVersion;
        EXPECT_EQ(version.isMember("arguments"), modern);
        EXPECT_EQ(version.isMember("minecraftArguments"), !modern);

        // Cut down from the real file, never reshaped: the same keys, the same arguments and
        // rules, and each library as the real one apart from what is served here.
        const Json::Value real =
            Parse(ReadFixture(modern ? "versions/1.21.11.json" : "versions/1.12.2.json"));
        // Member names come back sorted, so the order of keys in the two files does not matter.
        EXPECT_EQ(version.getMemberNames(), real.getMemberNames());
        EXPECT_EQ(version[modern ? "arguments" : "minecraftArguments"],
                  real[modern ? "arguments" : "minecraftArguments"]);
        for (const Json::Value& library : version["libraries"]) {
            const Json::Value* original = FirstNamed(real["libraries"], library["name"].asString());
            // Fatal, because the next line dereferences the pointer.
            ASSERT_NE(original, nullptr) << library["name"].asString();
            EXPECT_EQ(WithoutDeclarations(library), WithoutDeclarations(*original))
                << library.toStyledString();
        }

        // Starts with the version file itself, which the mirror lists among its files but which no
        // download entry inside it names. A set, so a file declared twice counts once.
        std::set<std::string> declaredPaths{PathOf(entry["url"].asString())};
        for (const Json::Value& download : Declared(version)) {
            const std::string url = download["url"].asString();
            SCOPED_TRACE(url);
            const std::string content = Served(PathOf(url));
            EXPECT_EQ(TextSha1(content), download["sha1"].asString());
            EXPECT_EQ(content.size(), download["size"].asUInt64());
            const std::string twin = BmclapiUrl(url, endpoints);
            // An empty result means that the mapping knows no BMCLAPI address for the url, and
            // PathOf needs a full one.
            ASSERT_FALSE(twin.empty());
            EXPECT_EQ(Served(PathOf(twin)), content);
            declaredPaths.insert(PathOf(url));
        }
        const Json::Value index = Parse(Served(PathOf(version["assetIndex"]["url"].asString())));
        ASSERT_FALSE(index["objects"].empty());
        for (const std::string& name : index["objects"].getMemberNames()) {
            // Asset objects have no url of their own; the address follows from the hash, with its
            // first two digits as the folder: "ab12..." lies at "ab/ab12...".
            const std::string hash = index["objects"][name]["hash"].asString();
            const std::string url =
                endpoints.sources.resources + "/" + hash.substr(0, 2) + "/" + hash;
            EXPECT_EQ(TextSha1(Served(PathOf(url))), hash) << name;
            EXPECT_EQ(TextSha1(Served(PathOf(BmclapiUrl(url, endpoints)))), hash) << name;
            declaredPaths.insert(PathOf(url));
        }

        std::set<std::string> listed;
        for (const auto* files : {&mirror_.Files(id), &mirror_.OtherSystemsFiles(id)}) {
            for (const ServedFile& file : *files) {
                listed.insert(file.official);
            }
        }
        // Equality works both ways: a served file that nothing declares fails here, and so does a
        // declared file that the mirror does not list.
        EXPECT_EQ(listed, declaredPaths);
    }
}

TEST_F(ModernGameMirrorTest, TheSwitchesSpoilOneCopyOnly) {
    // The position depends on the order in which the mirror lists its files; the kind check below
    // stops the test if that order changes.
    const ServedFile& library = mirror_.Files(ModernGameMirror::kModernVersion).at(3);
    ASSERT_EQ(library.kind, Kind::kLibrary);
    mirror_.DropFromOfficial(library.official);
    EXPECT_FALSE(platform::PathExists(OnDisk(library.official)));
    EXPECT_EQ(TextSha1(Served(library.bmclapi)), library.sha1);

    const ServedFile& client = mirror_.Files(ModernGameMirror::kClassicVersion).at(1);
    ASSERT_EQ(client.kind, Kind::kClientJar);
    // The switch takes a path of either layout. The listed SHA-1 stays that of the intact file, so
    // it can still judge the untouched copy.
    mirror_.ReplaceWithHtml(client.bmclapi);
    EXPECT_TRUE(Served(client.bmclapi).starts_with("<!DOCTYPE html>"));
    EXPECT_EQ(TextSha1(Served(client.official)), client.sha1);
}

// The game checks each thing a version file asks the launcher for, and says which is missing.
TEST_F(ModernGameMirrorTest, TheGameSaysWhatItWasGiven) {
    const std::vector<ServedFile>& files = mirror_.Files(ModernGameMirror::kClassicVersion);
    std::string classPath;
    std::string logConfig;
    for (const ServedFile& file : files) {
        if (file.kind == Kind::kLibrary || file.kind == Kind::kClientJar) {
            classPath += (classPath.empty() ? "" : ":") + OnDisk(file.official);
        }
        logConfig = file.kind == Kind::kLogConfig ? OnDisk(file.official) : logConfig;
    }
    struct Case {
        const char* name;
        // Doubles as the name of the check in the game's output, so it must match the spelling
        // there.
        std::string missing;  // the check that fails; empty: none
    };
    for (const Case& test : std::vector<Case>{{"everything in place", ""},
                                              {"a class-path entry", "classpath"},
                                              {"the native library", "natives"},
                                              {"the asset index", "assets"},
                                              {"the log configuration", "logconfig"}}) {
        SCOPED_TRACE(test.name);
        const TempFolder game;
        const std::string natives = game.Path() + "natives/";
        // A library is written in both cases, so the natives folder exists either way; only its
        // name and content differ.
        game.Write(
            "natives/" + std::string(test.missing == "natives" ? "libother.so" : "liblwjgl64.so"),
            test.missing == "natives" ? "a real library" : ModernGameMirror::kNativeMark);
        if (test.missing != "assets") {
            game.Write("assets/indexes/1.12.json", "{}");
        }
        // A missing class-path entry is an extra jar that does not exist, not a real one left out,
        // so Main can still be loaded and report it. Paths are quoted in case they hold spaces.
        const std::string line =
            "java -Djava.library.path=\"" + natives + "\" -Dlog4j.configurationFile=\"" +
            (test.missing == "logconfig" ? game.Path() + "none.xml" : logConfig) + "\" -cp \"" +
            classPath + (test.missing == "classpath" ? ":" + game.Path() + "gone.jar" : "") +
            "\" Main --username Player --gameDir \"" + game.Path() + "\" --assetsDir \"" +
            game.Path() + "assets\" --assetIndex 1.12 --accessToken t";
        auto java = platform::Process::Start(line, game.Path());
        ASSERT_NE(java, nullptr);
        std::string output;
        std::string chunk;
        // Output is read to its end before Wait, because a child whose output nobody takes can
        // block and never exit.
        while (java->ReadOutput(chunk)) {
            output += chunk;
        }
        // The game exits with 0 even when a check fails; the verdict is only in the line it
        // prints.
        EXPECT_EQ(java->Wait(), 0) << output;
        std::string expected = ModernGameMirror::kChecksLine;
        // The full line says true throughout. For "natives" the text "natives=true" becomes
        // "natives=false" and the rest must stay true, so one missing thing may not upset another
        // check.
        if (!test.missing.empty()) {
            const std::string yes = test.missing + "=true";
            expected.replace(expected.find(yes), yes.size(), test.missing + "=false");
        }
        EXPECT_NE(output.find(expected), std::string::npos) << output;
    }
}

}  // namespace
