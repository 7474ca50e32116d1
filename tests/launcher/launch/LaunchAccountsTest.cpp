/*
 * Runs whole launches for offline, Microsoft and login-server accounts, and checks what the game
 * is given and what the account list on disk holds afterwards. A shell script takes the place of
 * Java and prints its arguments, so the recorder's output is the command line with the token
 * masked. Keep() saves an account in the program folder, Launch() starts from that folder, and
 * Current() reads the list afresh. A test therefore keeps its account first, then sets up what the
 * fakes refuse, then launches, then looks at the list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "common/Base64.h"
#include "launcher/account/AccountList.h"
#include "launcher/account/LoginServer.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoginServerFake.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MicrosoftServicesFake.h"
#include "tests/support/SecretScan.h"
#include "tests/support/TempFolder.h"

namespace {

// Every argument the game got, one a line, after what the version file asks for.
constexpr const char* kDescriptor = R"({
  "id": "t1", "assets": "", "libraries": [], "mainClass": "demo.Main",
  "minecraftArguments": "--username ${auth_player_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} --userType ${user_type} --userProperties ${user_properties}"
})";

// The launch hands this id on as --uuid unchanged, without hyphens: the login-server test looks
// for the same digits in the output.
const LoginServerFake::Profile kAlex{"a0789aeb7b4643f686fbcb671fed5775", "Alex"};

// Passes the events on, and runs a change once the launch has begun loading the version
// (after its login step), as a user in the account menu would meanwhile.
class ChangeAfterLogin : public LaunchListener {
public:
    ChangeAfterLogin(LaunchListener& next, std::function<void()> change)
        : next_(next), change_(std::move(change)) {}
    // The change runs inside the call that reports the step, before the event is passed on, so the
    // edited account list is already on disk when the launch gets control back.
    void OnLaunchEvent(LaunchEvent event) override {
        const auto* step = std::get_if<launch_events::StepStarted>(&event);
        if (step != nullptr && step->step == LaunchStep::kLoadVersion) {
            change_();
        }
        // step points into event, so the event may be moved only after the step has been read.
        next_.OnLaunchEvent(std::move(event));
    }

private:
    // Not owned: the listener given here has to outlive this one.
    LaunchListener& next_;
    std::function<void()> change_;
};

class LaunchAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // printf repeats its format for each argument, so a flag and its value come out on two
        // lines. The searched texts below are written that way.
        java_ = program_.Write("java", "#!/bin/sh\nprintf '%s\\n' \"$@\"\n");
        ::chmod(java_.c_str(), 0755);
        program_.Write(".minecraft/versions/t1/t1.json", kDescriptor);
        program_.Write(".minecraft/versions/t1/t1.jar", "jar");
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetJavaPath(java_);
        settings.SetGamePath(program_.Path() + ".minecraft/");
        // The tests read the game's output from the recorder, which receives it when the log
        // window is on.
        settings.SetIsShowCmd("true");
        settings.SetDownloadSource(DownloadSource::kMirror);
        ASSERT_TRUE(settings.Save());
    }

    // Builds a new procedure for each call, with the Microsoft and agent addresses pointed at the
    // fakes. The recorder listens unless a test puts its own listener in between; such a listener
    // should pass the events on, or Output() stays empty.
    LaunchOutcome Launch(LaunchListener* listener = nullptr) {
        Endpoints endpoints = server_.MakeEndpoints();
        endpoints.accounts = microsoft_.Services();
        endpoints.accounts.authlibInjector = loginServer_.Address() + "/ali";
        LaunchProcedure launch(
            listener != nullptr ? *listener : recorder_, cancel_, {"Survival", "t1"}, data_,
            {program_.Path(), endpoints, HostOs::Linux(64),
             RetryPolicy{1, std::chrono::milliseconds(1)}, DefaultJavaRoots(program_.Path())});
        return launch.Run();
    }

    // The account added last becomes the current one, which the next launch uses. A failed save
    // ends this helper but not the test that called it.
    void Keep(const Account& account) {
        AccountList accounts(program_.Path());
        accounts.Load();
        accounts.Add(account);
        ASSERT_TRUE(accounts.Save());
    }

    // Reads the list from disk again, so a test sees what the launch saved and not what it held in
    // memory. The reference points into list_ and is good until the next call; the list must have
    // a current account.
    const Account& Current() {
        list_ = AccountList(program_.Path());
        list_.Load();
        return *list_.Current();
    }

    // Logs in at the login server, keeps the account and lets its token expire (a refresh
    // still renews it).
    Account KeepExpiredLoginServerAccount() {
        LoginServerClient client;
        const auto info = client.Locate(loginServer_.Address());
        EXPECT_TRUE(info) << client.Error().text;
        const auto login =
            info ? client.Authenticate(*info, LoginServerFake::kUser, LoginServerFake::kPassword)
                 : std::nullopt;
        EXPECT_TRUE(login) << client.Error().text;
        if (!login) {
            return {};
        }
        // The account is saved before its token expires on the server, so the launch finds a
        // stored token that looks usable and has to learn that it is refused. The returned copy
        // keeps the old token for later comparison.
        Keep(login->account);
        loginServer_.ExpireTokens();
        return login->account;
    }

    Account ExpiredMicrosoftAccount() const {
        Account account;
        account.kind = AccountKind::kMicrosoft;
        account.profileName = "HowDoesAuthWork";
        account.uuid = "986dec87b7ec47ff89ff033fdb95c4b5";
        account.accessToken = "expired-mc-token";
        account.refreshToken = "stored-refresh-token";
        // Seconds since 1970, as in 4102444800 for the year 2100. The value 1 is one second into
        // 1970, so the token counts as expired and the launch has to renew it.
        account.accessExpiresAt = 1;
        return account;
    }

    LoopbackServer server_;
    MicrosoftServicesFake microsoft_;
    LoginServerFake loginServer_{{kAlex}};
    TempFolder program_;
    std::string java_;
    LaunchRecorder recorder_;
    CancelFlag cancel_;
    LaunchData data_;
    // Keeps what Current() read last, so that the reference it returns outlives the call.
    AccountList list_{""};
};

TEST_F(LaunchAccountsTest, AnExpiredMicrosoftLoginIsRenewedSilentlyBeforeTheGame) {
    Keep(ExpiredMicrosoftAccount());
    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    // Both tokens are replaced by a renewal. Losing the new refresh token would leave the stored
    // one, which the next renewal could no longer count on.
    EXPECT_EQ(Current().accessToken, "eyJhbGciOiJIUzI1NiJ9.mc-access");
    EXPECT_EQ(Current().refreshToken, "M.R3_BAY.-CQPQzqVVq3rnk");
    EXPECT_NE(recorder_.Output().find("--username\nHowDoesAuthWork\n--uuid\n"
                                      "986dec87b7ec47ff89ff033fdb95c4b5\n--accessToken\n********\n"
                                      "--userType\nmsa\n"),
              std::string::npos)
        << recorder_.Output();
    // The old tokens are searched for as well as the new ones: the list was saved before and after
    // the renewal, and neither save may leave a token readable on disk.
    EXPECT_EQ(SecretsInFiles(program_.Path(),
                             {"eyJhbGciOiJIUzI1NiJ9.mc-access", "M.R3_BAY.-CQPQzqVVq3rnk",
                              "stored-refresh-token", "expired-mc-token"}),
              std::vector<std::string>{});

    // A valid login starts without asking Microsoft.
    recorder_.Clear();
    // The first launch has already used this address, so the count is compared with what it was
    // before the second launch rather than with zero.
    const std::size_t polls = microsoft_.Requests("/ms/consumers/oauth2/v2.0/token").size();
    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    EXPECT_EQ(microsoft_.Requests("/ms/consumers/oauth2/v2.0/token").size(), polls);
}

TEST_F(LaunchAccountsTest, ARefusedRenewalAsksToLogInAgainAndKeepsTheAccount) {
    Keep(ExpiredMicrosoftAccount());
    microsoft_.RefuseRefresh();
    // The window asks the user to log in again: the launch itself says nothing.
    EXPECT_EQ(Launch(), LaunchOutcome::kLoginExpired);
    // The message after << is evaluated when the check fails, so index 0 is not read from an empty
    // list.
    EXPECT_TRUE(recorder_.Messages().empty()) << recorder_.Messages()[0];
    // A refusal must not wipe or half replace the stored login: both tokens are still the ones
    // kept at the start.
    EXPECT_EQ(Current().accessToken, "expired-mc-token");
    EXPECT_EQ(Current().refreshToken, "stored-refresh-token");
}

TEST_F(LaunchAccountsTest, ALoginServerAccountStartsWithTheAgentAndTheServersMetadata) {
    // Holds the first token and the client token, which the file scan at the end needs; the list
    // itself has the renewed token by then.
    const Account account = KeepExpiredLoginServerAccount();

    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    const std::string output = recorder_.Output();
    // One search text covers the agent, its two properties and the main class, so it also proves
    // their order: JVM options placed behind the main class would reach the game as plain
    // arguments.
    EXPECT_NE(output.find("-javaagent:" + program_.Path() +
                          "authlib-injector.jar=" + loginServer_.ApiRoot() +
                          "\n-Dauthlibinjector.side=client\n"
                          "-Dauthlibinjector.yggdrasil.prefetched=" +
                          Base64Encode(ReadFixture("accounts/yggdrasil-metadata.json")) +
                          "\ndemo.Main\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("--username\nAlex\n--uuid\na0789aeb7b4643f686fbcb671fed5775\n"
                          "--accessToken\n********\n--userType\nmojang\n--userProperties\n"
                          "{\"preferredLanguage\":[\"zh_CN\"]}\n"),
              std::string::npos)
        << output;
    // The expired token was renewed before the start and the new one kept.
    EXPECT_EQ(Current().accessToken, "ygg-token-2");
    // The password was used for the login alone, so it is searched for together with both tokens.
    EXPECT_EQ(SecretsInFiles(program_.Path(), {"ygg-token-1", "ygg-token-2", account.clientToken,
                                               LoginServerFake::kPassword}),
              std::vector<std::string>{});
}

// The renewal has to be saved as soon as it succeeds, before the agent is fetched. Saved at the
// end of a successful login step, it would be lost here, and the list would keep a token the
// server no longer takes.
TEST_F(LaunchAccountsTest, ARenewedTokenIsKeptWhenTheAgentCannotBeFetched) {
    KeepExpiredLoginServerAccount();
    // Neither the publisher nor the mirror (not on this server) answers.
    loginServer_.Answer("/ali/artifact/latest.json", 503, "");

    EXPECT_EQ(Launch(), LaunchOutcome::kLoginFailed);
    // The refresh made the old token invalid: only the new one logs in next time.
    EXPECT_EQ(Current().accessToken, "ygg-token-2");
}

TEST_F(LaunchAccountsTest, TheGameGetsTheAccountTheLoginCheckedEvenIfTheMenuChangesMeanwhile) {
    Keep(OfflineAccount("Steve"));
    // Kept second, so this is the current account when the launch begins.
    Keep(ExpiredMicrosoftAccount());
    ChangeAfterLogin switcher(recorder_, [this] {
        AccountList accounts(program_.Path());
        accounts.Load();
        // IndexOf gives an optional, which is read without a check: the account must have been
        // kept before.
        accounts.Choose(*accounts.IndexOf(OfflineAccount("Steve")));
        accounts.Save();
    });
    EXPECT_EQ(Launch(&switcher), LaunchOutcome::kGameEnded);
    EXPECT_NE(recorder_.Output().find("--username\nHowDoesAuthWork\n"), std::string::npos)
        << recorder_.Output();
    // The renewed login was saved without making its account current again, so the user's choice
    // in the menu stands.
    EXPECT_EQ(Current().profileName, "Steve");
}

TEST_F(LaunchAccountsTest, SwitchingAccountsChangesWhatTheNextGameGets) {
    Keep(OfflineAccount("Steve"));
    Keep(ExpiredMicrosoftAccount());
    AccountList accounts(program_.Path());
    accounts.Load();
    accounts.Choose(*accounts.IndexOf(OfflineAccount("Steve")));
    ASSERT_TRUE(accounts.Save());
    EXPECT_EQ(Launch(), LaunchOutcome::kGameEnded);
    EXPECT_NE(
        recorder_.Output().find("--username\nSteve\n--uuid\n5627dd98e6be3c21b8a8e92344183641\n"),
        std::string::npos)
        << recorder_.Output();
    // The expired Microsoft account is still in the list, but a launch renews just the current
    // one, and an offline account has nothing to renew.
    EXPECT_TRUE(microsoft_.Requests("/ms/consumers/oauth2/v2.0/token").empty());
}

}  // namespace
