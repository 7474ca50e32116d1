#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "common/CurlHandle.h"
#include "common/DiagnosticLog.h"
#include "launcher/account/Authentication.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchProcedure.h"
#include "launcher/launch/LaunchReceiver.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes down what the launch asks of the windows, in order; output pieces are joined.
class RecordingReceiver : public LaunchReceiver {
public:
    void EndBusy() override { events.push_back("end busy"); }
    void ShowMessage(const std::string& text, int icon) override {
        events.push_back("message " + std::to_string(icon) + " " + text);
    }
    DownloadOutcome RunDownloadWindow(const DownloadList& list) override {
        events.push_back("download " + std::to_string(list.size()));
        return downloadOutcome;
    }
    void GameStarted(bool showLog) override {
        events.push_back(std::string("started") + (showLog ? " with log" : ""));
    }
    void GameOutput(const std::string& text) override { output += text; }
    void GameEnded(bool logShown) override {
        events.push_back(std::string("ended") + (logShown ? " with log" : ""));
    }

    std::vector<std::string> events;
    std::string output;
    DownloadOutcome downloadOutcome{kDownloadCancelled, {}};
};

using Events = std::vector<std::string>;

constexpr const char* kDescriptor = R"({
  "id": "t1", "assets": "", "libraries": [], "mainClass": "demo.Main",
  "minecraftArguments": "--username ${auth_player_name} --accessToken ${auth_access_token} --userType ${user_type}"
})";

class LaunchProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        // The "java" prints the line it was given, one argument a line, and its folder.
        java_ = program_.Write("java", "#!/bin/sh\nprintf '%s\\n' \"$@\"\npwd\n");
        ::chmod(java_.c_str(), 0755);
        program_.Write(".minecraft/versions/t1/t1.json", kDescriptor);
        program_.Write(".minecraft/versions/t1/t1.jar", "jar");
        SaveSettings([](CLauncherConfig&) {});
    }
    void TearDown() override { SetTrustedCertificates(""); }

    template <typename Change>
    void SaveSettings(Change change) {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetUserName("Steve");
        settings.SetJavaPath(java_);
        settings.SetGamePath(GamePath());
        settings.SetIsShowCmd("true");
        settings.SetIsGenuine("false");
        change(settings);
        ASSERT_TRUE(settings.Save());
    }

    std::string GamePath() const { return program_.Path() + ".minecraft/"; }
    std::string InstanceFolder() const { return program_.Path() + "Instance/Survival/"; }

    LaunchOutcome Launch(const std::string& version = "t1", const std::string& name = "Survival") {
        LaunchProcedure launch(receiver_, {name, version}, data_, program_.Path(),
                               server_.MakeEndpoints(), HostOs::Linux(64));
        return launch.Run();
    }

    LoopbackServer server_;
    TempFolder program_;
    std::string java_;
    RecordingReceiver receiver_;
    LaunchData data_;
};

TEST_F(LaunchProcedureTest, OfflineGameRunsInItsInstanceFolderWithItsOutputShownAndKept) {
    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    EXPECT_EQ(receiver_.events, (Events{"end busy", "started with log", "ended with log"}));
    EXPECT_NE(receiver_.output.find("--username\nSteve\n--accessToken\n{}\n--userType\nlegacy\n"),
              std::string::npos)
        << receiver_.output;
    EXPECT_TRUE(
        receiver_.output.ends_with(InstanceFolder().substr(0, InstanceFolder().size() - 1) + "\n"));
    EXPECT_EQ(platform::ReadFile(InstanceFolder() + kGameOutputLog), receiver_.output);
    EXPECT_EQ(platform::ReadFile(InstanceFolder() + "options.txt"), "lang:zh_CN");
    EXPECT_EQ(server_.StatisticsHits().size(), 1u);
}

TEST_F(LaunchProcedureTest, AStartKeepsTheLanguageAndReplacesTheLogOfTheLastOne) {
    program_.Write("Instance/Survival/options.txt", "lang:en_US\n");
    program_.Write(std::string("Instance/Survival/") + kGameOutputLog, std::string(100000, 'x'));
    SaveSettings([](CLauncherConfig& settings) { settings.SetIsShowCmd("false"); });

    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    // Without the log window the output is still written to the file.
    EXPECT_EQ(receiver_.events, (Events{"end busy", "started", "ended"}));
    EXPECT_EQ(receiver_.output, "");
    const auto log = platform::ReadFile(InstanceFolder() + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("xxx"), std::string::npos);
    EXPECT_NE(log->find("demo.Main\n"), std::string::npos) << *log;
    EXPECT_EQ(platform::ReadFile(InstanceFolder() + "options.txt"), "lang:en_US\n");
}

TEST_F(LaunchProcedureTest, TheAccountsTokenReachesTheGameButIsMaskedInItsOutput) {
    SaveSettings([](CLauncherConfig& settings) {
        settings.SetIsGenuine("true");
        settings.SetPWD("secret");
    });
    server_.SetAuthAnswer(200, R"({"accessToken":"tok-0123456789","clientToken":"c",
        "selectedProfile":{"id":"0123abcd","name":"Notch"}})");

    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    EXPECT_EQ(receiver_.events, (Events{"end busy", "started with log", "ended with log"}));
    EXPECT_NE(
        receiver_.output.find("--username\nNotch\n--accessToken\n********\n--userType\nmojang\n"),
        std::string::npos)
        << receiver_.output;
    const auto log = platform::ReadFile(InstanceFolder() + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("tok-0123456789"), std::string::npos);
    EXPECT_EQ(*log, receiver_.output);
}

TEST_F(LaunchProcedureTest, FailuresBeforeTheGameEndTheBusyStateWithOneMessage) {
    struct Case {
        std::string name;
        std::string version;
        std::function<void()> arrange;
        LaunchOutcome outcome;
        Events events;
    };
    const std::vector<Case> cases = {
        {"Survival", "", [] {}, LaunchOutcome::kNoInstance, {"end busy"}},
        {"Survival",
         "missing",
         [] {},
         LaunchOutcome::kVersionUnreadable,
         {"end busy", "message 16 错误信息：获取启动参数失败\n错误代码:ERROR_LoadVersionObj"}},
        {"Survival",
         "t1",
         [&] {
             program_.Write(".minecraft/versions/t1/t1.json",
                            R"({"id":"t1","assets":"idx","libraries":[],"mainClass":"m"})");
         },
         LaunchOutcome::kAssetsUnreadable,
         {"end busy", "message 16 错误信息：获取启动参数失败\n错误代码:ERROR_LoadAssertObj"}},
        {"Survival",
         "t1",
         [&] {
             SaveSettings([](CLauncherConfig& settings) {
                 settings.SetIsGenuine("true");
                 settings.SetPWD("wrong");
             });
             server_.SetAuthAnswer(
                 403,
                 R"({"error":"ForbiddenOperationException","errorMessage":"Invalid credentials."})");
         },
         LaunchOutcome::kLoginFailed,
         {"end busy",
          "message 48 验证失败!错误:ForbiddenOperationException 错误信息:Invalid credentials."}},
        {"../../outside",
         "t1",
         [] {},
         LaunchOutcome::kInstanceNameUnsafe,
         {"end busy", "message 16 实例名称无效,无法创建实例文件夹:../../outside"}},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange();
        receiver_.events.clear();
        EXPECT_EQ(Launch(c.version, c.name), c.outcome) << c.version;
        EXPECT_EQ(receiver_.events, c.events) << c.version;
    }
    EXPECT_FALSE(platform::PathExists(program_.Path() + "../outside"));
}

TEST_F(LaunchProcedureTest, APasswordThatCannotBeReadIsAskedForAgain) {
    SaveSettings([](CLauncherConfig& settings) {
        settings.SetIsGenuine("true");
        settings.SetPWD("secret");
    });
    // Without the per-user key the stored password cannot be revealed.
    ASSERT_TRUE(platform::RemoveAll(platform::DataProtectionKeyFile()));

    EXPECT_EQ(Launch(), LaunchOutcome::kStoredPasswordLost);
    EXPECT_EQ(receiver_.events,
              (Events{"end busy", std::string("message 48 验证失败!") + kPasswordUnreadable}));
    EXPECT_TRUE(server_.AuthRequestBodies().empty());
}

TEST_F(LaunchProcedureTest, MissingFilesGoThroughTheDownloadWindow) {
    ASSERT_TRUE(platform::RemoveAll(GamePath() + "versions/t1/t1.jar"));
    struct Case {
        DownloadOutcome window;
        LaunchOutcome outcome;
        Events events;
    };
    const std::vector<Case> cases = {
        {{kDownloadCancelled, {}}, LaunchOutcome::kCancelledInDownload, {"end busy", "download 1"}},
        {{kDownloadIncomplete, {"t1.jar"}},
         LaunchOutcome::kFilesStillMissing,
         {"end busy", "download 1", "message 16 以下文件下载失败,无法启动游戏:\nt1.jar"}},
        // The window put the file in place; the launch goes on without looking again.
        {{kDownloadComplete, {}},
         LaunchOutcome::kGameEnded,
         {"end busy", "download 1", "end busy", "started with log", "ended with log"}},
    };
    for (const Case& c : cases) {
        receiver_.events.clear();
        receiver_.downloadOutcome = c.window;
        EXPECT_EQ(Launch(), c.outcome);
        EXPECT_EQ(receiver_.events, c.events);
        EXPECT_EQ(data_.downloadList.size(), 1u);
    }
}

TEST_F(LaunchProcedureTest,
       AGameThatCannotStartIsToldWrittenToTheDiagnosticLogAndTheMainWindowComesBack) {
    SaveSettings([&](CLauncherConfig& settings) {
        settings.SetJavaPath(program_.Path() + "no-such-java/bin/java");
    });
    EXPECT_EQ(Launch(), LaunchOutcome::kGameNotStarted);
    ASSERT_EQ(receiver_.events.size(), 3u);
    EXPECT_EQ(receiver_.events[1], "ended");
    EXPECT_TRUE(receiver_.events[2].starts_with(std::string("message 16 ") + kGameStartFailed))
        << receiver_.events[2];

    const std::string entry = "CreateProcess fail,errorcode = 2 cannot start " + program_.Path() +
                              "no-such-java/bin/java";
    EXPECT_NE(platform::ReadFile(GetProgramFolder() + "log/log.log").value_or("").find(entry),
              std::string::npos);
}

}  // namespace
