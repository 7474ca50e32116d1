/*
 * Launches a small installed version against a loopback server and checks the outcome, the exact
 * order of events, the messages shown to the user and the files left behind. SetUp() writes a
 * version file, a jar, the settings and a shell script that takes the place of Java; a test then
 * removes or changes one of these and launches. The recorder, the cancel flag and the launch data
 * are shared by the launches of one test: events pile up until Clear(), and a cancel stays set.
 * Where a launch has to block, it runs on a second thread while the test releases or cancels it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "common/CurlHandle.h"
#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "launcher/account/AccountList.h"
#include "launcher/account/Authentication.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchEvent.h"
#include "launcher/launch/LaunchProcedure.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/DataProtection.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

// Waits, a bounded while, for what another thread does.
bool WaitUntil(const std::function<bool()>& condition) {
    // The steady clock does not jump when the system time is changed. The two minutes are just a
    // ceiling: a true condition ends the wait within about 5 ms, and a timeout returns false, so
    // that the caller can still release and join its thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using Events = std::vector<std::string>;

// It lists no libraries, and SetUp() puts the jar beside it, so a launch has nothing to download
// unless a test takes a file away or names an asset index.
constexpr const char* kDescriptor = R"({
  "id": "t1", "assets": "", "libraries": [], "mainClass": "demo.Main",
  "minecraftArguments": "--username ${auth_player_name} --accessToken ${auth_access_token} --userType ${user_type}"
})";

class LaunchProcedureTest : public ::testing::Test {
protected:
    // The failure test calls this again before each case, so it has to restore the version file,
    // the jar and the settings from whatever the last case left there.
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

    // The base settings are applied first and the change last, so a test can override one of them:
    // SetIsShowCmd("false") wins over the "true" set here. Each call puts the base values back, so
    // changes from an earlier call to these settings do not add up.
    template <typename Change>
    void SaveSettings(Change change) {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetUserName("Steve");
        settings.SetJavaPath(java_);
        settings.SetGamePath(GamePath());
        settings.SetIsShowCmd("true");
        settings.SetIsGenuine("false");
        // The loopback mirror is laid out as the build's own.
        settings.SetDownloadSource(DownloadSource::kMirror);
        change(settings);
        ASSERT_TRUE(settings.Save());
    }

    std::string GamePath() const { return program_.Path() + ".minecraft/"; }
    std::string InstanceFolder() const { return program_.Path() + "Instance/Survival/"; }

    // The version comes first here, because tests vary it more often, while the procedure takes
    // the instance name first. The recorder is not cleared, so a second launch adds to the events
    // of the first.
    LaunchOutcome Launch(const std::string& version = "t1", const std::string& name = "Survival") {
        LaunchProcedure launch(
            recorder_, cancel_, {name, version}, data_,
            {program_.Path(), server_.MakeEndpoints(), HostOs::Linux(64),
             RetryPolicy{1, std::chrono::milliseconds(1)}, DefaultJavaRoots(program_.Path())});
        return launch.Run();
    }

    // The client jar's path on the mirror, as the launch asks for it.
    std::string ClientJarOnMirror() const {
        // The scheme is 7 characters long, so the search starts behind its two slashes and finds
        // the one that ends the host. The result keeps that leading slash, as a request does;
        // callers drop it with substr(1) for a path in the mirror's folder.
        const std::string url = server_.MakeEndpoints().ClientJarUrl("t1");
        return url.substr(url.find('/', std::string("http://").size()));
    }

    LoopbackServer server_;
    TempFolder program_;
    std::string java_;
    // Collects events from the launch's thread as well, and keeps them over several launches of
    // one test.
    LaunchRecorder recorder_;
    // Stays set once cancelled, so a cancelled launch has to be the last one in its test.
    CancelFlag cancel_;
    LaunchData data_;
};

TEST_F(LaunchProcedureTest, OfflineGameRunsInItsInstanceFolderWithItsOutputShownAndKept) {
    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    // The jar is installed, so the download step is reported without a "download 1" after it.
    EXPECT_EQ(recorder_.Events(),
              (Events{"step check java", "step log in", "step load version", "step load assets",
                      "step list files", "step download", "step prepare instance", "step run game",
                      "started with log", "ended with log", "launch ended"}));
    EXPECT_NE(recorder_.Output().find("--username\nSteve\n--accessToken\n{}\n--userType\nlegacy\n"),
              std::string::npos)
        << recorder_.Output();
    // pwd prints the folder without a closing slash, so the last character of InstanceFolder() is
    // cut off and the line end added. That this is the last line also shows that the whole output
    // arrived.
    EXPECT_TRUE(recorder_.Output().ends_with(
        InstanceFolder().substr(0, InstanceFolder().size() - 1) + "\n"));
    EXPECT_EQ(platform::ReadFile(InstanceFolder() + kGameOutputLog), recorder_.Output());
    // Written because the instance has no options file yet; a later test shows that an existing
    // one is left alone.
    EXPECT_EQ(platform::ReadFile(InstanceFolder() + "options.txt"), "lang:zh_CN");
    EXPECT_EQ(server_.StatisticsHits().size(), 1u);
}

TEST_F(LaunchProcedureTest, AnInstalledVersionStartsWhileTheServersAreSilent) {
    // The statistics and the mirror accept requests and never answer until they stop: the
    // ping and the refresh of the version file run beside the launch, so the installed
    // game starts and ends all the same.
    // A request to them would wait for an hour.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    // Held by pointer so that the test can destroy it midway, which ends the requests it has left
    // open.
    auto silent = std::make_unique<LoopbackServer>();
    Endpoints endpoints = server_.MakeEndpoints();
    endpoints.mirrorHost = silent->HttpHost();
    endpoints.statsHost = silent->HttpHost();
    for (const std::string& url :
         {endpoints.StatisticsUrl("LaunchGame"), endpoints.VersionDescriptorUrl("t1")}) {
        // Cuts the host off and then the query, since the server matches on the path. With no
        // question mark, find gives npos and substr returns the whole target.
        const std::string target = url.substr(url.find('/', std::string("http://").size()));
        silent->NeverAnswer(target.substr(0, target.find('?')));
    }
    std::thread launch([&] {
        LaunchProcedure(recorder_, cancel_, {"Survival", "t1"}, data_,
                        {program_.Path(), endpoints, HostOs::Linux(64), RetryPolicy{},
                         DefaultJavaRoots(program_.Path())})
            .Run();
    });
    // Makes sure the ping is really hanging before the game's end is looked for; otherwise the
    // test could pass without a silent request.
    ASSERT_TRUE(silent->WaitForRequests("/wapstat.php", 1));
    ASSERT_TRUE(WaitUntil([&] {
        const Events shown = recorder_.Shown();
        return !shown.empty() && shown.back() == "ended with log";
    }));
    // "launch ended" is still absent: the game is over and shown as ended, while the launch waits
    // for the requests beside it.
    EXPECT_EQ(recorder_.Shown(), (Events{"started with log", "ended with log"}));
    // The launch reports its end once the silent requests are over.
    silent.reset();
    // Joined after the server is gone. The other way round, the join would wait for requests that
    // have an hour to run.
    launch.join();
    EXPECT_EQ(recorder_.Shown().back(), "launch ended");
    // The limits hold for the whole process, so they are put back for the tests that follow.
    SetRequestTimeLimits({});
}

TEST_F(LaunchProcedureTest, AStartKeepsTheLanguageAndReplacesTheLogOfTheLastOne) {
    program_.Write("Instance/Survival/options.txt", "lang:en_US\n");
    // Much longer than the new log, so writing over the file without emptying it first would leave
    // a tail of x behind for the check below to find.
    program_.Write(std::string("Instance/Survival/") + kGameOutputLog, std::string(100000, 'x'));
    SaveSettings([](CLauncherConfig& settings) { settings.SetIsShowCmd("false"); });

    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    // Without the log window the output is still written to the file.
    EXPECT_EQ(recorder_.Shown(), (Events{"started", "ended", "launch ended"}));
    EXPECT_EQ(recorder_.Output(), "");
    const auto log = platform::ReadFile(InstanceFolder() + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("xxx"), std::string::npos);
    EXPECT_NE(log->find("demo.Main\n"), std::string::npos) << *log;
    // Compared with its line end: the file is untouched, not rewritten with the same language.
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
    EXPECT_EQ(recorder_.Shown(), (Events{"started with log", "ended with log", "launch ended"}));
    // The name comes from the server's answer, not from the "Steve" in the settings, which shows
    // that the online login supplied the values.
    EXPECT_NE(
        recorder_.Output().find("--username\nNotch\n--accessToken\n********\n--userType\nmojang\n"),
        std::string::npos)
        << recorder_.Output();
    const auto log = platform::ReadFile(InstanceFolder() + kGameOutputLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("tok-0123456789"), std::string::npos);
    // The window and the file get the same masked text, so masking has to happen before the output
    // is split between them.
    EXPECT_EQ(*log, recorder_.Output());
}

TEST_F(LaunchProcedureTest, TheGameGetsTheCurrentAccountsValuesWithTheTokenMasked) {
    program_.Write(".minecraft/versions/t1/t1.json", R"({
      "id": "t1", "assets": "", "libraries": [], "mainClass": "demo.Main",
      "minecraftArguments": "--username ${auth_player_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} --userType ${user_type} --userProperties ${user_properties} --xuid ${auth_xuid}"
    })");
    Account microsoft;
    microsoft.kind = AccountKind::kMicrosoft;
    microsoft.profileName = "Notch";
    microsoft.uuid = "069a79f444e94726a5befca90e38aaf5";
    microsoft.accessToken = "mc-access-5d1e";
    microsoft.xuid = "2535428504476914";
    // Valid until 2100: the launch has no reason to renew it.
    microsoft.accessExpiresAt = 4102444800;
    struct Case {
        Account account;
        std::string expected;
    };
    // A value the account does not have is passed as {}: the offline account has no token,
    // properties or xuid, the Microsoft one lacks just the properties.
    const Case cases[] = {
        {OfflineAccount("Steve"),
         "--username\nSteve\n--uuid\n5627dd98e6be3c21b8a8e92344183641\n--accessToken\n{}\n"
         "--userType\nlegacy\n--userProperties\n{}\n--xuid\n{}\n"},
        {microsoft,
         "--username\nNotch\n--uuid\n069a79f444e94726a5befca90e38aaf5\n--accessToken\n********\n"
         "--userType\nmsa\n--userProperties\n{}\n--xuid\n2535428504476914\n"},
    };
    for (const Case& c : cases) {
        AccountList accounts(program_.Path());
        accounts.Load();
        // The list grows from case to case, and the account added last is the current one. The
        // second launch thus also shows that the first account's values do not linger.
        accounts.Add(c.account);
        ASSERT_TRUE(accounts.Save());
        recorder_.Clear();
        EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
        EXPECT_NE(recorder_.Output().find(c.expected), std::string::npos) << recorder_.Output();
        // The offline account has no token, and searching for an empty text succeeds at position
        // 0, which would fail the check.
        if (!c.account.accessToken.empty()) {
            EXPECT_EQ(recorder_.Output().find(c.account.accessToken), std::string::npos);
        }
    }
}

TEST_F(LaunchProcedureTest, FailuresBeforeTheGameEndTheBusyStateWithOneMessage) {
    struct Case {
        std::string name;
        std::string version;
        // Runs after SetUp() and before the launch, so it can replace files or settings of the
        // normal arrangement.
        std::function<void()> arrange;
        LaunchOutcome outcome;
        // What Shown() returns, which leaves the steps out: the messages and the end of the
        // launch. The case without a version ends without a message.
        Events events;
    };
    const std::vector<Case> cases = {
        {"Survival", "", [] {}, LaunchOutcome::kNoInstance, {"launch ended"}},
        {"Survival",
         "missing",
         [] {},
         LaunchOutcome::kVersionUnreadable,
         {"message error 错误信息：获取启动参数失败\n错误代码:ERROR_LoadVersionObj\n"
          "版本文件无法读取，也无法从服务器获取，请检查网络连接后再次启动游戏。",
          "launch ended"}},
        {"Survival",
         "t1",
         [&] {
             // Names an asset index that is neither installed nor on the mirror, so the version
             // loads and the launch fails one step later than in the case above.
             program_.Write(".minecraft/versions/t1/t1.json",
                            R"({"id":"t1","assets":"idx","libraries":[],"mainClass":"m"})");
         },
         LaunchOutcome::kAssetsUnreadable,
         {"message error 错误信息：获取启动参数失败\n错误代码:ERROR_LoadAssertObj\n"
          "资源索引文件无法读取，也无法从服务器获取，请检查网络连接后再次启动游戏。",
          "launch ended"}},
        {"Survival",
         "t1",
         [&] {
             SaveSettings([](CLauncherConfig& settings) {
                 settings.SetIsGenuine("true");
                 settings.SetPWD("wrong");
             });
             // Both the error and its message from this answer appear in the warning, ahead of the
             // advice.
             server_.SetAuthAnswer(
                 403,
                 R"({"error":"ForbiddenOperationException","errorMessage":"Invalid credentials."})");
         },
         LaunchOutcome::kLoginFailed,
         {"message warning 验证失败!错误:ForbiddenOperationException 错误信息:Invalid "
          "credentials.\n请在设置中检查账号和密码是否正确，然后再试一次。",
          "launch ended"}},
        {"../../outside",
         "t1",
         [] {},
         LaunchOutcome::kInstanceNameUnsafe,
         {"message error 实例名称无效,无法创建实例文件夹:../../outside", "launch ended"}},
    };
    for (const Case& c : cases) {
        // Undoes the case before: without it the version file that names "idx" would still be
        // there, and the login case would fail on its assets or never be reached. It also turns
        // the online login off again.
        SetUp();
        c.arrange();
        recorder_.Clear();
        EXPECT_EQ(Launch(c.version, c.name), c.outcome) << c.version;
        EXPECT_EQ(recorder_.Shown(), c.events) << c.version;
    }
    // From the Instance folder, "../../outside" goes up past the program folder and ends beside
    // it. That is the path checked here, to show that the refused name created nothing.
    EXPECT_FALSE(platform::PathExists(program_.Path() + "../outside"));
}

TEST_F(LaunchProcedureTest, APasswordThatCannotBeReadIsAskedForAgain) {
    // Saved while the key still exists, so the settings hold a properly protected password that
    // becomes unreadable when the key is removed.
    SaveSettings([](CLauncherConfig& settings) {
        settings.SetIsGenuine("true");
        settings.SetPWD("secret");
    });
    // Without the per-user key the stored password cannot be revealed.
    ASSERT_TRUE(platform::RemoveAll(platform::DataProtectionKeyFile()));

    EXPECT_EQ(Launch(), LaunchOutcome::kStoredPasswordLost);
    EXPECT_EQ(
        recorder_.Shown(),
        (Events{std::string("message warning 验证失败!") + kPasswordUnreadable, "launch ended"}));
    // The launch stops before it contacts the server, instead of trying an empty or garbled
    // password there.
    EXPECT_TRUE(server_.AuthRequestBodies().empty());
}

TEST_F(LaunchProcedureTest, TheLaunchDownloadsWhatIsMissingAndReportsEveryStep) {
    ASSERT_TRUE(platform::RemoveAll(GamePath() + "versions/t1/t1.jar"));
    // A jar only goes into place when it reads as an archive; this one is about 300 KB.
    const std::string jar = server_.Mirror().Path() + ClientJarOnMirror().substr(1);
    MakeDirectories(jar);
    // Zero bytes would shrink to almost nothing in the archive, so they are replaced by
    // pseudo-random ones. Unsigned arithmetic wraps, and the fixed start value gives the same jar
    // in each run.
    std::string noise(300000, '\0');
    unsigned state = 1;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;  // bytes that do not compress
        // Takes the top eight bits, since the low bits of such a generator repeat after short
        // periods. The first state is 1103527590, which gives byte 65.
        byte = char(state >> 24);
    }
    WriteZip(jar, {{"a.class", noise}});
    // A jar that was not written counts as 0 bytes and fails the next check, which also proves
    // that the noise did not compress.
    const std::uint64_t jarSize = platform::FileSize(jar).value_or(0);
    ASSERT_GT(jarSize, 299000u);

    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    EXPECT_EQ(recorder_.Events(),
              (Events{"step check java", "step log in", "step load version", "step load assets",
                      "step list files", "step download", "download 1", "download ended 1",
                      "step prepare instance", "step run game", "started with log",
                      "ended with log", "launch ended"}));
    // The progress the download window shows: the file, its bytes, the count of files done.
    const Events progress = recorder_.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "index 0/1");
    EXPECT_EQ(progress.back(), "index 1/1");
    // Whole KiB, rounded down as the progress reports them: 300000 bytes would show as 292.
    const std::string kib = std::to_string(jarSize / 1024);
    // The launch has filled data_ by now, so the name is taken from its own list instead of being
    // spelled out here.
    EXPECT_NE(std::find(progress.begin(), progress.end(),
                        "file " + data_.downloadList[0].name + " " + std::to_string(jarSize)),
              progress.end())
        << ::testing::PrintToString(progress);
    EXPECT_NE(std::find(progress.begin(), progress.end(), "progress " + kib + "/" + kib),
              progress.end())
        << ::testing::PrintToString(progress);
    EXPECT_EQ(platform::FileSize(GamePath() + "versions/t1/t1.jar"), jarSize);
}

TEST_F(LaunchProcedureTest, ADownloadThatFailsOrIsCancelledEndsTheLaunch) {
    ASSERT_TRUE(platform::RemoveAll(GamePath() + "versions/t1/t1.jar"));
    const std::string jar = ClientJarOnMirror();

    // Not on the mirror: given up after its tries, named to the user with why and what to
    // do.
    EXPECT_EQ(Launch(), LaunchOutcome::kFilesStillMissing);
    // The number after "download ended" tells how it went: 3 with the file's name for a failure, 2
    // for the cancel below, 1 for the success in the test above.
    EXPECT_EQ(recorder_.Shown(),
              (Events{"download 1", "download ended 3 t1.jar",
                      "message error 以下文件下载失败,无法启动游戏:\nt1.jar: 服务器返回错误 404\n"
                      "请检查网络连接后再次启动游戏，已下载的文件不会重新下载。",
                      "launch ended"}));

    // A transfer that stalls is ended by the cancel.
    server_.Mirror().Write(jar.substr(1), std::string(100000, 'j'));
    // The file is longer than the 20000 given here, so the transfer is still unfinished when the
    // cancel comes.
    server_.Stall(jar, 20000);
    recorder_.Clear();
    // Starts with a value the test does not expect, so a launch that sets nothing cannot pass. It
    // is read after the join, when the other thread no longer writes it.
    LaunchOutcome outcome = LaunchOutcome::kGameEnded;
    std::thread launch([&] { outcome = Launch(); });
    // Kept and checked after the join: leaving the test with the thread still running would end
    // the whole process.
    const bool stalled = server_.WaitForStalls(1);
    cancel_.Cancel();
    launch.join();
    EXPECT_TRUE(stalled);
    EXPECT_EQ(outcome, LaunchOutcome::kCancelledInDownload);
    EXPECT_EQ(recorder_.Shown(), (Events{"download 1", "download ended 2", "launch ended"}));
    // What had arrived must not stand under the jar's final name, or the next launch would take it
    // for an installed file.
    EXPECT_FALSE(platform::PathExists(GamePath() + "versions/t1/t1.jar"));
}

// While another launch fetches files into the same game folder, this one says so and waits
// for it (Escape still ends the wait); then it goes on and starts its game.
TEST_F(LaunchProcedureTest, ALaunchWaitsForAnotherInTheSameGameFolder) {
    const auto waiting = [this] {
        const Events events = recorder_.Events();
        return std::find(events.begin(), events.end(), "step wait for other launch") !=
               events.end();
    };
    {
        // Held by pointer, so that the test can let go of the lock while the launch is waiting for
        // it.
        auto other = std::make_unique<platform::FileLock>(GamePath() + ".launch.lock");
        ASSERT_TRUE(other->Held());
        LaunchOutcome outcome = LaunchOutcome::kCancelled;
        std::thread launch([&] { outcome = Launch(); });
        const bool told = WaitUntil(waiting);
        // The launch stops here, before it loads the version: the account is already checked, and
        // the game folder is not used until the lock is free.
        EXPECT_EQ(recorder_.Events(),
                  (Events{"step check java", "step log in", "step wait for other launch"}));
        // Released even if the wait above timed out; otherwise the join would have nothing to wait
        // for but the lock.
        other.reset();
        launch.join();
        EXPECT_TRUE(told);
        EXPECT_EQ(outcome, LaunchOutcome::kGameEnded);
    }
    {
        // Held to the end of this block, so the cancel is the one thing that can end the wait.
        const platform::FileLock other(GamePath() + ".launch.lock");
        recorder_.Clear();
        LaunchOutcome outcome = LaunchOutcome::kGameEnded;
        std::thread launch([&] { outcome = Launch(); });
        const bool told = WaitUntil(waiting);
        // This leaves the flag set, which is why the cancelled launch comes after the one that
        // runs its game.
        cancel_.Cancel();
        launch.join();
        EXPECT_TRUE(told);
        EXPECT_EQ(outcome, LaunchOutcome::kCancelled);
    }
}

// A server that trickles a byte now and then never goes silent, and each request has
// generous limits of its own: the step as a whole still ends, with a word on why.
TEST_F(LaunchProcedureTest, AStepThatTricklesEndsAtItsTimeLimit) {
    // With the version file installed, its refresh would run beside the launch and hold nothing
    // up. Without it, the step has to wait for the slow answer.
    ASSERT_TRUE(platform::RemoveAll(GamePath() + "versions/t1/t1.json"));
    const std::string url = server_.MakeEndpoints().VersionDescriptorUrl("t1");
    const std::string path = url.substr(url.find('/', std::string("http://").size()));
    server_.Mirror().Write(path.substr(1), kDescriptor);
    // The version file has well over 100 bytes; at one every 50 ms they take more than 5 seconds,
    // far past the limit of 1 second set below.
    server_.Trickle(path, std::chrono::milliseconds(50));
    LaunchEnvironment environment{program_.Path(), server_.MakeEndpoints(), HostOs::Linux(64),
                                  RetryPolicy{3, std::chrono::milliseconds(1)},
                                  DefaultJavaRoots(program_.Path())};
    environment.stepTimeLimit = std::chrono::seconds(1);
    LaunchProcedure launch(recorder_, cancel_, {"Survival", "t1"}, data_, environment);
    EXPECT_EQ(launch.Run(), LaunchOutcome::kStepTimedOut);
    const Events messages = recorder_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message names the step that took too long and the limit in seconds, so the second text
    // has to change along with stepTimeLimit.
    EXPECT_NE(messages[0].find("获取版本文件"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("1 秒"), std::string::npos) << messages[0];
}

TEST_F(LaunchProcedureTest, ACancelBeforeTheGameEndsTheLaunchAtTheNextStep) {
    cancel_.Cancel();
    EXPECT_EQ(Launch(), LaunchOutcome::kCancelled);
    // Not even the first step is reported, yet the end is, since a listener relies on it to leave
    // the busy state.
    EXPECT_EQ(recorder_.Events(), (Events{"launch ended"}));
}

TEST_F(LaunchProcedureTest, WithoutARegisteredJavaTheLaunchOffersOneAndGoesNoFurther) {
    // SetUp() has saved a path to Java, but the check goes by the folders given here, and this one
    // does not exist.
    LaunchProcedure launch(recorder_, cancel_, {"Survival", "t1"}, data_,
                           {program_.Path(),
                            server_.MakeEndpoints(),
                            HostOs::Linux(64),
                            RetryPolicy{},
                            {program_.Path() + "no-java/"}});
    EXPECT_EQ(launch.Run(), LaunchOutcome::kNoJava);
    EXPECT_EQ(recorder_.Events(), (Events{"step check java", "no java", "launch ended"}));
    EXPECT_FALSE(platform::PathExists(InstanceFolder()));
    EXPECT_FALSE(platform::PathExists(InstanceFolder()));
}

TEST_F(LaunchProcedureTest,
       AGameThatCannotStartIsToldWrittenToTheDiagnosticLogAndTheMainWindowComesBack) {
    SaveSettings([&](CLauncherConfig& settings) {
        // The Java check passes all the same, so the failure comes when the process is started,
        // after the instance folder has been prepared.
        settings.SetJavaPath(program_.Path() + "no-such-java/bin/java");
    });
    // An older log is put there first, so that the check below can tell a replaced file from one
    // left as it was or added to.
    program_.Write(std::string("Instance/Survival/") + kGameOutputLog, "an earlier run went well");
    EXPECT_EQ(Launch(), LaunchOutcome::kGameNotStarted);
    const Events shown = recorder_.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].starts_with(std::string("message error ") + kGameStartFailed)) << shown[0];
    EXPECT_EQ(shown[1], "launch ended");
    // The log tells of this start, not of the earlier run.
    EXPECT_TRUE(platform::ReadFile(InstanceFolder() + kGameOutputLog)
                    .value_or("")
                    .starts_with(kGameStartFailed));

    // 2 is the system's error number for a file that does not exist. The entry includes this
    // test's own program folder, which tells it apart from entries of other runs.
    const std::string entry = "CreateProcess fail,errorcode = 2 cannot start " + program_.Path() +
                              "no-such-java/bin/java";
    EXPECT_NE(platform::ReadFile(GetProgramFolder() + "log/log.log").value_or("").find(entry),
              std::string::npos);
}

// An instance folder the game cannot write to stops the launch before the game starts,
// with the folder and the reason, instead of a game that fails out of sight.
TEST_F(LaunchProcedureTest, AnInstanceFolderThatCannotBeWrittenIsToldWithFolderAndReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
        bool needsPermissions;  // root writes whatever the permissions say
    };
    const std::vector<Case> cases = {
        {"a folder where the log goes",
         [&] { ASSERT_TRUE(platform::CreateFolder(InstanceFolder() + kGameOutputLog)); },
         "game-output.log 是一个文件夹, 不是文件", false},
        {"a read-only folder with an earlier run's log",
         [&] {
             program_.Write(std::string("Instance/Survival/") + kGameOutputLog, "went well");
             ::chmod((InstanceFolder() + kGameOutputLog).c_str(), 0444);
             ::chmod(InstanceFolder().c_str(), 0555);
         },
         "没有写入权限", true},
    };
    for (const Case& c : cases) {
        // Skips the case instead of failing it, as the launch would succeed for root.
        if (c.needsPermissions && ::geteuid() == 0) {
            continue;
        }
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeDirectories(InstanceFolder()));
        c.arrange();
        // The recorder is not cleared between the cases, so the number of earlier entries marks
        // where this launch begins.
        const std::size_t earlier = recorder_.Shown().size();
        EXPECT_EQ(Launch(), LaunchOutcome::kGameNotStarted);
        const std::string folder = program_.Path() + "Instance/Survival/";
        const Events shown = recorder_.Shown();
        // Both the folder and the reason are part of the one message, and nothing reports a start:
        // the check runs before the game does.
        EXPECT_EQ(Events(shown.begin() + std::ptrdiff_t(earlier), shown.end()),
                  (Events{std::string("message error ") + kInstanceFolderUnwritable + "\n" +
                              folder + "\n原因: " + c.reason + "\n" + kInstanceFolderAdvice,
                          "launch ended"}));
        ::chmod(InstanceFolder().c_str(), 0755);
        // The write permission has to be back by now, since deleting files needs it on their
        // folder. With the folder gone, the next case starts from an empty one.
        std::filesystem::remove_all(InstanceFolder());
    }
}

}  // namespace
