// A whole launch on a loopback mirror with a tiny Java "game"; the real JVM runs what the
// launch built.
#include <gtest/gtest.h>

#include <cstdlib>


#include "common/CurlHandle.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchProcedure.h"
#include "launcher/launch/LaunchReceiver.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/FileSystem.h"
#include "platform/ManualResetEvent.h"
#include "platform/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

// Waits for the download job's end and remembers how it ended.
class FinishWaiter : public DownloadReceiver {
public:
    void DownloadIndex(int, int) override {}
    void DownloadProgress(int, int) override {}
    void DownloadFile(const std::string&, int) override {}
    void DownloadSpeed(int) override {}
    void DownloadFailed(const std::string&) override {}
    void DownloadFinished(int result, const std::vector<std::string>& failedNames) override {
        outcome = {result, failedNames};
        finished.Set();
    }

    DownloadOutcome outcome;
    platform::ManualResetEvent finished{false};
};

// Stands in for the windows: the download window runs the real download job.
class WindowsStandIn : public LaunchReceiver {
public:
    void EndBusy() override {}
    void ShowMessage(const std::string& text, int) override { messages.push_back(text); }
    DownloadOutcome RunDownloadWindow(const DownloadList& list) override {
        downloaded = list.size();
        FinishWaiter waiter;
        DownloadJob job(list, waiter);
        job.SetRetryPolicy({2, std::chrono::milliseconds(10)});
        job.Start();
        waiter.finished.Wait();
        job.ExtractDone().Wait();
        return waiter.outcome;
    }
    void GameStarted(bool) override { ++starts; }
    void GameOutput(const std::string& text) override { output += text; }
    void GameEnded(bool) override { ++ends; }
    void GameCrashed(CrashDiagnosis diagnosis) override {
        endsBeforeCrash = ends;
        crashes.push_back(std::move(diagnosis));
    }

    std::vector<std::string> messages;
    std::size_t downloaded = 0;
    int starts = 0;
    int ends = 0;
    int endsBeforeCrash = 0;
    std::vector<CrashDiagnosis> crashes;
    std::string output;
};

class LaunchEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        ASSERT_EQ(mirror_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
    }
    void TearDown() override { SetTrustedCertificates(""); }

    LaunchOutcome Launch(const std::string& version = TinyGameMirror::kVersion) {
        LaunchProcedure launch(windows_, {"Survival", version}, data_, program_.Path(),
                               server_.MakeEndpoints(), HostOs::Linux(64));
        return launch.Run();
    }

    LoopbackServer server_;
    const TinyGameMirror mirror_{server_};
    TempFolder program_;
    WindowsStandIn windows_;
    LaunchData data_;
};

TEST_F(LaunchEndToEndTest, FetchesEverythingAndTheRealJvmRunsTheGame) {
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(windows_.messages);
    EXPECT_EQ(windows_.downloaded, TinyGameMirror::kFileCount);
    EXPECT_EQ(windows_.starts, 1);
    EXPECT_EQ(windows_.ends, 1);
    EXPECT_TRUE(windows_.crashes.empty()) << "a normal quit";
    const std::string checks = TinyGameMirror::kChecksLine;
    EXPECT_NE(windows_.output.find("Setting user: Player, session: token:{}\n" + checks),
              std::string::npos)
        << windows_.output;
    EXPECT_EQ(platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog),
              windows_.output);

    // Online, with everything in place: no download, and the token reaches the game but
    // neither the log window nor the file shows it.
    CLauncherConfig settings(program_.Path());
    settings.Load();
    settings.SetIsGenuine("true");
    settings.SetPWD("secret");
    ASSERT_TRUE(settings.Save());
    server_.SetAuthAnswer(200, R"({"accessToken":"0123456789abcdef","clientToken":"c",
        "selectedProfile":{"id":"0123abcd","name":"Notch"}})");
    windows_ = WindowsStandIn();
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(windows_.messages);
    EXPECT_EQ(windows_.downloaded, 0u);
    EXPECT_NE(windows_.output.find("Setting user: Notch, session: token:********\n" + checks),
              std::string::npos)
        << windows_.output;
    const auto log = platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(*log, windows_.output);
}

TEST_F(LaunchEndToEndTest, ACrashedGameIsDiagnosedOnceItHasEnded) {
    // The game finds this in its folder, writes it as its crash report and exits with -1.
    program_.Write("Instance/Survival/crash-me", ReadFixture("crash/java-too-old.txt"));
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(windows_.messages);
    ASSERT_EQ(windows_.crashes.size(), 1u);
    EXPECT_EQ(windows_.endsBeforeCrash, 1) << "the main window is back first";
    const CrashDiagnosis& crash = windows_.crashes.front();
    EXPECT_EQ(crash.exitCode, 255);
    const std::string report =
        "Instance/Survival/crash-reports/crash-2024-01-01_00.00.00-client.txt";
    EXPECT_EQ(crash.files.crashReport, program_.Path() + report);
    EXPECT_EQ(crash.explanation.cause, CrashCause::kJavaTooOld);
    EXPECT_EQ(crash.versionId, TinyGameMirror::kVersion);
}

TEST_F(LaunchEndToEndTest, TheDemoMirrorLaunchesItsGame) {
    const std::string script = FixturePath("../../tools/demo/make-mirror.py");
    const TempFolder scratch;
    auto generator = platform::Process::Start(
        "python3 " + script + " " + server_.Mirror().Path() + " 0.1.3", scratch.Path());
    ASSERT_NE(generator, nullptr) << "python3 is needed";
    std::string output;
    std::string chunk;
    while (generator->ReadOutput(chunk)) {
        output += chunk;
    }
    ASSERT_EQ(generator->Wait(), 0) << output;

    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ASSERT_EQ(Launch("demo-1.2"), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(windows_.messages);
    EXPECT_EQ(windows_.downloaded, 6u);  // two libraries, the client jar, three objects
    for (const char* line : {"Hello from the demo library, Player\n", "version demo-1.2\n",
                             " (working folder)\n", "index demo found\n",
                             "natives found, library on the class path\n"}) {
        EXPECT_NE(windows_.output.find(line), std::string::npos) << line << windows_.output;
    }
}

}  // namespace
