// A whole launch on a loopback mirror: the descriptor, a library, Linux natives, an asset
// index and its objects, and a client jar whose main class is a tiny Java "game" compiled
// here with the machine's JDK; the real JVM then runs what the launch built.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

#include "common/CurlHandle.h"
#include "common/FileUtil.h"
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
#include "tests/support/ZipWriter.h"

namespace {

std::string Sha1(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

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

    std::vector<std::string> messages;
    std::size_t downloaded = 0;
    int starts = 0;
    int ends = 0;
    std::string output;
};

class LaunchEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        CompileTheGame();
        const TempFolder& mirror = server_.Mirror();
        mirror.Write("versions/t1/t1.json", R"({
  "id": "t1", "assets": "demo", "mainClass": "Main",
  "minecraftArguments": "--username ${auth_player_name} --gameDir ${game_directory} --assetsDir ${assets_root} --assetIndex ${assets_index_name} --accessToken ${auth_access_token}",
  "libraries": [
    {"name": "org.demo:demo:1.0"},
    {"name": "org.demo:demo-natives:1.0", "natives": {"linux": "natives-linux"}}
  ]})");
        Zip("versions/t1/t1.jar", {{"Main.class", Classes("Main.class")}});
        Zip("libs/org/demo/demo/1.0/demo-1.0.jar",
                 {{"demo/Library.class", Classes("demo/Library.class")}});
        Zip("libs/org/demo/demo-natives/1.0/demo-natives-1.0-natives-linux.jar",
                 {{"libdemo.so", "stands in for a native library"}});
        std::string index = R"({"objects":{)";
        for (const std::string content : {"sound one", "texture two"}) {
            const std::string hash = Sha1(content);
            mirror.Write("objects/" + hash.substr(0, 2) + "/" + hash, content);
            index += (index.back() == '{' ? "" : ",") + std::string("\"") + content + "\":{\"hash\":\"" +
                     hash + "\",\"size\":" + std::to_string(content.size()) + "}";
        }
        mirror.Write("indexes/demo.json", index + "}}");

        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetJavaPath(platform::RealPath("/usr/bin/java").value_or("/usr/bin/java"));
        settings.SetGamePath(program_.Path() + ".minecraft/");
        settings.SetIsShowCmd("true");
        settings.SetIsAutoMallocMemory("false");
        settings.SetJVMMemoryMin("32");
        settings.SetJVMMemoryMax("128");
        ASSERT_TRUE(settings.Save());
    }
    void TearDown() override { SetTrustedCertificates(""); }

    void CompileTheGame() {
        const std::string line = "javac -d " + classes_.Path() + " " +
                                 FixturePath("launch/Main.java") + " " +
                                 FixturePath("launch/Library.java");
        auto javac = platform::Process::Start(line, classes_.Path());
        ASSERT_NE(javac, nullptr) << "javac is needed (openjdk-17-jdk-headless)";
        std::string output;
        std::string chunk;
        while (javac->ReadOutput(chunk)) {
            output += chunk;
        }
        ASSERT_EQ(javac->Wait(), 0) << output;
    }
    void Zip(const std::string& relative,
             const std::vector<std::pair<std::string, std::string>>& items) const {
        const std::string path = server_.Mirror().Path() + relative;
        MakeDirectories(path);
        WriteZip(path, items);
    }
    std::string Classes(const std::string& name) const {
        return platform::ReadFile(classes_.Path() + name).value_or("");
    }

    LaunchOutcome Launch(const std::string& version = "t1") {
        LaunchProcedure launch(windows_, {"Survival", version}, data_, program_.Path(),
                               server_.MakeEndpoints(), HostOs::Linux(64));
        return launch.Run();
    }

    LoopbackServer server_;
    TempFolder classes_;
    TempFolder program_;
    WindowsStandIn windows_;
    LaunchData data_;
};

TEST_F(LaunchEndToEndTest, FetchesEverythingAndTheRealJvmRunsTheGame) {
    ASSERT_EQ(Launch(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(windows_.messages);
    EXPECT_EQ(windows_.downloaded, 5u);  // two libraries, the client jar, two objects
    EXPECT_EQ(windows_.starts, 1);
    EXPECT_EQ(windows_.ends, 1);
    const std::string checks = "game checks: natives=true library=true assets=true gameDir=true\n";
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

// The mirror that ./dev demo serves: generated by its script, it must launch like the
// test mirror does. The game finds no display here, so it ends without its window.
TEST_F(LaunchEndToEndTest, TheDemoMirrorLaunchesItsGame) {
    const std::string script = FixturePath("../../tools/demo/make-mirror.py");
    auto generator = platform::Process::Start(
        "python3 " + script + " " + server_.Mirror().Path() + " 0.1.3", classes_.Path());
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
