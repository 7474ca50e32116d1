/*
 * Runs the real mod tool as a child process against a catalogue on a loopback server and checks
 * its exit code, its messages and the files it leaves. The fixture gives each test a temporary
 * program folder, a server and a catalogue; tests then change the served files, the instance's
 * records or the server itself between runs. An instance has to be set up with init before the
 * other commands work on it. One test goes through the launcher's own ModTool functions, the
 * others mostly start the tool directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "common/FileHash.h"
#include "launcher/mods/ModTool.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModCatalogueFixture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The driver functions are given this whole name, while direct runs pass the plain "1.7.10".
// Installed mods are expected to report the plain form.
constexpr const char* kForgeVersion = "1.7.10-Forge10.13.4.1558-1.7.10";

// The real tool in a program folder of its own, as the launcher starts it, against the
// fixture catalogue on a loopback server.
class ZotTest : public ::testing::Test {
protected:
    // The tool is started through this link, so its program folder is the test's temporary one and
    // not the build tree. FilesBelow(program_) therefore lists "zot" too.
    void SetUp() override { fs::create_symlink(ZOT_PROGRAM, program_ + "zot"); }

    struct Run {
        std::string output;
        int exitCode = -1;
        // A refusal needs both a non-zero exit code and the word "badluck" in the output. A crash
        // without that word does not count, and neither does a tool that could not be started,
        // which leaves exitCode at -1 and the output empty.
        bool Failed() const {
            return exitCode != 0 && output.find("badluck") != std::string::npos;
        }
    };

    // Runs the tool with the arguments and waits for it.
    Run Zot(const std::vector<std::string>& args) const {
        Run run;
        const auto process = StartZot(args);
        if (process == nullptr) {
            return run;
        }
        std::string chunk;
        // The output is read to its end before Wait, so a long message cannot leave the tool stuck
        // on a full pipe while the test waits for its exit.
        while (process->ReadOutput(chunk)) {
            run.output += chunk;
        }
        run.exitCode = process->Wait();
        return run;
    }
    // Returns without waiting, for tests that act while the tool runs. Each argument is quoted on
    // its own, so one with a space stays whole. The result is null when the tool could not be
    // started.
    std::unique_ptr<platform::Process> StartZot(const std::vector<std::string>& args) const {
        std::string line = platform::QuoteArgument(program_ + "zot");
        for (const std::string& arg : args) {
            line += " " + platform::QuoteArgument(arg);
        }
        return platform::Process::Start(line, program_);
    }
    Run Init(const std::string& instance) const {
        return Zot({"init", instance, Url(), ModCatalogueFixture::kGameVersion});
    }

    // The address is taken from the current server_ at each call, so it changes when a test
    // replaces the server, and it must not be asked for while server_ is null.
    std::string Url() const { return ModCatalogueFixture::CatalogueUrl(server_->HttpHost()); }
    std::string InstanceFolder(const std::string& name) const {
        return program_ + "Instance/" + name + "/";
    }
    // Every file below the folder, relative to it, sorted.
    static std::vector<std::string> FilesBelow(const std::string& folder) {
        std::vector<std::string> files;
        // A missing folder counts as an empty one, so comparing with an empty list holds whether
        // or not the tool has created the folder.
        if (!fs::exists(folder)) {
            return files;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_directory()) {
                files.push_back(entry.path().lexically_relative(folder).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // The reference leads into the catalogue's own list, so a test that replaces catalogue_ has to
    // copy the mod first. An unknown id throws, which fails the test.
    const FixtureMod& Mod(const std::string& id) const {
        for (const FixtureMod& mod : catalogue_->Mods()) {
            if (mod.id == id) {
                return mod;
            }
        }
        throw std::logic_error("no fixture mod " + id);
    }
    // Gives the entry itself, for changing in place. The server goes on serving the old index
    // until WriteIndex is called.
    Json::Value& IndexMod(const std::string& id) {
        for (Json::Value& mod : catalogue_->Index()["mods"]) {
            if (mod["id"] == id) {
                return mod;
            }
        }
        throw std::logic_error("no fixture mod " + id);
    }

    // The order of these members matters: program_ is taken from folder_, and the catalogue is
    // written into the server's mirror folder. Destruction runs the other way, so the temporary
    // folder goes last.
    TempFolder folder_;
    const std::string program_ = folder_.Path();
    std::unique_ptr<LoopbackServer> server_ = std::make_unique<LoopbackServer>();
    std::unique_ptr<ModCatalogueFixture> catalogue_ =
        std::make_unique<ModCatalogueFixture>(server_->Mirror().Path());
};

TEST_F(ZotTest, InstallsListsAndRemovesModsOfAForgeInstanceThroughTheDriver) {
    // The game folder lies elsewhere; the tool and the launcher both find the instance
    // beside it.
    folder_.Write("VlCfg.ini", "[VlCfg]\nGamePath=" + program_ + "games/.minecraft/\n");
    const std::string instance = program_ + "games/Instance/Forge World/";
    const std::string name = "Forge World";

    ASSERT_TRUE(ModToolInit(name, kForgeVersion, Url(), program_));
    std::vector<InstalledMod> installed;
    ASSERT_TRUE(ModToolListInstalled(name, installed, program_));
    EXPECT_TRUE(installed.empty());

    std::vector<CatalogueMod> mods;
    ASSERT_TRUE(ModToolMatchList(name, kForgeVersion, mods, program_));
    ASSERT_EQ(mods.size(), 3u);
    // The matched mods are expected in catalogue order. Matching also fetches the icons, so each
    // icon file must already hold the fixture's picture.
    for (std::size_t i = 0; i < mods.size(); ++i) {
        const FixtureMod& expected = catalogue_->Mods()[i];
        EXPECT_EQ(mods[i].id, expected.id);
        EXPECT_FALSE(mods[i].IsInstalled());
        EXPECT_EQ(mods[i].authors, expected.authors);
        EXPECT_EQ(mods[i].modChn, expected.modChn);
        EXPECT_EQ(platform::ReadFile(ModIconFile(name, mods[i].icon, program_)),
                  SolidPng(39, expected.iconColour));
    }

    ASSERT_TRUE(ModToolInstall(name, "NotEnoughItems", program_));
    ASSERT_TRUE(ModToolInstall(name, "IronChests", program_));
    std::vector<std::string> expectedFiles;
    for (const std::string id : {"NotEnoughItems", "IronChests"}) {
        for (const FixtureMod::File& file : Mod(id).files) {
            EXPECT_EQ(platform::ReadFile(instance + "mods/" + file.name), file.content);
            expectedFiles.push_back(file.name);
        }
    }
    // The names were collected in install order, while FilesBelow sorts its result.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(FilesBelow(instance + "mods"), expectedFiles);

    ASSERT_TRUE(ModToolListInstalled(name, installed, program_));
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0].id, "NotEnoughItems");
    EXPECT_EQ(installed[0].mcVersion, "1.7.10");
    EXPECT_EQ(installed[0].authors, Mod("NotEnoughItems").authors);
    // A record has one entry for each file of the mod. "from" is the full download address, "to"
    // is relative to the instance folder, and the checksum is that of the file on disk.
    ASSERT_EQ(installed[0].installs.size(), 2u);
    const FixtureMod::File& nei = Mod("NotEnoughItems").files[0];
    EXPECT_EQ(installed[0].installs[0].from, Url() + "files/" + nei.name);
    EXPECT_EQ(installed[0].installs[0].to, "mods/" + nei.name);
    EXPECT_EQ(installed[0].installs[0].md5, FileMd5(instance + "mods/" + nei.name));

    ASSERT_TRUE(ModToolMatchList(name, kForgeVersion, mods, program_));
    // Entry 1 is Waila, which was not installed; the other two are the mods installed above.
    EXPECT_TRUE(mods[0].IsInstalled());
    EXPECT_FALSE(mods[1].IsInstalled());
    EXPECT_TRUE(mods[2].IsInstalled());
    // Installing again changes nothing.
    EXPECT_TRUE(ModToolInstall(name, "NotEnoughItems", program_));
    EXPECT_EQ(FilesBelow(instance + "mods"), expectedFiles);

    ASSERT_TRUE(ModToolUninstall(name, "NotEnoughItems", program_));
    EXPECT_EQ(FilesBelow(instance + "mods"),
              std::vector<std::string>{Mod("IronChests").files[0].name});
    ASSERT_TRUE(ModToolListInstalled(name, installed, program_));
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].id, "IronChests");
    // The record went with the first uninstall, so a second one has nothing to remove and is
    // refused.
    EXPECT_FALSE(ModToolUninstall(name, "NotEnoughItems", program_));
    // Nothing was placed in the program folder's own "Instance".
    EXPECT_FALSE(platform::PathExists(program_ + "Instance"));
}

TEST_F(ZotTest, RefusesCommandsItCannotCarryOut) {
    ASSERT_EQ(Init("w").exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Each reason is a part of the tool's Chinese message: usage, unusable instance name, not an
    // HTTP address, unusable game version, not initialised, no such mod, not installed. Asking for
    // 1.6.4 must name 1.7.10, the version that "w" was set up with.
    const std::vector<Case> cases = {
        {{}, "用法"},
        {{"list"}, "用法"},
        {{"remove", "w", "Waila"}, "用法"},
        {{"install", "w"}, "用法"},
        {{"init", "../outside", Url(), "1.7.10"}, "实例名不可用"},
        {{"init", "/tmp/abs", Url(), "1.7.10"}, "实例名不可用"},
        {{"init", "w", "file:///etc/", "1.7.10"}, "不是 HTTP 地址"},
        {{"init", "w", Url(), "../1.7.10"}, "游戏版本不可用"},
        {{"matchlist", "other", "1.7.10"}, "没有初始化"},
        {{"matchlist", "w", "1.6.4"}, "1.7.10"},
        {{"install", "w", "NoSuchMod"}, "没有 NoSuchMod"},
        {{"uninstall", "w", "Waila"}, "没有安装"},
    };
    for (const Case& c : cases) {
        const Run run = Zot(c.args);
        EXPECT_TRUE(run.Failed()) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
    EXPECT_EQ(FilesBelow(InstanceFolder("w") + "mods"), std::vector<std::string>{});
    EXPECT_FALSE(platform::PathExists(program_ + "outside"));
}

// A catalogue from the network names where files go; a hostile one must not reach beyond
// the instance's mods and .zot folders, for any form of path.
TEST_F(ZotTest, RefusesCatalogueNamesThatLeaveTheirFolder) {
    struct Case {
        std::string member;  // "name" of Waila's file, or "icon"
        std::string value;
    };
    // Some values climb out by parent steps: mods/1.7.10/../../evil.jar enters one folder and
    // leaves two, ending beside mods. Others are absolute. Backslashes and drive letters are
    // ordinary characters in a Linux file name, yet they are refused here as well, as are "./", an
    // empty name and an icon in a subfolder.
    const std::vector<Case> cases = {
        {"name", "../evil.jar"},
        {"name", "../../../evil.jar"},
        {"name", "1.7.10/../../evil.jar"},
        {"name", program_ + "evil.jar"},
        {"name", "..\\evil.jar"},
        {"name", "sub\\evil.jar"},
        {"name", "C:evil.jar"},
        {"name", "C:/evil.jar"},
        {"name", "./evil.jar"},
        {"name", ""},
        {"icon", "../evil.png"},
        {"icon", "../../../../evil.png"},
        {"icon", program_ + "evil.png"},
        {"icon", "..\\evil.png"},
        {"icon", "D:evil.png"},
        {"icon", "sub/evil.png"},
    };
    int number = 0;
    for (const Case& c : cases) {
        Json::Value& waila = IndexMod("Waila");
        // A copy, because waila refers to the entry inside the index. It is put back after the
        // runs, so each case has just one bad value.
        const Json::Value original = waila;
        if (c.member == "icon") {
            waila["extrainfo"]["icon"] = c.value;
        } else {
            waila["files"][0]["name"] = c.value;
        }
        catalogue_->WriteIndex();
        // A new instance for each case keeps files from an earlier case out of the result.
        const std::string name = "case" + std::to_string(++number);
        ASSERT_EQ(Init(name).exitCode, 0);
        // Both commands have finished, matchlist first, before the loop looks at either result.
        for (const Run& run : {Zot({"matchlist", name, "1.7.10"}), Zot({"install", name, "Waila"})}) {
            EXPECT_TRUE(run.Failed()) << c.value << run.output;
            EXPECT_NE(run.output.find("不安全"), std::string::npos) << run.output;
        }
        waila = original;
    }
    // Only the tool's own files were written: no mod file and no icon anywhere.
    for (const std::string& file : FilesBelow(program_)) {
        EXPECT_TRUE(file == "zot" || file.find("/.zot/source.json") != std::string::npos ||
                    file.find("/.zot/records.lock") != std::string::npos)
            << file;
    }
}

TEST_F(ZotTest, DiscardsDownloadsThatAreNotTheCataloguedFile) {
    // The server's path starts with a slash, which substr(1) drops below because the mirror folder
    // takes relative names.
    const std::string path = ModCatalogueFixture::FilePath(Mod("Waila").files[0].name);
    const std::string served = server_->Mirror().Path() + path.substr(1);
    const std::string content = Mod("Waila").files[0].content;
    std::string changed = content;
    // XOR with a non-zero value always changes the byte, and the length stays the same, so the
    // size alone cannot give this file away.
    changed[changed.size() / 2] ^= 0x55;
    // The first three bodies have a wrong byte, extra bytes and a missing byte. The 500 answer is
    // exactly as long as the real file, so a matching size must not be enough to accept it.
    const std::vector<std::function<void()>> cases = {
        [&] { server_->Mirror().Write(path.substr(1), changed); },
        [&] { server_->Mirror().Write(path.substr(1), content + "more"); },
        [&] { server_->Mirror().Write(path.substr(1), content.substr(0, content.size() - 1)); },
        [&] { server_->SendErrorStatus(path, 404, "<html>404 Not Found</html>"); },
        [&] { server_->SendErrorStatus(path, 500, std::string(content.size(), 'x')); },
        // A captive portal answers 200 with its own page.
        [&] { server_->SendErrorStatus(path, 200, "<html>please log in</html>"); },
        // A body that never ends stops at the catalogue's size.
        [&] { server_->SendEndless(path); },
    };
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"matchlist", "w", "1.7.10"}).exitCode, 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i]();
        const Run run = Zot({"install", "w", "Waila"});
        EXPECT_TRUE(run.Failed()) << i << run.output;
        EXPECT_EQ(FilesBelow(InstanceFolder("w") + "mods"), std::vector<std::string>{}) << i;
        // No partial file keeps what was wrong either.
        EXPECT_EQ(FilesBelow(InstanceFolder("w") + ".zot/.download"), std::vector<std::string>{})
            << i;
        // A case changes either the server's answer or the served file, so both are put back
        // before the next one.
        server_->Behave(path);
        server_->Mirror().Write(path.substr(1), content);
    }
    // With everything put back the same command succeeds, which shows that the failures came from
    // the altered downloads.
    EXPECT_EQ(Zot({"install", "w", "Waila"}).exitCode, 0);
    EXPECT_EQ(platform::ReadFile(InstanceFolder("w") + "mods/" + Mod("Waila").files[0].name),
              content);
}

TEST_F(ZotTest, UninstallRemovesOnlyWhatItRecorded) {
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"install", "w", "Waila"}).exitCode, 0);
    ASSERT_EQ(Zot({"install", "w", "IronChests"}).exitCode, 0);
    const std::string mods = InstanceFolder("w") + "mods/";
    const std::string waila = mods + Mod("Waila").files[0].name;
    // This replaces the installed file under the same name, so its checksum no longer matches the
    // record. Uninstall must then drop the record but leave the file.
    folder_.Write("Instance/w/mods/" + Mod("Waila").files[0].name, "the user's own build");
    folder_.Write("Instance/w/mods/Other.jar", "another mod of the user's");

    const Run run = Zot({"uninstall", "w", "Waila"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("badluck"), std::string::npos);
    EXPECT_EQ(platform::ReadFile(waila), "the user's own build");
    EXPECT_TRUE(platform::PathExists(mods + "Other.jar"));
    std::vector<InstalledMod> installed;
    ASSERT_TRUE(ParseInstalledMods(*platform::ReadFile(InstalledModsFile("w", program_)), installed));
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].id, "IronChests");

    // A hand-edited record that points outside mods deletes nothing.
    const std::string victim = folder_.Write("Instance/w/options.txt", "keep me");
    const std::string record = InstanceFolder("w") + ".zot/installed.json";
    std::string text = *platform::ReadFile(record);
    const std::string to = "mods/" + Mod("IronChests").files[0].name;
    // Each form leads to options.txt: through a parent step, through a subfolder and two parent
    // steps, by its absolute path, and with backslashes.
    for (const std::string& outside : std::vector<std::string>{"mods/../options.txt", "mods/1.7.10/../../options.txt",
                                      victim, "mods\\..\\options.txt"}) {
        std::string edited = text;
        edited.replace(edited.find(to), to.size(), outside);
        // The record also gets the victim's own checksum, so a checksum comparison would find a
        // match and only the check of the path can save the file. The searched text is 9
        // characters long, and the 32 after it are the hexadecimal MD5.
        edited.replace(edited.find("\"md5\" : \"") + 9, 32, FileMd5(victim));
        folder_.Write("Instance/w/.zot/installed.json", edited);
        EXPECT_TRUE(Zot({"uninstall", "w", "IronChests"}).Failed()) << outside;
        EXPECT_EQ(platform::ReadFile(victim), "keep me");
    }
    // A record that cannot be read is kept, not replaced by an empty one.
    folder_.Write("Instance/w/.zot/installed.json", text.substr(0, text.size() / 2));
    EXPECT_TRUE(Zot({"uninstall", "w", "IronChests"}).Failed());
    EXPECT_TRUE(Zot({"install", "w", "Waila"}).Failed());
    EXPECT_TRUE(Zot({"list", "w"}).Failed());
    EXPECT_EQ(*platform::ReadFile(record), text.substr(0, text.size() / 2));
    // So is one of the wrong shape: each command fails with its reason, none crashes.
    for (const std::string shape : {R"({"installmodlist":[1,"x",null]})", R"({"installmodlist":{"a":1}})", "[]"}) {
        folder_.Write("Instance/w/.zot/installed.json", shape);
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"uninstall", "w", "IronChests"}, {"install", "w", "Waila"}, {"list", "w"}}) {
            const Run shaped = Zot(command);
            // Exit code 0 is accepted too; what does not pass is a non-zero exit without
            // "badluck", as a crash would give.
            EXPECT_TRUE(shaped.Failed() || shaped.exitCode == 0)
                << shape << " " << command[0] << ": " << shaped.output;
        }
    }
}

// The first matchlist lets the tool see the old catalogue. After the second init there is no new
// matchlist, so an install that still relied on the earlier list would fetch the old build.
TEST_F(ZotTest, InstallTakesItsFilesFromTheCatalogueOfTheLastInit) {
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"matchlist", "w", "1.7.10"}).exitCode, 0);
    std::vector<FixtureMod> moved = catalogue_->Mods();
    // Entry 1 is Waila, as in the fixture's own list.
    moved[1].files[0].content = "a newer build";
    const LoopbackServer other;
    const ModCatalogueFixture otherCatalogue(other.Mirror().Path(), moved);
    ASSERT_EQ(Zot({"init", "w", ModCatalogueFixture::CatalogueUrl(other.HttpHost()), "1.7.10"})
                  .exitCode,
              0);
    const Run run = Zot({"install", "w", "Waila"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(platform::ReadFile(InstanceFolder("w") + "mods/" + moved[1].files[0].name),
              "a newer build");
}

TEST_F(ZotTest, AServerStoppedMidInstallLeavesNothingInModsAndTheNextInstallResumes) {
    // A copy, because catalogue_ is replaced further down while these files are still compared.
    const FixtureMod nei = Mod("NotEnoughItems");
    const std::string second = ModCatalogueFixture::FilePath(nei.files[1].name);
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"matchlist", "w", "1.7.10"}).exitCode, 0);
    // The server holds back the rest of the second file after 100 bytes, which keeps the install
    // unfinished until the server goes away.
    server_->Stall(second, 100);
    const auto process = StartZot({"install", "w", "NotEnoughItems"});
    ASSERT_NE(process, nullptr);
    // Without this wait the server could vanish before the download has begun, and there would be
    // nothing to resume.
    ASSERT_TRUE(server_->WaitForStalls(1));
    server_.reset();
    std::string output;
    std::string chunk;
    while (process->ReadOutput(chunk)) {
        output += chunk;
    }
    EXPECT_NE(process->Wait(), 0);
    EXPECT_NE(output.find("badluck"), std::string::npos);
    // A mod is placed as a whole: even a first file that arrived complete must not appear in mods
    // while the second is missing.
    EXPECT_EQ(FilesBelow(InstanceFolder("w") + "mods"), std::vector<std::string>{});
    EXPECT_EQ(Zot({"list", "w"}).exitCode, 0);
    std::vector<InstalledMod> installed;
    ASSERT_TRUE(ParseInstalledMods(*platform::ReadFile(InstalledModsFile("w", program_)), installed));
    EXPECT_TRUE(installed.empty());

    // The same catalogue on another server: the stalled file continues where it stopped.
    server_ = std::make_unique<LoopbackServer>();
    catalogue_ = std::make_unique<ModCatalogueFixture>(server_->Mirror().Path(),
                                                       std::vector<FixtureMod>{nei});
    // The new server has its own address, so the instance is pointed at it again. The partial
    // download has to survive this init.
    ASSERT_EQ(Init("w").exitCode, 0);
    const Run run = Zot({"install", "w", "NotEnoughItems"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The range starts at offset 100, so the 100 bytes received before the stop were kept and only
    // the rest was asked for.
    EXPECT_EQ(server_->LastRange(second), "bytes=100-");
    for (const FixtureMod::File& file : nei.files) {
        EXPECT_EQ(platform::ReadFile(InstanceFolder("w") + "mods/" + file.name), file.content);
    }
}

// Two runs on one instance at once take turns with its records: every install and every
// uninstall is recorded, whatever the order. A lost record is a matter of timing, so the
// pair runs several times.
TEST_F(ZotTest, RunsAtOnceOnOneInstanceLoseNoRecord) {
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"matchlist", "w", "1.7.10"}).exitCode, 0);
    // Both processes are started before either is read, so that their work can overlap. It yields
    // true only when both exit with 0.
    const auto together = [&](const std::string& verb) {
        auto first = StartZot({verb, "w", "Waila"});
        auto second = StartZot({verb, "w", "IronChests"});
        if (first == nullptr || second == nullptr) {
            return false;
        }
        std::string chunk;
        // The || reads the first process to its end and only then turns to the second. ReadOutput
        // is called again on the finished one at each turn, so it has to keep returning false.
        while (first->ReadOutput(chunk) || second->ReadOutput(chunk)) {
        }
        return first->Wait() == 0 && second->Wait() == 0;
    };
    // Each round installs both mods and removes them again, so the next one starts with an empty
    // mods folder.
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(together("install")) << round;
        // A missing record file reads as empty text, which fails the two searches below with the
        // round's number.
        const std::string records =
            platform::ReadFile(InstanceFolder("w") + ".zot/installed.json").value_or("");
        EXPECT_NE(records.find("\"Waila\""), std::string::npos) << round << records;
        EXPECT_NE(records.find("\"IronChests\""), std::string::npos) << round << records;
        ASSERT_TRUE(together("uninstall")) << round;
        EXPECT_EQ(FilesBelow(InstanceFolder("w") + "mods"), std::vector<std::string>{}) << round;
    }
}

// A mods folder on another file system (a link to another disk) takes its files like any
// other, and gives them back on uninstall.
TEST_F(ZotTest, InstallsIntoAModsFolderOnAnotherFileSystem) {
    const char* otherDisk = "/dev/shm";
    struct stat here {};
    struct stat there {};
    // A rename cannot move a file between file systems, and that is the situation tested here.
    // With equal device numbers the test would prove nothing, so it is skipped.
    if (::stat(program_.c_str(), &here) != 0 || ::stat(otherDisk, &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << otherDisk << " is on the same file system as the test folder";
    }
    // The process id keeps test runs at the same time apart. create_directory also returns false
    // for a folder that already exists, so a leftover one skips the test and is not reused.
    const std::string mods =
        std::string(otherDisk) + "/vorlane-zot-test-" + std::to_string(::getpid());
    std::error_code error;
    if (!fs::create_directory(mods, error)) {
        GTEST_SKIP() << "cannot write to " << otherDisk;
    }
    ASSERT_EQ(Init("w").exitCode, 0);
    ASSERT_EQ(Zot({"matchlist", "w", "1.7.10"}).exitCode, 0);
    // The link has to be made before the first install: init has created the instance folder by
    // then, and create_symlink throws if something named mods is already there.
    fs::create_symlink(mods, InstanceFolder("w") + "mods");
    const Run installed = Zot({"install", "w", "Waila"});
    EXPECT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_EQ(platform::ReadFile(mods + "/" + Mod("Waila").files[0].name),
              Mod("Waila").files[0].content);
    // The download folder must be empty here too, so a copy across file systems may not leave its
    // source behind.
    EXPECT_EQ(FilesBelow(InstanceFolder("w") + ".zot/.download"), std::vector<std::string>{});
    EXPECT_EQ(Zot({"uninstall", "w", "Waila"}).exitCode, 0);
    EXPECT_EQ(FilesBelow(mods), std::vector<std::string>{});
    // This folder lies outside the fixture's temporary one, so the test removes it itself.
    fs::remove_all(mods);
}

}  // namespace
