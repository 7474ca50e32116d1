// A whole launch on a loopback mirror with a tiny Java "game"; the real JVM runs what the
// launch built.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/CurlHandle.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

// Counts by prefix, so "started" also matches "started with log". "launch ended" and "download
// ended 1" do not count as "ended", since they begin with another word.
int Count(const LaunchRecorder& recorder, const std::string& prefix) {
    int count = 0;
    for (const std::string& event : recorder.Events()) {
        count += event.starts_with(prefix) ? 1 : 0;
    }
    return count;
}

class LaunchEndToEndTest : public ::testing::Test {
protected:
    // The mirror is built with the fixture, before SetUp() runs, so its error is looked at here. A
    // fatal failure in SetUp() keeps the test body from running, and no launch starts on a
    // half-built mirror.
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        ASSERT_EQ(mirror_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
    }
    // The certificates are set for the whole process and would otherwise still name this server's
    // file in the next test.
    void TearDown() override { SetTrustedCertificates(""); }

    LaunchOutcome Launch(const std::string& version = TinyGameMirror::kVersion) {
        // A test may launch twice; clearing first makes the counts, the output and the messages
        // those of the latest launch.
        recorder_.Clear();
        LaunchProcedure launch(
            recorder_, cancel_, {"Survival", version}, data_,
            {program_.Path(), server_.MakeEndpoints(), HostOs::Linux(64),
             RetryPolicy{2, std::chrono::milliseconds(10)}, DefaultJavaRoots(program_.Path())});
        return launch.Run();
    }

    LoopbackServer server_;
    // Takes server_ in its initialiser, so it must stay declared below it: members are built in
    // the order of their declaration.
    const TinyGameMirror mirror_{server_};
    TempFolder program_;
    LaunchRecorder recorder_;
    CancelFlag cancel_;
    LaunchData data_;
};

TEST_F(LaunchEndToEndTest, FetchesEverythingAndTheRealJvmRunsTheGame) {
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    EXPECT_EQ(recorder_.DownloadedFiles(), TinyGameMirror::kFileCount);
    EXPECT_EQ(Count(recorder_, "started"), 1);
    EXPECT_EQ(Count(recorder_, "ended"), 1);
    EXPECT_TRUE(recorder_.Crashes().empty()) << "a normal quit";
    const std::string checks = TinyGameMirror::kChecksLine;
    // An offline launch has no token, and {} stands where the second launch shows the mask.
    EXPECT_NE(recorder_.Output().find("Setting user: Player, session: token:{}\n" + checks),
              std::string::npos)
        << recorder_.Output();
    EXPECT_EQ(platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog),
              recorder_.Output());

    // Online, with everything in place: no download, and the token reaches the game but
    // neither the log window nor the file shows it.
    CLauncherConfig settings(program_.Path());
    // Loading first keeps the settings prepared in SetUp(), such as the download source, when the
    // changed ones are saved.
    settings.Load();
    settings.SetIsGenuine("true");
    settings.SetPWD("secret");
    ASSERT_TRUE(settings.Save());
    // The name differs from the offline "Player", so the output below shows that the game was
    // started with this answer and not with the earlier settings.
    server_.SetAuthAnswer(200, R"({"accessToken":"0123456789abcdef","clientToken":"c",
        "selectedProfile":{"id":"0123abcd","name":"Notch"}})");
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    EXPECT_EQ(recorder_.DownloadedFiles(), 0u);
    EXPECT_NE(recorder_.Output().find("Setting user: Notch, session: token:********\n" + checks),
              std::string::npos)
        << recorder_.Output();
    const auto log = platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(*log, recorder_.Output());
}

TEST_F(LaunchEndToEndTest, ACrashedGameIsDiagnosedOnceItHasEnded) {
    // The game finds this in its folder, writes it as its crash report and exits with -1.
    program_.Write("Instance/Survival/crash-me", ReadFixture("crash/java-too-old.txt"));
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    const std::vector<CrashDiagnosis> crashes = recorder_.Crashes();
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(crashes.size(), 1u);
    // The main window is back first.
    const std::vector<std::string> shown = recorder_.Shown();
    // Compares the last three entries, because the downloads of a first launch stand before them.
    // The diagnosis comes between the end of the game and the end of the launch.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
              (std::vector<std::string>{"ended with log", "crashed", "launch ended"}));
    const CrashDiagnosis& crash = crashes.front();
    // An exit status keeps the low eight bits, so the game's -1 arrives as 255.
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
    // The script writes into the folder the running server serves from, so its files can be
    // fetched without a restart.
    auto generator = platform::Process::Start(
        "python3 " + script + " " + server_.Mirror().Path() + " 0.1.3", scratch.Path());
    ASSERT_NE(generator, nullptr) << "python3 is needed";
    std::string output;
    std::string chunk;
    // The output is read to its end before Wait(): a child that fills the pipe stops until someone
    // reads, and waiting for it first could hang. The text also explains a failed script.
    while (generator->ReadOutput(chunk)) {
        output += chunk;
    }
    ASSERT_EQ(generator->Wait(), 0) << output;

    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // The game inherits this process's environment, so it starts here without a display. The two
    // variables stay unset for tests that run later in the same process.
    ASSERT_EQ(Launch("demo-1.2"), LaunchOutcome::kGameEnded)
        << ::testing::PrintToString(recorder_.Messages());
    EXPECT_EQ(recorder_.DownloadedFiles(), 6u);  // two libraries, the client jar, three objects
    // Each line is searched for on its own, since the text between them is not fixed: for the
    // working folder just the end of the line is compared.
    for (const char* line : {"Hello from the demo library, Player\n", "version demo-1.2\n",
                             " (working folder)\n", "index demo found\n",
                             "natives found, library on the class path\n"}) {
        EXPECT_NE(recorder_.Output().find(line), std::string::npos) << line << recorder_.Output();
    }
}

}  // namespace
