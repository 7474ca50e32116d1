// Two launchers that start the same version into one fresh game folder at the same moment
// (a double click, or a desktop shortcut while the launcher runs): two real processes,
// each running a whole launch against a loopback mirror laid out like Mojang's, with the
// real JVM checking what each game got.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

#include "common/CurlHandle.h"
#include "common/FileHash.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

// What a child process tells its parent through its exit code.
enum ChildResult : int {
    kGameGotEverything = 0,
    kLaunchFailed = 1,
    kGameMissedSomething = 2,
};

// Runs one whole launch in a new process; its pid.
pid_t StartLaunchProcess(const std::string& programFolder, const Endpoints& endpoints) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    LaunchRecorder recorder;
    CancelFlag cancel;
    LaunchData data;
    LaunchProcedure launch(recorder, cancel, {"Survival", ModernGameMirror::kModernVersion}, data,
                           {programFolder, endpoints, HostOs::Linux(64),
                            RetryPolicy{2, std::chrono::milliseconds(10)},
                            DefaultJavaRoots(programFolder)});
    const LaunchOutcome outcome = launch.Run();
    int result = kGameGotEverything;
    if (outcome != LaunchOutcome::kGameEnded) {
        result = kLaunchFailed;
    } else if (recorder.Output().find(ModernGameMirror::kChecksLine) == std::string::npos) {
        result = kGameMissedSomething;
    }
    ::_exit(result);
}

// The files below the game folder that are not whole copies of a file the mirror served:
// a part of one, two copies run together, or a download's leftover.
std::vector<std::string> DamagedFiles(const std::string& game, const ModernGameMirror& mirror) {
    std::set<std::string> served;
    for (const auto& file : mirror.Files(ModernGameMirror::kModernVersion)) {
        served.insert(file.sha1);
    }
    std::vector<std::string> damaged;
    for (const char* folder : {"libraries", "assets/objects", "versions/m21"}) {
        std::error_code error;
        for (const auto& item :
             std::filesystem::recursive_directory_iterator(game + folder, error)) {
            const std::string path = item.path().string();
            const bool checked = item.is_regular_file() && (path.ends_with(".jar") ||
                                                             std::string(folder) == "assets/objects");
            if (checked && served.count(FileSha1(path)) == 0) {
                damaged.push_back(path.substr(game.size()));
            }
        }
    }
    return damaged;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Both games start with every file they need, whole and checked, and the version list the
// first one fetched stays, round after round from a fresh folder.
TEST(TwoLaunchesTest, TwoLaunchersOnOneFreshFolderBothStartWholeGames) {
    LoopbackServer server;
    const ModernGameMirror mirror(server);
    ASSERT_EQ(mirror.Error(), "");
    // Each file is answered to both launches side by side, as two programs on one slow
    // network would get it; a launch alone waits a moment for a partner that never comes.
    server.PairRequests(std::chrono::milliseconds(200));
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TempFolder program;
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program.Path()));
        CLauncherConfig settings(program.Path());
        settings.Load();
        settings.SetDownloadSource(DownloadSource::kOfficial);
        ASSERT_TRUE(settings.Save());
        const Endpoints endpoints = server.MakeEndpoints();
        const pid_t first = StartLaunchProcess(program.Path(), endpoints);
        const pid_t second = StartLaunchProcess(program.Path(), endpoints);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_EQ(ExitCodeOf(first), kGameGotEverything);
        EXPECT_EQ(ExitCodeOf(second), kGameGotEverything);
        EXPECT_TRUE(platform::PathExists(program.Path() +
                                         ".minecraft/versions/version_manifest_v2.json"));
        EXPECT_EQ(DamagedFiles(program.Path() + ".minecraft/", mirror),
                  std::vector<std::string>{});
    }
}

}  // namespace
