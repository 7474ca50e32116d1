/*
 * Runs the Forge and NeoForge installer code on installers built on the spot, with a loopback
 * server in place of the download hosts and a temporary folder as the game folder. The fixture
 * holds a working profile and version file as JSON; a test changes them or a copy, zips them,
 * installs, and then looks at both the result and the files on disk. Refused installs must give a
 * telling reason and leave no version file, since that file is what makes a version appear
 * installed. The last test needs no installer and checks how a Forge version file merges with its
 * parent.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <thread>

#include "common/CurlHandle.h"
#include "common/FileHash.h"
#include "launcher/launch/Libraries.h"
#include "launcher/loader/ForgeInstaller.h"
#include "launcher/loader/LoaderFiles.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/meta/VersionDescriptor.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyProcessorJar.h"
#include "tests/support/ZipWriter.h"

namespace {

// These must agree with each other: SetUp puts the game version into "minecraft" and
// "inheritsFrom" and the loader id into "version" and "id", and the refusal tests work by breaking
// one of those matches.
constexpr const char* kGame = "1.21.1";
constexpr const char* kLoaderId = "neoforge-21.1.77";
constexpr const char* kProcessor = "net.example:processor:1.0";
// The client step's output. It has a classifier after the third colon, and the profile's data
// names it in square brackets, which stand for the library's path under the game folder.
constexpr const char* kPatched = "net.neoforged:neoforge:21.1.77:client";
// Comes out of the installer itself, from its maven/ folder, and is never served by the loopback
// server.
constexpr const char* kCarried = "net.neoforged:fancymodloader:4.0.31";

// The same value gives the same text each time, which lets a test compare an installed version
// file with Write(version_) byte for byte.
std::string Write(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    return Json::writeString(writer, value);
}

// A NeoForge-style installer laid out like the real ones (install_profile.json with data,
// steps and libraries; version.json; data/ and maven/ items), whose one client step is the
// tiny processor: it copies the installer's /data/client.lzma to the patched client jar,
// which the profile checks by SHA-1. A server-only step that would fail is there too.
class ForgeInstallerTest : public ::testing::Test {
protected:
    // Leaves the fixture ready for an install that succeeds. The endpoints must be made before the
    // profile, because the processor's URL is built from them.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a processor jar that could
        // not be made is reported here and not as a puzzling install failure.
        ASSERT_EQ(processor_.Error(), "");
        endpoints_ = server_.MakeEndpoints();
        context_.gamePath = game_.Path() + "game";
        context_.endpoints = endpoints_;
        context_.source = DownloadSource::kOfficial;
        context_.javaPath = "java";
        // One try and a one-millisecond pause keep the tests that expect a failed download short.
        context_.retry.tries = 1;
        context_.retry.firstPause = std::chrono::milliseconds(1);
        const std::string processorPath = MavenPath(kProcessor);
        // Only the jar is put on the maven, without a ".sha1" beside it. The profile's own "sha1"
        // is therefore the one statement of its digest unless a test adds another.
        server_.Mirror().Write("official/neoforge-maven/" + processorPath, processor_.Jar());
        game_.Write("game/versions/1.21.1/1.21.1.json", "{\"id\": \"1.21.1\"}");
        game_.Write("game/versions/1.21.1/1.21.1.jar", "the game's client jar");

        profile_["spec"] = 1;
        profile_["profile"] = "NeoForge";
        profile_["version"] = kLoaderId;
        profile_["minecraft"] = kGame;
        profile_["json"] = "/version.json";
        // The data values come in three forms: square brackets hold a library name that becomes a
        // path, single quotes hold literal text, and a leading slash names an entry of the
        // installer. Steps refer to them by key, as in {PATCHED}.
        profile_["data"]["PATCHED"]["client"] = std::string("[") + kPatched + "]";
        profile_["data"]["PATCHED"]["server"] = "[net.neoforged:neoforge:21.1.77:server]";
        profile_["data"]["PATCHED_SHA"]["client"] = "'" + TextSha1(binpatch_) + "'";
        profile_["data"]["PATCHED_SHA"]["server"] = "''";
        profile_["data"]["BINPATCH"]["client"] = "/data/client.lzma";
        profile_["data"]["BINPATCH"]["server"] = "/data/server.lzma";
        // Running this step by mistake would show, because its mode makes it fail. It is appended
        // first, so the client step is processors[1], the index the tests below use.
        Json::Value serverStep;
        serverStep["sides"].append("server");
        serverStep["jar"] = kProcessor;
        serverStep["classpath"] = Json::Value(Json::arrayValue);
        for (const char* arg : {"--mode", "fail", "--output", "{ROOT}/server.txt"}) {
            serverStep["args"].append(arg);
        }
        profile_["processors"].append(serverStep);
        // Has no "sides", unlike the step above, and is expected to run for the client.
        Json::Value clientStep;
        clientStep["jar"] = kProcessor;
        clientStep["classpath"] = Json::Value(Json::arrayValue);
        // The order matters to other tests, which replace a value by its index: args[1] is the
        // input, args[3] the output and args[5] the mode.
        for (const char* arg : {"--input", "{BINPATCH}", "--output", "{PATCHED}", "--mode", "copy"}) {
            clientStep["args"].append(arg);
        }
        // Key and value are both placeholders: the file at {PATCHED} must have the SHA-1 in
        // {PATCHED_SHA}. That is the digest of binpatch_, because the step copies its input
        // unchanged.
        clientStep["outputs"]["{PATCHED}"] = "{PATCHED_SHA}";
        profile_["processors"].append(clientStep);
        Json::Value library;
        library["name"] = kProcessor;
        // A reference into library, so the four fields set through it are there when library is
        // appended below. Append copies the value, so changes made after it would be lost.
        Json::Value& artifact = library["downloads"]["artifact"];
        artifact["path"] = processorPath;
        artifact["url"] = endpoints_.sources.neoforgeMaven + "/" + processorPath;
        artifact["sha1"] = TextSha1(processor_.Jar());
        artifact["size"] = Json::Int64(processor_.Jar().size());
        profile_["libraries"].append(library);

        version_["id"] = kLoaderId;
        version_["inheritsFrom"] = kGame;
        version_["mainClass"] = "cpw.mods.bootstraplauncher.BootstrapLauncher";
        // Both entries have an empty URL, so neither can be downloaded: the first must be made by
        // the client step and the second taken from the installer. Their order matters too, as a
        // test below copies libraries[1], the carried one.
        for (const auto& [name, content] : {std::pair<std::string, std::string>{kPatched, binpatch_},
                                            {kCarried, carried_}}) {
            Json::Value produced;
            produced["name"] = name;
            produced["downloads"]["artifact"]["path"] = MavenPath(name);
            produced["downloads"]["artifact"]["url"] = "";
            produced["downloads"]["artifact"]["sha1"] = TextSha1(content);
            version_["libraries"].append(produced);
        }
    }

    // Writes to the same path each time, so a later call replaces the earlier installer. The path
    // lies in game_ even when a test has pointed context_.gamePath at another folder.
    std::string BuildInstaller(const std::string& profileText, const std::string& versionText) {
        const std::string path = game_.Path() + "installer.jar";
        WriteZip(path, {{"install_profile.json", profileText},
                        {"version.json", versionText},
                        {"data/client.lzma", binpatch_},
                        {"maven/" + MavenPath(kCarried), carried_},
                        {"big_logo.png", "png"}});
        return path;
    }
    // Takes profile_ and version_ as they are now, so a test must make its changes before calling
    // it.
    std::string BuildInstaller() { return BuildInstaller(Write(profile_), Write(version_)); }

    // Gives the installed version's id, or nothing with the reason in failure. Tests often compare
    // value_or(failure) with the expected id, so that a failed install prints its reason.
    std::optional<std::string> Install(const std::string& installer, std::string& failure) {
        return InstallFromForgeInstaller({LoaderKind::kNeoForge, kGame, "21.1.77"}, installer,
                                         context_, failure);
    }

    // Follows context_.gamePath as it is at the time of the call, so it stays right after a test
    // has moved to another game folder.
    std::string LibraryPath(const std::string& name) const {
        return context_.gamePath + "/libraries/" + MavenPath(name);
    }
    bool VersionFileWritten() const {
        return platform::PathExists(VersionDescriptorPath(context_.gamePath, kLoaderId));
    }
    // Nothing but the game folder and the installer may be in the test's folder.
    void ExpectNothingOutsideTheGameFolder() const {
        // Compares the whole listing, so the installer must have been built before this is called,
        // and a single stray file makes it fail.
        EXPECT_EQ(platform::ListFolder(game_.Path()),
                  (std::vector<std::string>{"game", "installer.jar"}));
    }

    TinyProcessorJar processor_;
    LoopbackServer server_;
    Endpoints endpoints_;
    TempFolder game_;
    LoaderInstallContext context_;
    Json::Value profile_;
    Json::Value version_;
    // Serves as both the step's input and its expected output, so its one SHA-1 can be stated in
    // the profile and in version.json alike.
    const std::string binpatch_ = "the patched client, as the installer carries its patch";
    const std::string carried_ = "a library the installer carries";
};

// The path that must work: the step's output and the carried library are in place, and the version
// file has exactly the text the installer holds.
TEST_F(ForgeInstallerTest, RunsTheClientStepsAndWritesTheVersionLast) {
    std::string failure;
    ASSERT_EQ(Install(BuildInstaller(), failure).value_or(failure), kLoaderId);
    EXPECT_EQ(platform::ReadFile(LibraryPath(kPatched)), binpatch_);
    EXPECT_EQ(platform::ReadFile(LibraryPath(kCarried)), carried_);
    EXPECT_EQ(platform::ReadFile(VersionDescriptorPath(context_.gamePath, kLoaderId)), Write(version_));
    // The server's step did not run, and the scratch folder is gone.
    EXPECT_FALSE(platform::PathExists(context_.gamePath + "/server.txt"));
    // An exact listing also catches a scratch folder left behind under versions/, which a check
    // for the new version alone would miss.
    EXPECT_EQ(platform::ListFolder(context_.gamePath + "/versions"),
              (std::vector<std::string>{"1.21.1", kLoaderId}));
    ExpectNothingOutsideTheGameFolder();
}

// Each case makes one change to a profile and version file that otherwise install, so the change
// is the only cause of the refusal. The expected reason shows that the right check refused it and
// not some other one.
TEST_F(ForgeInstallerTest, BrokenOrHostileInstallersAreRefusedAndNothingIsOffered) {
    struct Case {
        std::string what;
        // Gets the copies made for its own case, so it may change them freely.
        std::function<void(Json::Value& profile, Json::Value& version)> change;
        std::string reason;  // a part of the failure text
    };
    // processors[1] is the client step. In "fail" mode the step itself reports an error, while in
    // "garble" mode it is the check of its output that must refuse the install.
    const std::vector<Case> cases = {
        {"a step that fails",
         [](Json::Value& p, Json::Value&) { p["processors"][1]["args"][5] = "fail"; },
         "patch does not apply"},
        {"an output that does not match its SHA-1",
         [](Json::Value& p, Json::Value&) { p["processors"][1]["args"][5] = "garble"; }, "校验不符"},
        {"a library path that climbs",
         [](Json::Value& p, Json::Value&) {
             // Joined to the game's libraries folder this would climb two levels:
             // game/libraries/../../escape.jar is escape.jar beside the game folder.
             p["libraries"][0]["downloads"]["artifact"]["path"] = "../../escape.jar";
         },
         "无效"},
        {"a step argument outside the game folder",
         [](Json::Value& p, Json::Value&) { p["processors"][1]["args"][3] = "{ROOT}/../outside.jar"; },
         "游戏文件夹以外"},
        {"an absolute step argument",
         [](Json::Value& p, Json::Value&) { p["processors"][1]["args"][1] = "/etc/hostname"; },
         "游戏文件夹以外"},
        {"an output outside the game folder",
         [](Json::Value& p, Json::Value&) {
             // Replaces the whole object, so the path outside the game folder is the only output
             // left to check.
             p["processors"][1]["outputs"] = Json::Value(Json::objectValue);
             p["processors"][1]["outputs"]["/tmp/elsewhere.jar"] = "{PATCHED_SHA}";
         },
         "游戏文件夹以外"},
        {"a step jar nobody states a checksum for",
         [](Json::Value& p, Json::Value&) {
             // The jar can still be downloaded, but nothing states its digest any more: neither
             // the profile nor a ".sha1" on the server. The step must not run it.
             p["libraries"][0]["downloads"]["artifact"].removeMember("sha1");
         },
         "没有经过校验"},
        {"an unknown placeholder",
         [](Json::Value& p, Json::Value&) { p["processors"][1]["args"][1] = "{NOWHERE}"; }, "{NOWHERE}"},
        {"a version of another game version",
         [](Json::Value&, Json::Value& v) { v["inheritsFrom"] = "1.20.1"; }, "1.20.1"},
        {"an installer for another game version",
         [](Json::Value& p, Json::Value&) { p["minecraft"] = "1.20.1"; }, "1.20.1"},
        {"a data item the installer lacks",
         [](Json::Value& p, Json::Value&) { p["data"]["BINPATCH"]["client"] = "/data/missing.lzma"; },
         "/data/missing.lzma"},
        {"a library the installer neither carries nor makes",
         [](Json::Value&, Json::Value& v) {
             // Starts from the carried library's entry and so keeps its empty URL. With the new
             // name and path no maven/ entry and no step output matches it, which leaves nowhere
             // to get it from.
             Json::Value missing = v["libraries"][1];
             missing["name"] = "net.neoforged:missing:1.0";
             missing["downloads"]["artifact"]["path"] = "net/neoforged/missing/1.0/missing-1.0.jar";
             v["libraries"].append(missing);
         },
         "missing-1.0.jar"},
        {"a step list of the wrong type",
         [](Json::Value& p, Json::Value&) { p["processors"] = "none"; }, "类型错误"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that files left by one install cannot satisfy or spoil
        // the next.
        TempFolder game;
        context_.gamePath = game.Path() + "game";
        game.Write("game/versions/1.21.1/1.21.1.json", "{\"id\": \"1.21.1\"}");
        game.Write("game/versions/1.21.1/1.21.1.jar", "the game's client jar");
        Json::Value profile = profile_;
        Json::Value version = version_;
        c.change(profile, version);
        // Empty at the start of each case, so a reason found in it comes from this install.
        std::string failure;
        EXPECT_FALSE(Install(BuildInstaller(Write(profile), Write(version)), failure)) << c.what;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.what << ": " << failure;
        EXPECT_FALSE(VersionFileWritten()) << c.what;
        // Only the parent version may remain. This catches a half-made version or scratch folder
        // that the check for the version file does not see.
        EXPECT_EQ(platform::ListFolder(context_.gamePath + "/versions"),
                  std::vector<std::string>{"1.21.1"})
            << c.what;
        ExpectNothingOutsideTheGameFolder();
    }
}

// A step jar the profile does not pin runs only when the loader's own maven vouches for it
// over HTTPS with its ".sha1". One over plain HTTP, or from BMCLAPI, still checks the
// download, but comes from where the jar comes from and so lets no jar run.
TEST_F(ForgeInstallerTest, AnUnpinnedStepJarRunsOnlyWhenTheLoadersHttpsMavenVouchesForIt) {
    // Ties the certificate setting to the scope, so the test's CA file is not left set for later
    // tests however this one ends. It must come before the first install, which needs that CA for
    // the loopback's HTTPS address.
    struct TrustTestCa {
        explicit TrustTestCa(const std::string& caFile) { SetTrustedCertificates(caFile); }
        ~TrustTestCa() { SetTrustedCertificates(""); }
    } trust(server_.CaFile());
    const std::string path = MavenPath(kProcessor);
    const std::string sha1 = TextSha1(processor_.Jar());
    // BMCLAPI has the jar in all of the cases. What differs between them is where a ".sha1" can be
    // found and over which scheme.
    server_.Mirror().Write("bmclapi/maven/" + path, processor_.Jar());
    struct Case {
        const char* what;
        bool https;
        DownloadSource source;
        bool onLoaderMaven;  // a ".sha1" beside the jar on the loader's maven
        bool onBmclapi;      // and on BMCLAPI
        bool runs;
    };
    // With the automatic source a ".sha1" on both hosts lets the jar run, while one on BMCLAPI
    // alone does not. The last case has one on both as well, but the source chosen there is
    // BMCLAPI, and so the jar is refused.
    const Case cases[] = {
        {"the loader's maven over HTTPS", true, DownloadSource::kOfficial, true, false, true},
        {"automatic: the loader's maven first", true, DownloadSource::kAutomatic, true, true, true},
        {"the loader's maven over plain HTTP", false, DownloadSource::kOfficial, true, false, false},
        {"automatic: only BMCLAPI has a .sha1", true, DownloadSource::kAutomatic, false, true, false},
        {"BMCLAPI", true, DownloadSource::kBmclapi, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder game;
        context_.gamePath = game.Path() + "game";
        game.Write("game/versions/1.21.1/1.21.1.json", "{\"id\": \"1.21.1\"}");
        game.Write("game/versions/1.21.1/1.21.1.jar", "the game's client jar");
        context_.source = c.source;
        // Both addresses lead to the same loopback server and the same files, so the scheme is the
        // only thing that changes.
        context_.endpoints.sources.neoforgeMaven =
            (c.https ? "https://" + server_.HttpsHost() : "http://" + server_.HttpHost()) +
            "/official/neoforge-maven";
        for (const auto& [folder, served] : {std::pair{"official/neoforge-maven/", c.onLoaderMaven},
                                             std::pair{"bmclapi/maven/", c.onBmclapi}}) {
            const std::string sha1File = std::string(folder) + path + ".sha1";
            if (served) {
                // The digest is followed by two spaces and a file name, as sha1sum prints it, so
                // whoever reads the file must take the first field only.
                server_.Mirror().Write(sha1File, sha1 + "  processor-1.0.jar\n");
            } else {
                // The mirror is shared by all the cases. The second case writes both files, for
                // example, and the third would find BMCLAPI's still there if it were not removed.
                platform::RemoveAll(server_.Mirror().Path() + sha1File);
            }
        }
        Json::Value profile = profile_;
        Json::Value& artifact = profile["libraries"][0]["downloads"]["artifact"];
        // Without the pin the digest has to come from a ".sha1" file. The URL is set as well,
        // because SetUp built it from the earlier maven address.
        artifact.removeMember("sha1");
        artifact["url"] = context_.endpoints.sources.neoforgeMaven + "/" + path;

        std::string failure;
        const auto id = Install(BuildInstaller(Write(profile), Write(version_)), failure);
        if (c.runs) {
            EXPECT_EQ(id.value_or(failure), kLoaderId);
            EXPECT_EQ(platform::ReadFile(LibraryPath(kPatched)), binpatch_);
        } else {
            EXPECT_FALSE(id.has_value());
            EXPECT_NE(failure.find("没有经过校验"), std::string::npos) << failure;
            // The step's output is missing, which shows that the jar was not run at all, not
            // merely that the install was refused afterwards.
            EXPECT_FALSE(platform::PathExists(LibraryPath(kPatched)));
        }
        // Fetched and checked either way: only running it depends on where its digest came from.
        EXPECT_EQ(platform::ReadFile(LibraryPath(kProcessor)), processor_.Jar());
    }
}

// Covers files that cannot be read as an installer: not a ZIP, no profile, a profile cut short,
// one that is too large, and one whose version file is not in the archive.
TEST_F(ForgeInstallerTest, WhatIsNoInstallerIsTold) {
    const std::string installer = game_.Path() + "installer.jar";
    // Nine MiB of spaces, 9,437,184 bytes. Spaces are allowed between JSON tokens, so the profile
    // made with them is still valid JSON and only its size can make it unreadable.
    const std::string huge(9 * 1024 * 1024, ' ');
    // Each function writes the same installer path anew when called. The text beside it is what
    // the failure must contain, and three different faults of the profile share one.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"ZIP", [&] { game_.Write("installer.jar", "<html>a captive portal's page</html>"); }},
        {"install_profile.json", [&] { WriteZip(installer, {{"version.json", "{}"}}); }},
        {"install_profile.json", [&] { WriteZip(installer, {{"install_profile.json", "{\"spec\": 1,"}}); }},
        {"install_profile.json",
         [&] { WriteZip(installer, {{"install_profile.json", "{\"spec\": 1" + huge + "}"}}); }},
        {"版本文件", [&] { WriteZip(installer, {{"install_profile.json", "{\"json\": \"/version.json\"}"}}); }},
    };
    for (const auto& [reason, make] : cases) {
        make();
        std::string failure;
        EXPECT_FALSE(Install(installer, failure).has_value()) << reason;
        EXPECT_NE(failure.find(reason), std::string::npos) << failure;
        EXPECT_FALSE(VersionFileWritten());
    }
}

// Two installs of the same installer: the first must be ended by the time limit, the second by the
// cancel flag.
TEST_F(ForgeInstallerTest, AStepThatHangsIsStoppedByTheTimeLimitOrACancel) {
    // Has to come before BuildInstaller, which writes the profile as it stands at that moment.
    profile_["processors"][1]["args"][5] = "hang";
    const std::string installer = BuildInstaller();
    context_.processorTimeLimit = std::chrono::seconds(2);
    std::string failure;
    EXPECT_FALSE(Install(installer, failure).has_value());
    EXPECT_NE(failure.find("超时"), std::string::npos) << failure;
    EXPECT_FALSE(VersionFileWritten());
    // The second half relies on this too: there the output file is the sign that the step has
    // started, and one left over would set off the cancel too early.
    EXPECT_FALSE(platform::PathExists(LibraryPath(kPatched)));

    // A cancel once the step has started (it says so in its output file).
    context_.processorTimeLimit = std::chrono::minutes(10);
    // The limit is now ten minutes, so only the cancel can end this install soon. The flag is a
    // local that context_ points to, so it must outlive the Install call.
    std::atomic<int> cancel{0};
    context_.cancel = &cancel;
    std::atomic<bool> finished{false};
    // Looks for the step's output every 10 ms and then sets the flag. It also stops once finished
    // is set, so an install that ends before its step starts does not leave join waiting for ever.
    std::thread canceller([&] {
        while (!finished && !platform::PathExists(LibraryPath(kPatched))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cancel = 1;
    });
    EXPECT_FALSE(Install(installer, failure).has_value());
    // Must be set before the join, as it may be the only thing that ends the thread's loop.
    finished = true;
    canceller.join();
    // The whole text is compared, so a cancel can be told from a failure or a timeout by its
    // message.
    EXPECT_EQ(failure, kLoaderInstallCancelled);
    EXPECT_FALSE(VersionFileWritten());
}

// Forge for 1.7.10: the installer carries the universal jar and the version file; the
// other libraries come from Mojang's and Forge's repositories.
TEST_F(ForgeInstallerTest, InstallsAnOldForgeFromItsUniversalJar) {
    // Uses a profile from the fixtures in place of profile_, and calls the installer function
    // directly because Install is bound to the NeoForge version.
    Json::Value profile =
        json_fields::Parse(ReadFixture("loader/forge-1.7.10-10.13.4.1614-install_profile.json")).value();
    for (const char* name : {"net.minecraft:launchwrapper:1.12", "org.ow2.asm:asm-all:5.0.3"}) {
        server_.Mirror().Write("official/libraries/" + MavenPath(name), std::string("jar of ") + name);
    }
    const std::string installer = game_.Path() + "installer.jar";
    // The universal jar lies at the top of the archive under a name ending in "-universal.jar",
    // yet must end up at the library path made from its Maven name, as checked below.
    WriteZip(installer, {{"install_profile.json", Write(profile)},
                         {"forge-1.7.10-10.13.4.1614-1.7.10-universal.jar", "the universal jar"}});
    std::string failure;
    const auto id = InstallFromForgeInstaller(
        {LoaderKind::kForge, "1.7.10", "1.7.10-10.13.4.1614-1.7.10"}, installer, context_, failure);
    ASSERT_EQ(id.value_or(failure), "1.7.10-Forge10.13.4.1614-1.7.10");
    EXPECT_EQ(platform::ReadFile(LibraryPath("net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10")),
              "the universal jar");
    EXPECT_TRUE(platform::PathExists(LibraryPath("net.minecraft:launchwrapper:1.12")));
    VersionDescriptor written;
    // Read back through the parser, so the file must be a usable version descriptor and not merely
    // exist.
    ASSERT_TRUE(ParseVersionDescriptor(
        platform::ReadFile(VersionDescriptorPath(context_.gamePath, *id)).value_or(""), written));
    EXPECT_EQ(written.mainClass, "net.minecraft.launchwrapper.Launch");
    EXPECT_EQ(written.inheritsFrom, "1.7.10");
    // The universal jar was not looked for on the maven, where it has another name.
    EXPECT_EQ(server_.GetCount("/official/forge-maven/net/minecraftforge/forge/1.7.10-10.13.4.1614-1.7.10/"
                               "forge-1.7.10-10.13.4.1614-1.7.10.jar"),
              0);
}

// Forge for 1.12.2's real version file over the real 1.12.2: the loader's libraries come
// first, its arguments and main class replace the game's, and the game's jar stays the
// client jar.
TEST(ForgeVersionFileTest, MergesWithItsParent) {
    TempFolder game;
    game.Write("versions/1.12.2/1.12.2.json", ReadFixture("versions/1.12.2.json"));
    game.Write("versions/1.12.2-forge-14.23.5.2860/1.12.2-forge-14.23.5.2860.json",
               ReadFixture("loader/forge-1.12.2-14.23.5.2860-version.json"));
    VersionDescriptor merged;
    std::string failure;
    // Only the child's id is given; its parent is found in the same versions folder, so both files
    // must be written first.
    ASSERT_TRUE(LoadVersionDescriptor(game.Path(), "1.12.2-forge-14.23.5.2860", merged, &failure))
        << failure;
    EXPECT_EQ(merged.mainClass, "net.minecraft.launchwrapper.Launch");
    EXPECT_NE(merged.minecraftArguments.find("--tweakClass net.minecraftforge.fml.common.launcher.FMLTweaker"),
              std::string::npos);
    // Fatal, because libraries[0] is read next and would be out of range in an empty list.
    ASSERT_GE(merged.libraries.size(), 4u);
    EXPECT_EQ(merged.libraries[0].name, "net.minecraftforge:forge:1.12.2-14.23.5.2860");
    EXPECT_EQ(merged.AssetIndexName(), "1.12");
    EXPECT_EQ(merged.jar, "1.12.2");
    const std::string classPath = ClassPathList(merged, "/g", HostOs::Linux(64));
    // A search backwards from position 0 can match only there, so a result of 0 means the class
    // path starts with this text. The host is fixed as Linux, which makes the separator a colon on
    // whatever system the test runs.
    EXPECT_EQ(classPath.rfind("/g/libraries/net/minecraftforge/forge/1.12.2-14.23.5.2860/"
                              "forge-1.12.2-14.23.5.2860.jar:",
                              0),
              0u)
        << classPath;
    // The leading colon shows that the game's jar is an entry of its own, and the last one.
    EXPECT_TRUE(classPath.ends_with(":/g/versions/1.12.2/1.12.2.jar")) << classPath;
}

}  // namespace
