// Mojang's Java runtimes: reading its index and a runtime's file manifest, and the install a
// launch makes when no installed Java fits its version, from loopback servers.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/java/RuntimeInstall.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/HostOs.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/RuntimeMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

// The real runtime that one install test serves from the loopback server; that test fails early
// when it is not installed.
constexpr const char* kSystemJava17 = "/usr/lib/jvm/java-17-openjdk-amd64";

TEST(RuntimeIndexTest, FindsTheComponentPublishedForThisMachine) {
    const std::string index = ReadFixture("java/java-runtime-all-excerpt.json");
    struct Case {
        const char* platform;
        const char* component;
        const char* sha1;  // nullptr: none published
        const char* version;
    };
    // A row with nullptr expects no reference at all: the platform lacks that component, the
    // component is not in the index, or the platform is empty. The empty one matters because
    // RuntimePlatform returns it for machines that have no entry, and the lookup must then find
    // nothing.
    const Case cases[] = {
        {"linux", "java-runtime-delta", "06a3884df3d9d4072b9b6df541495d81878ad2de", "21.0.7"},
        {"linux", "jre-legacy", "c529f68a6febc042e71835a579f44d55a3717c46", "8u202"},
        {"linux-i386", "jre-legacy", "6df5ff7142797f409ec41e0b94124e677927f8e2", "8u202"},
        {"linux-i386", "java-runtime-delta", nullptr, ""},
        {"mac-os-arm64", "jre-legacy", nullptr, ""},
        {"gamecore", "java-runtime-alpha", nullptr, ""},
        {"linux", "java-runtime-omega", nullptr, ""},
        {"", "jre-legacy", nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto ref = FindRuntimeManifest(index, c.platform, c.component);
        if (c.sha1 == nullptr) {
            EXPECT_FALSE(ref) << c.platform << " " << c.component;
            continue;
        }
        // Fatal, since the lines below read through `ref`.
        ASSERT_TRUE(ref) << c.platform << " " << c.component;
        EXPECT_EQ(ref->sha1, c.sha1);
        EXPECT_EQ(ref->url, std::string("https://piston-meta.mojang.com/v1/packages/") + c.sha1 +
                                "/manifest.json");
        EXPECT_EQ(ref->versionName, c.version);
        EXPECT_GT(ref->size, 0);
    }
    // Each text breaks off at a deeper level: no JSON, a list at the top, a list for the platform,
    // an object where the component's list belongs, and a number as the address. The lookup has to
    // answer each with nothing instead of throwing on a wrong type.
    for (const char* broken : {"", "[]", "{\"linux\":[]}", "{\"linux\":{\"jre-legacy\":{}}}",
                               "{\"linux\":{\"jre-legacy\":[{\"manifest\":{\"url\":7}}]}}"}) {
        EXPECT_FALSE(FindRuntimeManifest(broken, "linux", "jre-legacy")) << broken;
    }

    const std::pair<HostOs, const char*> machines[] = {
        {HostOs::Linux(64), "linux"},
        {HostOs::Linux(32), "linux-i386"},
        {[] {
             // Starts from the 64-bit Linux host and changes only the architecture, so the empty
             // result shows that word size alone does not select "linux".
             HostOs arm = HostOs::Linux(64);
             arm.arch = "aarch64";
             return arm;
         }(),
         ""},
        {HostOs::Windows(64), ""},
    };
    for (const auto& [host, platform] : machines) {
        EXPECT_EQ(RuntimePlatform(host), platform) << host.name << " " << host.arch;
    }
}

TEST(RuntimeManifestTest, ReadsFilesFoldersAndLinksOfARealManifest) {
    std::string failure;
    const auto files =
        ParseRuntimeManifest(ReadFixture("java/jre-legacy-manifest-excerpt.json"), failure);
    ASSERT_TRUE(files) << failure;
    ASSERT_EQ(files->size(), 11u);
    // Indexed by path so the checks do not depend on the order of the entries. A path that is
    // absent would be added with default values by operator[] and then fail its comparison, and
    // the size check above has already fixed the number of entries.
    std::map<std::string, RuntimeFile> byPath;
    for (const RuntimeFile& file : *files) {
        byPath[file.path] = file;
    }
    EXPECT_EQ(byPath["bin"].kind, RuntimeFile::Kind::kDirectory);
    EXPECT_EQ(byPath["bin/ControlPanel"].kind, RuntimeFile::Kind::kLink);
    // The target is kept as written, relative to the link's own folder, so it means bin/jcontrol.
    EXPECT_EQ(byPath["bin/ControlPanel"].target, "jcontrol");
    const RuntimeFile& java = byPath["bin/java"];
    EXPECT_EQ(java.kind, RuntimeFile::Kind::kFile);
    EXPECT_TRUE(java.executable);
    // The raw download, not the lzma one.
    EXPECT_EQ(java.sha1, "3d20560fb5d1a49cb689c2226972e92e06d27ba6");
    EXPECT_EQ(java.size, 8464);
    EXPECT_EQ(java.url, "https://launcher.mojang.com/v1/objects/"
                        "3d20560fb5d1a49cb689c2226972e92e06d27ba6/java");
    EXPECT_FALSE(byPath["lib/amd64/jvm.cfg"].executable);
    EXPECT_EQ(byPath["LICENSE"].size, 40);
}

TEST(RuntimeManifestTest, AManifestThatCouldReachOutsideIsRefusedWhole) {
    const std::string real = ReadFixture("java/jre-legacy-manifest-excerpt.json");
    const std::string link = R"({"type":"link","target":"TARGET"})";
    // A complete file entry with digest, size and address, so that in the rows that use it the
    // path is the only thing to refuse.
    const std::string file = R"({"type":"file","executable":false,"downloads":{"raw":{"sha1":
        "3e86865deec0814c958bcf7fb87f790bccc0e8bd","size":40,"url":"https://x/LICENSE"}}})";
    // Puts one entry beside a "bin" folder. `path` goes into the JSON text unescaped, so a
    // backslash in it must already be doubled for JSON: four in the C++ literal, two in the text,
    // one in the path.
    const auto with = [&](const std::string& path, const std::string& entry) {
        return R"({"files":{")" + path + "\":" + entry + R"(,"bin":{"type":"directory"}}})";
    };
    const auto linkTo = [&](const std::string& target) {
        // Works on a copy, which leaves the template for the next call; 6 is the length of the
        // word TARGET.
        std::string entry = link;
        return entry.replace(entry.find("TARGET"), 6, target);
    };
    // Paths count from the runtime's folder and link targets from the folder of the link.
    // "bin/../../escape" enters bin, returns, then leaves. In the rows with two links, "u" lies in
    // a/b/c, so "../.." makes it the folder a; of the four ".." after it the first reaches the
    // runtime's folder and three go above. By name "k" sorts after "a/b/c/u" and "K" before it,
    // which gives both orders.
    const std::pair<std::string, const char*> cases[] = {
        {with("../escape", file), "a path with .."},
        {with("bin/../../escape", file), "a path that climbs out"},
        {with("/etc/escape", file), "an absolute path"},
        {with("bin\\\\java", file), "a backslash"},
        {with("bin/evil", linkTo("../../outside")), "a link that leaves the folder"},
        {with("bin/evil", linkTo("/etc/passwd")), "a link with an absolute target"},
        {with("evil", linkTo("..")), "a link to the folder's parent"},
        {with("evil", linkTo(".")), "a link to the folder itself"},
        {R"({"files":{"lib":{"type":"link","target":"bin"},"lib/x":)" + file + "}}",
         "an entry below a link"},
        // Each stays inside by its text; followed through "u" the second climbs three
        // folders above the runtime, whichever of the two is listed first.
        {R"({"files":{"a/b/c/u":{"type":"link","target":"../.."},
                      "k":{"type":"link","target":"a/b/c/u/../../../../SECRET"}}})",
         "a link that leaves through an earlier link"},
        {R"({"files":{"a/b/c/u":{"type":"link","target":"../.."},
                      "K":{"type":"link","target":"a/b/c/u/../../../../SECRET"}}})",
         "a link that leaves through a later link"},
        {with("bin/java", R"({"type":"file","downloads":{"raw":{"size":40,"url":"u"}}})"),
         "a file without a digest"},
        {with("bin/java", R"({"type":"device"})"), "an unknown type"},
        {with("bin/java", R"({"type":"file","downloads":{"raw":{"sha1":7}}})"), "a wrong type"},
        {"{\"files\":[]}", "no files object"},
        {"not json", "no JSON"},
    };
    for (const auto& [manifest, what] : cases) {
        // Declared anew for each row, so the text checked below was written by this refusal and
        // not by an earlier one.
        std::string failure;
        EXPECT_FALSE(ParseRuntimeManifest(manifest, failure)) << what;
        EXPECT_FALSE(failure.empty()) << what;
    }
    std::string failure;
    // One step up from bin is still the runtime's folder, so a ".." in a target is not refused as
    // such. The target need not be listed either: this manifest has no LICENSE entry.
    EXPECT_TRUE(ParseRuntimeManifest(with("bin/alias", linkTo("../LICENSE")), failure)) << failure;
    // Here "u" is the folder a, the ".." after it gives the runtime's folder, and the link ends at
    // bin/java inside it.
    EXPECT_TRUE(ParseRuntimeManifest(R"({"files":{"a/b/c/u":{"type":"link","target":"../.."},
        "k":{"type":"link","target":"a/b/c/u/../bin/java"}}})", failure)) << failure;
    // Links that point at each other lead to no file, inside or out.
    EXPECT_TRUE(ParseRuntimeManifest(
        R"({"files":{"a/u":{"type":"link","target":"v"},"a/v":{"type":"link","target":"u"}}})",
        failure)) << failure;
    EXPECT_TRUE(ParseRuntimeManifest(real, failure)) << failure;
}

// The links as they end up on disk decide: Finish follows each through the links placed
// with it, so a list of entries that never passed the manifest check cannot point outside
// either. The runtime's folder is "<root>/launcher/runtime/jre-legacy/", so
// "a/b/c/u/../../../../SECRET" through "a/b/c/u -> ../.." is "<root>/SECRET".
TEST(RuntimeFinishTest, LinksAreFollowedThroughEachOtherOnDisk) {
    const auto link = [](const char* path, const char* target) {
        RuntimeFile file;
        file.path = path;
        file.kind = RuntimeFile::Kind::kLink;
        file.target = target;
        return file;
    };
    // Harmless by itself, as it leads from a/b/c to a. Only a second link that passes through it
    // can climb out.
    const RuntimeFile climber = link("a/b/c/u", "../..");
    struct Case {
        const char* what;
        std::vector<RuntimeFile> links;
        bool installs;
    };
    // The first two rows hold the same links in opposite order. A check made while each link is
    // placed would see the second row's "k" before "u" exists and take its text at face value.
    const Case cases[] = {
        {"out through a link placed before it",
         {climber, link("k", "a/b/c/u/../../../../SECRET")}, false},
        {"out through a link placed after it",
         {link("k", "a/b/c/u/../../../../SECRET"), climber}, false},
        {"inside through a link", {climber, link("k", "a/b/c/u/../bin/java")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        // Lies exactly where the escaping link would lead, so an escape would reach a real file
        // and could be found by comparing files.
        const std::string decoy = root.Write("SECRET", "not the runtime's");
        RuntimeInstall install(root.Path() + "launcher/runtime/", "jre-legacy");
        const std::string java = "#!/bin/sh\necho java 8\n";
        // The java goes straight into the stage folder, in the place of a download, because Finish
        // works on what is already staged.
        ASSERT_TRUE(MakeDirectories(install.StageFolder() + "bin/java") &&
                    platform::WriteFileAtomic(install.StageFolder() + "bin/java", java));
        RuntimeFile javaFile;
        javaFile.path = "bin/java";
        // Digest and size are taken from the same text that was staged, so the entry describes the
        // file as it is and the links alone decide the result.
        javaFile.sha1 = TextSha1(java);
        javaFile.size = std::int64_t(java.size());
        RuntimeFile folder;
        // Listed as a folder of its own, since the climbing link is to be placed inside it.
        folder.path = "a/b/c";
        folder.kind = RuntimeFile::Kind::kDirectory;
        std::vector<RuntimeFile> files{folder, javaFile};
        files.insert(files.end(), c.links.begin(), c.links.end());

        std::string failure;
        EXPECT_EQ(install.Finish(files, failure), c.installs) << failure;
        // The final folder exists exactly when Finish succeeds, so a refused install leaves
        // nothing that a later search for runtimes could pick up.
        EXPECT_EQ(platform::PathExists(install.FinalFolder()), c.installs);
        if (c.installs) {
            // equivalent follows links on both sides, so this holds only if "k" leads through "u"
            // to the installed java itself.
            EXPECT_TRUE(std::filesystem::equivalent(install.FinalFolder() + "k",
                                                    install.JavaPath()));
        } else {
            // The failure names "k", the link that leaves, and not the one it passes through.
            EXPECT_NE(failure.find("链接指向运行环境之外: k"), std::string::npos) << failure;
            // A refused set of links takes the stage folder with it, unlike a failed download,
            // whose verified files stay for the next launch.
            EXPECT_FALSE(platform::PathExists(install.StageFolder()));
        }
        std::error_code error;
        // Looks through the whole tree and not just the runtime's folder, because a link could
        // have been left in either the stage or the final place. The error_code overloads keep a
        // link that leads nowhere from throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(root.Path(), error);
             !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            EXPECT_FALSE(it->is_symlink() && std::filesystem::equivalent(it->path(), decoy, error))
                << it->path();
        }
        EXPECT_EQ(platform::ReadFile(decoy).value_or(""), "not the runtime's");
    }
}

// A launch with automatic Java on a machine where no runtime fits the version: only the
// launcher's own runtime folder is looked at.
class RuntimeInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mirror is built with the fixture, before SetUp runs, so this is the first point
        // where its failure can stop a test.
        ASSERT_EQ(game_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
        // The settings go through a saved file because Launch hands over only the program folder,
        // not this object.
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetJavaPath(kAutomaticJava);
        settings.SetDownloadSource(DownloadSource::kOfficial);
        ASSERT_TRUE(settings.Save());
    }

    // With `fetchJava` false a launch that finds no fitting Java only offers the download; with
    // true it fetches the runtime. The host is fixed to 64-bit Linux, so the index is read for
    // "linux" whatever machine runs the test.
    LaunchOutcome Launch(bool fetchJava) {
        // Keeps messages and download counts to this launch alone, as tests launch more than once
        // and compare exact numbers.
        recorder_.Clear();
        LaunchSelection selection{"Survival", ModernGameMirror::kModernVersion, fetchJava};
        LaunchProcedure launch(recorder_, cancel_, selection, data_,
                               {program_.Path(), server_.MakeEndpoints(), HostOs::Linux(64),
                                RetryPolicy{1, std::chrono::milliseconds(1)},
                                {OwnRuntimeFolder(program_.Path())}});
        return launch.Run();
    }

    // A tiny runtime written by the test: its java prints what a runtime prints.
    void ServeTinyRuntime() {
        TempFolder& folder = tinyRuntime_;
        // Prints one line and exits whatever its arguments are, so a launch on this runtime ends
        // at once without running a game.
        const std::string java = folder.Write("bin/java", "#!/bin/sh\necho java 21\n");
        std::filesystem::permissions(java, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        // Names both version and architecture, the two facts for which a java would otherwise have
        // to be run.
        folder.Write("release", "JAVA_VERSION=\"21.0.7\"\nOS_ARCH=\"amd64\"\n");
        folder.Write("lib/modules", std::string(4096, 'm'));
        folder.Write("legal/java.base/LICENSE", "license");
        std::filesystem::create_directories(folder.Path() + "legal/java.xml");
        // The target counts from legal/java.xml, so it leads up one folder and into java.base,
        // inside the runtime. It gives the tests that use this runtime one valid link.
        std::filesystem::create_symlink("../java.base/LICENSE", folder.Path() + "legal/java.xml/LICENSE");
        // Comes last, when the files, the execute bit and the link are in place to be taken over
        // by the mirror.
        runtime_.AddFolder(folder.Path());
    }

    std::string Installed() const { return program_.Path() + "runtime/java-runtime-delta/"; }
    // Downloads gather here beside the final folder. The leading dot and the ".partial" ending
    // mark it as unfinished, the form of name that ListJava leaves out.
    std::string Stage() const { return program_.Path() + "runtime/.java-runtime-delta.partial/"; }

    // Has to stay the first member: members are built in the order they are declared, and both
    // mirrors below take a reference to the server.
    LoopbackServer server_;
    const ModernGameMirror game_{server_};
    RuntimeMirror runtime_{server_};
    TempFolder tinyRuntime_;
    TempFolder program_;
    LaunchRecorder recorder_;
    CancelFlag cancel_;
    LaunchData data_;
};

TEST_F(RuntimeInstallTest, AsksThenInstallsMojangsRuntimeAndTheGameRunsOnIt) {
    ASSERT_TRUE(platform::PathExists(std::string(kSystemJava17) + "/bin/java"))
        << "openjdk-17-jdk-headless is needed";
    // This machine's Java 17, served as Mojang serves the runtime the version names.
    runtime_.AddFolder(kSystemJava17, {"bin", "conf", "legal", "lib", "release"});
    // Published as 21.0.7 although the files are Java 17. The difference lets the checks below
    // tell the name in the index from what the runtime says of itself.
    runtime_.Publish("linux", "java-runtime-delta", "21.0.7");

    // The first launch has no leave to download, so it must stop at the offer.
    ASSERT_EQ(Launch(false), LaunchOutcome::kJavaDownloadOffered);
    EXPECT_EQ(recorder_.Shown(), (std::vector<std::string>{"offer java 21 java-runtime-delta",
                                                            "launch ended"}));
    // Not even an empty folder may be left behind by an offer.
    EXPECT_FALSE(platform::PathExists(program_.Path() + "runtime"));

    ASSERT_EQ(Launch(true), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    // The launch's whole count equals the runtime's files. Folders and links are made from the
    // manifest and are not downloads.
    EXPECT_EQ(recorder_.DownloadedFiles(), std::size_t(runtime_.FileCount()));
    EXPECT_NE(recorder_.Output().find(ModernGameMirror::kChecksLine), std::string::npos)
        << recorder_.Output();
    // The game reports the Java it really runs on, which is 17, while the log line below carries
    // the published 21.0.7.
    EXPECT_NE(recorder_.Output().find("java: 17."), std::string::npos) << recorder_.Output();
    EXPECT_NE(recorder_.Output().find("/runtime/java-runtime-delta"), std::string::npos)
        << recorder_.Output();
    const std::string log =
        platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog)
            .value_or("");
    // Compares the first line only, since the game's own output follows it in the same log.
    EXPECT_EQ(log.substr(0, log.find('\n')),
              "使用 Java 21.0.7 (" + Installed() + "bin/java) 启动游戏");
    EXPECT_FALSE(platform::PathExists(Stage()));
    // Goes by the manifest that was served, so each entry is checked on disk by its kind: a link
    // must still be a link and not a copy, and a file must have the digest of the raw download.
    for (const std::string& path : runtime_.Files().getMemberNames()) {
        const Json::Value& entry = runtime_.Files()[path];
        const std::string installed = Installed() + path;
        if (entry["type"] == "link") {
            EXPECT_TRUE(std::filesystem::is_symlink(installed)) << path;
        } else if (entry["type"] == "file") {
            EXPECT_EQ(FileSha1(installed), entry["downloads"]["raw"]["sha1"].asString()) << path;
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(installed)) << path;
        }
    }

    // Listed from now on, with what its release file says.
    std::vector<JavaCandidate> listed;
    ListJava(listed, {OwnRuntimeFolder(program_.Path())});
    ASSERT_EQ(listed.size(), 1u);
    // The release file decides, not the published name: it says 17, so the runtime is listed as
    // 17.
    EXPECT_EQ(listed[0].major, 17);
}

TEST_F(RuntimeInstallTest, AWrongFileInstallsNothingAndKeepsWhatWasVerified) {
    ServeTinyRuntime();
    runtime_.Publish("linux", "java-runtime-delta", "21.0.7");
    // The same length with other bytes, so the size still agrees and only the digest can give the
    // file away. It is swapped after Publish, which leaves the right digest in the manifest.
    runtime_.ReplaceServedFile("lib/modules", std::string(4096, 'x'));

    ASSERT_EQ(Launch(true), LaunchOutcome::kFilesStillMissing);
    ASSERT_EQ(recorder_.Messages().size(), 1u);
    EXPECT_NE(recorder_.Messages()[0].find("java-runtime-delta/lib/modules"), std::string::npos)
        << recorder_.Messages()[0];
    // The runtime appears under its final name only when complete, so one wrong file keeps the
    // whole folder from appearing.
    EXPECT_FALSE(platform::PathExists(Installed()));
    std::vector<JavaCandidate> listed;
    ListJava(listed, {OwnRuntimeFolder(program_.Path())});
    EXPECT_TRUE(listed.empty()) << "a half-installed runtime is never offered";

    // Once the server has the right file, only that one is fetched.
    runtime_.ReplaceServedFile("lib/modules", std::string(4096, 'm'));
    ASSERT_EQ(Launch(true), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    // The tiny runtime has four files. Three were verified in the first launch and kept in the
    // stage folder, so the second fetches lib/modules alone.
    EXPECT_EQ(recorder_.DownloadedFiles(), 1u);
    EXPECT_TRUE(platform::PathExists(Installed() + "bin/java"));
    EXPECT_EQ(std::filesystem::status(Installed() + "bin/java").permissions() &
                  std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    // The execute bit follows the manifest entry of each file: bin/java has it, and release must
    // not get it along the way.
    EXPECT_EQ(std::filesystem::status(Installed() + "release").permissions() &
                  std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
}

TEST_F(RuntimeInstallTest, HostileManifestsAndMissingRuntimesAreToldAndWriteNothingOutside) {
    struct Case {
        const char* what;
        std::function<void(RuntimeMirror&)> edit;
        const char* platform;
        const char* told;
    };
    const Case cases[] = {
        {"a link that leaves the runtime",
         [](RuntimeMirror& mirror) {
             mirror.Files()["lib/evil"]["type"] = "link";
             // From lib the four steps lead to the runtime's folder, the folder of runtimes, the
             // program folder and the one above it, so this would be "outside" next to the program
             // folder. The entry "../../outside" further down starts one level higher and climbs
             // two, which ends inside the program folder. The last two checks look in these two
             // places.
             mirror.Files()["lib/evil"]["target"] = "../../../../outside";
         },
         "linux", "链接指向运行环境之外"},
        {"links that leave the runtime through one another",
         [](RuntimeMirror& mirror) {
             mirror.Files()["a/b/c/u"]["type"] = "link";
             mirror.Files()["a/b/c/u"]["target"] = "../..";
             mirror.Files()["k"]["type"] = "link";
             // Reads as a path inside the runtime, and leaves it only when the link "u" is
             // followed on the way.
             mirror.Files()["k"]["target"] = "a/b/c/u/../../../../SECRET";
         },
         "linux", "链接指向运行环境之外"},
        {"a path with ..",
         [](RuntimeMirror& mirror) { mirror.Files()["../../outside"] = mirror.Files()["release"]; },
         "linux", "不安全的路径"},
        {"no runtime for this machine", [](RuntimeMirror&) {}, "linux-i386",
         "Mojang 没有为这台电脑 (linux) 提供 Java 21 (java-runtime-delta)"},
    };
    ServeTinyRuntime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits a copy, so one bad entry does not stay in the manifest for the next
        // case. The copy publishes through the same server.
        RuntimeMirror mirror = runtime_;
        c.edit(mirror);
        mirror.Publish(c.platform, "java-runtime-delta", "21.0.7");
        // Taken before the launch, since the server counts over the whole test; an equal number
        // afterwards means that this launch did not ask for the java.
        const int javaRequests = server_.GetCount(runtime_.ServedPath("bin/java"));
        // A refused manifest and an index without a fitting entry end alike, in kNoJava with one
        // message, before the game is started.
        ASSERT_EQ(Launch(true), LaunchOutcome::kNoJava);
        ASSERT_EQ(recorder_.Messages().size(), 1u);
        EXPECT_NE(recorder_.Messages()[0].find(c.told), std::string::npos)
            << recorder_.Messages()[0];
        EXPECT_EQ(server_.GetCount(runtime_.ServedPath("bin/java")), javaRequests)
            << "nothing of a refused runtime is fetched";
        EXPECT_FALSE(platform::PathExists(Installed()));
        EXPECT_FALSE(platform::PathExists(program_.Path() + "outside"));
        EXPECT_FALSE(platform::PathExists(program_.Path() + "../outside"));
    }
}

}  // namespace
