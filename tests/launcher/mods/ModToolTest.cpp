/*
 * Runs the mod tool functions against a shell script that takes the tool's place in a temporary
 * program folder. The script records its folder and arguments and plays back a prepared output and
 * exit code, so a test sets the reply, calls a function and then reads what the script noted. An
 * empty record is the proof that a call was refused before any process started. The later tests
 * add version, settings and info files to the same folder to check which paths and game versions
 * the functions derive.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "launcher/mods/ModTool.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// A program folder with a stand-in for the tool: it writes the folder it runs in and its
// arguments, one a line, to "ran.txt", prints "reply.txt" and ends with the code in
// "code.txt".
class ModToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script names its files without a folder, so they land in the directory it was
        // started in; run from elsewhere, it would leave no ran.txt where Ran() looks. The quoted
        // "$@" keeps an argument with spaces on one line. Without a code.txt it ends with 0, so
        // tests that never call Reply see a successful run.
        const std::string tool = folder_.Write("zot",
                                               "#!/bin/sh\n"
                                               "{ pwd; printf '%s\\n' \"$@\"; } > ran.txt\n"
                                               "cat reply.txt 2>/dev/null\n"
                                               "exit $(cat code.txt 2>/dev/null || echo 0)\n");
        ::chmod(tool.c_str(), 0755);
    }

    void Reply(const std::string& output, int code = 0) const {
        folder_.Write("reply.txt", output);
        folder_.Write("code.txt", std::to_string(code));
    }
    // The lines the tool wrote, or nothing when it did not run.
    std::string Ran() const {
        const std::string path = program_ + "ran.txt";
        std::string ran = platform::ReadFile(path).value_or("");
        // Removing the record makes each call report only runs since the previous one; otherwise a
        // refused call would seem to have run the tool.
        platform::RemoveAll(path);
        return ran;
    }

    TempFolder folder_;
    // Refers into folder_, so folder_ has to be declared first. The path ends with a separator,
    // which pwd does not print, hence the shortened copy in folderLine_.
    const std::string& program_ = folder_.Path();
    const std::string folderLine_ = program_.substr(0, program_.size() - 1) + "\n";
};

TEST_F(ModToolTest, PassesVerbAndArgumentsAsWordsInTheProgramFolder) {
    std::vector<CatalogueMod> catalogue;
    std::vector<InstalledMod> installed;
    struct Case {
        std::function<bool()> run;
        std::string arguments;
    };
    const std::vector<Case> cases = {
        {[&] { return ModToolInit("My World", "1.7.10-Forge10.13.4.1558-1.7.10", "http://h/allmod/", program_); },
         "init\nMy World\nhttp://h/allmod/\n1.7.10\n"},
        {[&] { return ModToolInstall("My World", "Mod; rm -rf $HOME", program_); },
         "install\nMy World\nMod; rm -rf $HOME\n"},
        {[&] { return ModToolUninstall("w", "NEI", program_); }, "uninstall\nw\nNEI\n"},
        {[&] { return ModToolList("w", program_); }, "list\nw\n"},
        {[&] { return ModToolMatchList("w", "1.6.4-Forge9", catalogue, program_); },
         "matchlist\nw\n1.6.4\n"},
        {[&] { return ModToolListInstalled("w", installed, program_); }, "list\nw\n"},
    };
    for (const Case& c : cases) {
        // The result is ignored on purpose: the list calls find no info file here and cannot
        // succeed, yet the arguments they passed are still recorded.
        c.run();
        EXPECT_EQ(Ran(), folderLine_ + c.arguments);
    }
}

TEST_F(ModToolTest, SucceedsOnlyWithoutBadluckAndWithExitCodeZero) {
    struct Case {
        std::string output;
        int code;
        bool ok;
    };
    // The word counts anywhere in the output and in this exact case, even with exit code 0. A
    // nonzero code fails the call even when nothing was printed; 139 is what a shell reports for a
    // segmentation fault, 128 + 11.
    const std::vector<Case> cases = {
        {"", 0, true},
        {"installed 1 file\n", 0, true},
        {"badluck: no such mod\n", 1, false},
        {"downloading... badluck", 0, false},
        {"Badluck is not the word\n", 0, true},
        // A tool that crashed printed nothing of the sort.
        {"", 139, false},
    };
    for (const Case& c : cases) {
        Reply(c.output, c.code);
        EXPECT_EQ(ModToolInstall("w", "NEI", program_), c.ok) << c.output << c.code;
        // Shows that a false result came from the tool's reply and not from a refusal before the
        // start.
        EXPECT_FALSE(Ran().empty());
    }
}

TEST_F(ModToolTest, RefusesWithoutRunningTheTool) {
    std::vector<CatalogueMod> catalogue;
    std::vector<InstalledMod> installed;
    const std::string longName(250, 'n');
    // Game versions count only with a loader the tool knows, so a plain version and a LiteLoader
    // one are turned down. The name of repeated 世界 exceeds the limit only when counted in UTF-8
    // bytes, three to a character.
    const std::vector<std::function<bool()>> cases = {
        [&] { return ModToolInit("w", "1.7.10", "http://h/", program_); },
        [&] { return ModToolMatchList("w", "1.7.10-LiteLoader", catalogue, program_); },
        [&] { return ModToolInit("", "1.7.10-Forge", "http://h/", program_); },
        [&] { return ModToolInstall("w", "", program_); },
        [&] { return ModToolUninstall("", "NEI", program_); },
        [&] { return ModToolList("", program_); },
        [&] { return ModToolListInstalled("", installed, program_); },
        // A quote or a trailing backslash would change where the arguments end.
        [&] { return ModToolInstall("w", "NEI\" \"other", program_); },
        [&] { return ModToolInstall("w\\", "NEI", program_); },
        // " install" and the quotes take 14 bytes; 246 of the name make 260.
        [&] { return ModToolInstall(longName.substr(0, 245), "x", program_); },
        [&] { return ModToolInstall("世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界"
                                    "世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界世界"
                                    "世界世界世界世界世界世界世界世界世界世界世界世界世界世界",
                                    "x", program_); },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(cases[i]()) << i;
        EXPECT_EQ(Ran(), "") << i;
    }
    // At the limit the tool runs.
    EXPECT_TRUE(ModToolInstall(longName.substr(0, 244), "x", program_));
    EXPECT_FALSE(Ran().empty());
}

TEST_F(ModToolTest, AMissingToolFails) {
    platform::RemoveAll(program_ + "zot");
    std::string output;
    // RunAndCapture takes the arguments as one text, with the leading space and the quotes already
    // in place.
    EXPECT_FALSE(RunAndCapture(program_ + "zot", " list \"w\"", program_, output));
    EXPECT_FALSE(ModToolList("w", program_));
}

TEST_F(ModToolTest, ReadsTheInfoFilesBelowTheInstanceOfTheSettingsGameFolder) {
    // The game folder lies elsewhere: instances are beside it, not in the program folder.
    folder_.Write("VlCfg.ini", "[VlCfg]\nGamePath=" + program_ + "games/.minecraft/\n");
    const std::string info = program_ + "games/Instance/w/.zot/.info/";
    EXPECT_EQ(ModCatalogueFile("w", program_), info + "Matchmod.info");
    EXPECT_EQ(InstalledModsFile("w", program_), info + "InstalledMod.info");

    // The tool succeeds throughout this part, since no reply is set; the outcome depends on the
    // info file alone, first absent, then empty, then readable.
    std::vector<InstalledMod> installed(1);
    installed[0].id = "earlier";
    // A list run that left no file is a failure.
    EXPECT_FALSE(ModToolListInstalled("w", installed, program_));
    folder_.Write("games/Instance/w/.zot/.info/InstalledMod.info", "");
    EXPECT_FALSE(ModToolListInstalled("w", installed, program_));
    folder_.Write("games/Instance/w/.zot/.info/InstalledMod.info",
                  R"({"installmodlist": [{"mod": {"id": "NEI"}}]})");
    ASSERT_TRUE(ModToolListInstalled("w", installed, program_));
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].id, "NEI");

    std::vector<CatalogueMod> catalogue;
    folder_.Write("games/Instance/w/.zot/.info/Matchmod.info",
                  R"({"allmodlist": [{"id": "NEI", "installed": "true"}, {"id": "Waila"}]})");
    ASSERT_TRUE(ModToolMatchList("w", "1.7.10-Forge", catalogue, program_));
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_TRUE(catalogue[0].IsInstalled());
    // A run that failed reads nothing.
    Reply("badluck\n", 1);
    EXPECT_FALSE(ModToolMatchList("w", "1.7.10-Forge", catalogue, program_));
    EXPECT_EQ(catalogue.size(), 2u);
}

// Every loader's instance takes mods: the game version is the one its version file
// inherits from (in the default game folder here).
TEST_F(ModToolTest, EveryLoadersInstanceTakesModsForItsGameVersion) {
    // The version file must lie in a folder of its own name. The other names below have no version
    // file: the Forge one still yields its version from the name itself, the NeoForge one yields
    // nothing.
    const std::string fabric = "fabric-loader-0.19.3-1.21.11";
    folder_.Write(".minecraft/versions/" + fabric + "/" + fabric + ".json",
                  ReadFixture("versions/" + fabric + ".json"));
    EXPECT_EQ(ModdedGameVersion(fabric, program_), "1.21.11");
    EXPECT_EQ(ModdedGameVersion("1.7.10-Forge10.13.4.1558-1.7.10", program_), "1.7.10");
    EXPECT_EQ(ModdedGameVersion("neoforge-21.1.77", program_), "");
    EXPECT_EQ(ModdedGameVersion("1.21.11", program_), "");
    std::vector<CatalogueMod> catalogue;
    ModToolInit("w", fabric, "http://h/allmod/", program_);
    EXPECT_EQ(Ran(), folderLine_ + "init\nw\nhttp://h/allmod/\n1.21.11\n");
    ModToolMatchList("w", fabric, catalogue, program_);
    EXPECT_EQ(Ran(), folderLine_ + "matchlist\nw\n1.21.11\n");
}

TEST_F(ModToolTest, GameVersionAndIconFiles) {
    EXPECT_EQ(ModGameVersion("1.7.10-Forge10.13.4.1558-1.7.10"), "1.7.10");
    EXPECT_EQ(ModGameVersion("1.6.4-Forge9.11.1.965"), "1.6.4");
    EXPECT_EQ(ModGameVersion("1.7.10"), "");
    // The loader's name is matched with its capital letter, so a lower-case "-forge" gives no game
    // version.
    EXPECT_EQ(ModGameVersion("1.7.10-forge"), "");

    EXPECT_EQ(ModIconFile("w", "nei.png", program_), program_ + "Instance/w/.zot/.cache/nei.png");
    // An icon must be a plain file name. Separators of either kind, a drive colon and the dot
    // names could lead out of the cache folder, so they give an empty path.
    for (const std::string icon : {"", ".", "..", "../x.png", "a/b.png", "a\\b.png", "C:x.png",
                                   "/etc/passwd"}) {
        EXPECT_EQ(ModIconFile("w", icon, program_), "") << icon;
    }
}

}  // namespace
