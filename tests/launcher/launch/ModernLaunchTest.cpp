// Whole launches of a modern and a 1.12.2-era version from loopback servers laid out like
// Mojang's and BMCLAPI's; the real JVM runs what the launch built and the tiny game says
// whether it got everything its version file asks for.
#include <gtest/gtest.h>

#include <map>

#include "common/CurlHandle.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

using Kind = ModernGameMirror::Kind;

// Joins a mirror, a fresh program folder and a recorder, so that a test picks a download source,
// launches, and then compares the server's request counts with what the game printed.
class ModernLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mirror_.Error(), "");
        // Must come before ChooseSource, which loads the settings in this folder and changes a
        // single one of them.
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
    }

    // The choice reaches the launch through the disk: LaunchProcedure is given the program folder,
    // not this settings object, so without Save it would have no effect. Load comes first to keep
    // the other settings.
    void ChooseSource(DownloadSource source) const {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetDownloadSource(source);
        ASSERT_TRUE(settings.Save());
    }

    LaunchOutcome Launch(const std::string& version) {
        // Cleared so that output, messages and the download count belong to this launch alone,
        // even when a test launches twice.
        recorder_.Clear();
        // The host is fixed to 64-bit Linux, so the choice of files does not depend on the
        // machine's own report. The 10 ms in the retry policy keeps failed downloads from slowing
        // the test.
        LaunchProcedure launch(
            recorder_, cancel_, {"Survival", version}, data_,
            {program_.Path(), server_.MakeEndpoints(), HostOs::Linux(64),
             RetryPolicy{2, std::chrono::milliseconds(10)}, DefaultJavaRoots(program_.Path())});
        return launch.Run();
    }

    // The reference points into the mirror's own list and lives as long as the mirror. A function
    // that returns a value cannot use ASSERT, so a missing kind records a failure and hands back
    // the first file.
    const ModernGameMirror::ServedFile& First(const std::string& version, Kind kind) const {
        for (const auto& file : mirror_.Files(version)) {
            if (file.kind == kind) {
                return file;
            }
        }
        ADD_FAILURE() << "no such file";
        return mirror_.Files(version).front();
    }

    std::string Game() const { return program_.Path() + ".minecraft/"; }

    // The server comes before the mirror because the mirror is built from it.
    LoopbackServer server_;
    const ModernGameMirror mirror_{server_};
    TempFolder program_;
    LaunchRecorder recorder_;
    CancelFlag cancel_;
    LaunchData data_;
};

TEST_F(ModernLaunchTest, EachEraStartsFromEitherSourceWithEverythingItAsksFor) {
    for (const DownloadSource source : {DownloadSource::kOfficial, DownloadSource::kBmclapi}) {
        for (const char* version :
             {ModernGameMirror::kModernVersion, ModernGameMirror::kClassicVersion}) {
            const bool official = source == DownloadSource::kOfficial;
            SCOPED_TRACE(std::string(version) + (official ? " official" : " BMCLAPI"));
            ChooseSource(source);
            // One program folder serves all four rounds, so the game folder is emptied to make
            // each of them download afresh.
            platform::RemoveAll(Game());
            // The server's counts add up over the rounds. An official file of the modern version
            // stands at 1 after the first round, and in the BMCLAPI round it must still be 1, so
            // only the difference tells.
            std::map<std::string, int> before;
            for (const auto& file : mirror_.Files(version)) {
                before[file.official] = server_.GetCount(file.official);
                before[file.bmclapi] = server_.GetCount(file.bmclapi);
            }
            ASSERT_EQ(Launch(version), LaunchOutcome::kGameEnded)
                << ::testing::PrintToString(recorder_.Messages());
            EXPECT_NE(recorder_.Output().find(ModernGameMirror::kChecksLine), std::string::npos)
                << recorder_.Output();
            for (const auto& file : mirror_.Files(version)) {
                const std::string& chosen = official ? file.official : file.bmclapi;
                const std::string& other = official ? file.bmclapi : file.official;
                // Exactly one request: a second would mean that the file was fetched twice, none
                // that it did not come from the chosen source.
                EXPECT_EQ(server_.GetCount(chosen) - before[chosen], 1) << chosen;
                EXPECT_EQ(server_.GetCount(other) - before[other], 0) << other;
            }
            // These need no earlier count, since no round may ask for them and the total stays 0.
            for (const auto& file : mirror_.OtherSystemsFiles(version)) {
                EXPECT_EQ(server_.GetCount(file.official) + server_.GetCount(file.bmclapi), 0)
                    << "another system's file: " << file.official;
            }
            // The version is installed: the next start fetches nothing.
            ASSERT_EQ(Launch(version), LaunchOutcome::kGameEnded);
            EXPECT_EQ(recorder_.DownloadedFiles(), 0u);
        }
    }
}

// Automatic: a file that Mojang's servers lack, or answer with a page of another kind, comes
// from BMCLAPI instead; a file changed on disk since is fetched again.
TEST_F(ModernLaunchTest, AutomaticFallsBackToBmclapiAndFilesAreCheckedByContent) {
    ChooseSource(DownloadSource::kAutomatic);
    const std::string version = ModernGameMirror::kModernVersion;
    const auto& library = First(version, Kind::kLibrary);
    const auto& jar = First(version, Kind::kClientJar);
    // Both files are spoiled before the launch, one by removal and one by a page that arrives in
    // its place, to cover both ways of falling back.
    mirror_.DropFromOfficial(library.official);
    mirror_.ReplaceWithHtml(jar.official);
    ASSERT_EQ(Launch(version), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    EXPECT_NE(recorder_.Output().find(ModernGameMirror::kChecksLine), std::string::npos);
    EXPECT_EQ(server_.GetCount(library.bmclapi), 1);
    EXPECT_EQ(server_.GetCount(jar.bmclapi), 1);
    const auto& object = First(version, Kind::kAssetObject);
    EXPECT_EQ(server_.GetCount(object.bmclapi), 0) << "what Mojang serves comes from Mojang";

    // Same size, other content: a version file's SHA-1 says it is not the file.
    const auto& config = First(version, Kind::kLogConfig);
    // The folder is listed so that the test need not know the name the launcher gives the file. If
    // nothing were there, nothing would be overwritten and the count of 1 below would fail.
    for (const std::string& name : platform::ListFolder(Game() + "assets/log_configs")) {
        const std::string path = Game() + "assets/log_configs/" + name;
        ASSERT_TRUE(platform::WriteFileAtomic(path, std::string(config.size, 'x'), 0644));
    }
    ASSERT_EQ(Launch(version), LaunchOutcome::kGameEnded);
    // One download means that the changed file was noticed and that the intact ones were not
    // fetched again.
    EXPECT_EQ(recorder_.DownloadedFiles(), 1u);
    EXPECT_NE(recorder_.Output().find(ModernGameMirror::kChecksLine), std::string::npos);
}

}  // namespace
