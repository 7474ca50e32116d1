// Accounts through the real windows and the real JVM: the account menu opened from the
// status mark beside the player's name, the Microsoft sign-in with the test at the
// browser, a login server's account, switching between them, and a refused login asked
// again; after each, the start button runs the tiny game, which prints the name, UUID,
// user type, properties and a digest of the token it was given (and, for a login server,
// what the stand-in authlib-injector agent was given).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "common/CurlHandle.h"
#include "common/FileHash.h"
#include "launcher/account/AccountList.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/store/CInstanceList.h"
#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoginServerFake.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MicrosoftServicesFake.h"
#include "tests/support/SecretScan.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameClasses.h"
#include "tests/support/TinyGameMirror.h"
#include "ui/CListUI.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"

namespace {

const QString kMenuTitle = "账号";
const QString kMicrosoftTitle = "登录微软账号";
const LoginServerFake::Profile kAlex{"a0789aeb7b4643f686fbcb671fed5775", "Alex"};
// What the fakes hand out (tests/data/accounts).
constexpr const char* kMinecraftToken = "eyJhbGciOiJIUzI1NiJ9.mc-access";
constexpr const char* kMicrosoftUuid = "986dec87b7ec47ff89ff033fdb95c4b5";

// The sign-in's polls wait here until the test has played the user at the browser.
class BrowserGate {
public:
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    MicrosoftLogin::Wait Waiter() {
        return [this](std::chrono::seconds) {
            std::unique_lock lock(mutex_);
            return opened_.wait_for(lock, std::chrono::minutes(2), [this] { return open_; });
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// The account menu is up (its title bar has a close button, no cancel button).
bool MenuShown() {
    return Find<CControlUI>(kMenuTitle, "Btn_Close") != nullptr;
}

class AccountsThroughWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        ASSERT_EQ(mirror_.Error(), "");
        ASSERT_EQ(classes_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
        {
            // The registry is written when it goes.
            CInstanceList registry(true, program_.Path());
            registry.Load();
            registry.Add({"Survival", TinyGameMirror::kVersion});
        }
        CMicrosoftLoginWnd::SetBrowserOpener(
            [this](const std::string& url) { opened_.push_back(url); });
        SetMessageDialogObserver([this](CMessageDialog& box) {
            messages_.push_back(box.m_PaintManager.FindControl("text")->GetText());
            box.Close(answer_);
        });
        Endpoints endpoints = server_.MakeEndpoints();
        endpoints.accounts = microsoft_.Services();
        endpoints.accounts.authlibInjector = loginServer_.Address() + "/ali";
        frame_ = std::make_unique<CFrameWnd>(FrameEnvironment{program_.Path(),
                                                              endpoints,
                                                              {"/usr/lib/jvm"},
                                                              HostOs::Linux(64),
                                                              {},
                                                              browser_.Waiter()});
        ASSERT_TRUE(frame_->Create(nullptr, "Vorlane"));
        frame_->ShowWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        frame_.reset();
        CMicrosoftLoginWnd::SetBrowserOpener(nullptr);
        SetMessageDialogObserver(nullptr);
        SetTrustedCertificates("");
    }

    // Opens the account menu from the status mark, acts on it once it is up, closes it.
    void WithAccountMenu(const std::function<void()>& act) {
        WhenReady(MenuShown, [&] {
            act();
            Click(kMenuTitle, "Btn_Close");
        });
        QTest::mouseClick(frame_->m_PaintManager.FindControl("Btn_Login_Status"), Qt::LeftButton);
    }

    // The sign-in window, once it shows the code: the test opens the address, signs in.
    void SignInAtTheBrowserWhenAsked() {
        WhenReady([] { return TextOf(kMicrosoftTitle, "LB_UserCode") == "YZMYLD4K"; },
                  [this] {
                      Click(kMicrosoftTitle, "Btn_CopyAndOpen");
                      microsoft_.Approve();
                      browser_.Open();
                  });
    }

    // Clicks the start button and handles events until that many launches have ended (the
    // window starts a launch again after the user logged in again).
    LaunchOutcome Start(std::size_t launches = 1) {
        outcomes_.clear();
        frame_->SetLaunchEndedObserver([this](LaunchOutcome ended) { outcomes_.push_back(ended); });
        QTest::mouseClick(frame_->m_PaintManager.FindControl("Btn_StartGame"), Qt::LeftButton);
        const bool ended = WaitFor([&] { return outcomes_.size() >= launches; });
        frame_->SetLaunchEndedObserver(nullptr);
        EXPECT_TRUE(ended) << "the launch never ended";
        return outcomes_.empty() ? LaunchOutcome::kGameNotStarted : outcomes_.back();
    }

    std::string ShownName() const {
        return frame_->m_PaintManager.FindControl("LB_UserName")->GetText();
    }
    // What the game printed last about its account (the log holds only the last game).
    std::string GameLog() const {
        return platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog)
            .value_or("");
    }
    static std::string AccountLine(const std::string& uuid, const std::string& type,
                                   const std::string& properties, const std::string& token) {
        return "account: uuid=" + uuid + " type=" + type + " properties=" + properties +
               " token-sha256=" + TextSha256(token) + "\n";
    }

    // The login server's account, added in the menu.
    void AddLoginServerAccount() {
        WithAccountMenu([this] {
            Type(kMenuTitle, "Ed_ServerAddress", loginServer_.Address());
            Type(kMenuTitle, "Ed_ServerUser", LoginServerFake::kUser);
            Type(kMenuTitle, "Ed_ServerPassword", LoginServerFake::kPassword);
            // Plain http: the first press names the server, the second sends the password.
            Click(kMenuTitle, "Btn_AddServer");
            Click(kMenuTitle, "Btn_AddServer");
        });
    }

    LoopbackServer server_;
    const TinyGameMirror mirror_{server_};
    const TinyGameClasses classes_;
    MicrosoftServicesFake microsoft_;
    LoginServerFake loginServer_{{kAlex}, classes_.AgentJar()};
    BrowserGate browser_;
    TempFolder program_;
    std::unique_ptr<CFrameWnd> frame_;
    std::vector<std::string> messages_;
    // The addresses the sign-in opened in the "browser".
    std::vector<std::string> opened_;
    // How the message boxes are answered: 1 yes, 2 no.
    int answer_ = 1;
    std::vector<LaunchOutcome> outcomes_;
};

TEST_F(AccountsThroughWindowsTest, EachAccountReachesTheGameAndSwitchingChangesIt) {
    WithAccountMenu([this] {
        SignInAtTheBrowserWhenAsked();
        Click(kMenuTitle, "Btn_AddMicrosoft");
    });
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://www.microsoft.com/link"}));
    EXPECT_EQ(ShownName(), "HowDoesAuthWork");
    ASSERT_EQ(Start(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    EXPECT_NE(GameLog().find("Setting user: HowDoesAuthWork, session: token:********\n"),
              std::string::npos)
        << GameLog();
    EXPECT_NE(GameLog().find(AccountLine(kMicrosoftUuid, "msa", "{}", kMinecraftToken)),
              std::string::npos)
        << GameLog();

    // A login server's account: the game starts with the agent and the server's metadata.
    AddLoginServerAccount();
    EXPECT_EQ(ShownName(), "Alex");
    ASSERT_EQ(Start(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    EXPECT_NE(GameLog().find("agent: api=" + loginServer_.ApiRoot() +
                             " server=yushijinhun's Example Authentication Server\n"),
              std::string::npos)
        << GameLog();
    EXPECT_NE(GameLog().find(AccountLine(kAlex.id, "mojang", R"({"preferredLanguage":["zh_CN"]})",
                                         "ygg-token-1")),
              std::string::npos)
        << GameLog();

    // Back to the Microsoft account, chosen in the menu.
    WithAccountMenu([] {
        auto* list = Find<CListUI>(kMenuTitle, "List_Accounts");
        ASSERT_NE(list, nullptr);
        // The menu starts with the launcher's first account, the offline "Player".
        list->SelectItem(1);
        Click(kMenuTitle, "Btn_UseAccount");
    });
    EXPECT_EQ(ShownName(), "HowDoesAuthWork");
    ASSERT_EQ(Start(), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    EXPECT_NE(GameLog().find("Setting user: HowDoesAuthWork, session: token:********\n"),
              std::string::npos)
        << GameLog();
    EXPECT_EQ(GameLog().find("agent: "), std::string::npos) << GameLog();
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
    // No token stands in clear in any file of the launcher's folder, game logs included.
    EXPECT_EQ(SecretsInFiles(program_.Path(), {kMinecraftToken, "M.R3_BAY.-CQPQzqVVq3rnk",
                                               "ygg-token-1", LoginServerFake::kPassword}),
              std::vector<std::string>{});
}

TEST_F(AccountsThroughWindowsTest, ARefusedLoginIsAskedAgainAndTheGameThenStarts) {
    // A Microsoft account whose login ran out, with a refresh token Microsoft now refuses.
    Account stale;
    stale.kind = AccountKind::kMicrosoft;
    stale.profileName = "HowDoesAuthWork";
    stale.uuid = kMicrosoftUuid;
    stale.accessToken = "expired-mc-token";
    stale.refreshToken = "revoked-refresh-token";
    stale.accessExpiresAt = 1;
    AccountList accounts(program_.Path());
    accounts.Load();
    accounts.Add(stale);
    ASSERT_TRUE(accounts.Save());
    microsoft_.RefuseRefresh();

    // Declined: nothing starts and the account stays as it was.
    answer_ = 2;
    EXPECT_EQ(Start(), LaunchOutcome::kLoginExpired);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("HowDoesAuthWork（微软账号） 的登录已失效"), std::string::npos)
        << messages_[0];
    AccountList kept(program_.Path());
    kept.Load();
    EXPECT_EQ(kept.Current()->accessToken, "expired-mc-token");

    // Agreed: the sign-in opens, and once the user has signed in the game starts.
    answer_ = 1;
    SignInAtTheBrowserWhenAsked();
    EXPECT_EQ(Start(2), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    EXPECT_EQ(outcomes_, (std::vector<LaunchOutcome>{LaunchOutcome::kLoginExpired,
                                                     LaunchOutcome::kGameEnded}));
    EXPECT_NE(GameLog().find(AccountLine(kMicrosoftUuid, "msa", "{}", kMinecraftToken)),
              std::string::npos)
        << GameLog();

    // A login server that revoked its tokens: the menu opens at that account, wants only
    // the password, and the game starts with the new token.
    messages_.clear();
    AddLoginServerAccount();
    loginServer_.RevokeTokens();
    WhenReady([] { return MenuShown() && TextOf(kMenuTitle, "LB_Hint") != ""; },
              [this] {
                  EXPECT_EQ(TextOf(kMenuTitle, "Ed_ServerAddress"), loginServer_.ApiRoot());
                  EXPECT_EQ(TextOf(kMenuTitle, "Ed_ServerUser"), LoginServerFake::kUser);
                  EXPECT_NE(TextOf(kMenuTitle, "LB_Hint").find("Alex"), std::string::npos);
                  Type(kMenuTitle, "Ed_ServerPassword", LoginServerFake::kPassword);
                  Click(kMenuTitle, "Btn_AddServer");
                  Click(kMenuTitle, "Btn_Close");
              });
    EXPECT_EQ(Start(2), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("请在账号菜单中输入密码"), std::string::npos) << messages_[0];
    EXPECT_NE(GameLog().find(AccountLine(kAlex.id, "mojang", R"({"preferredLanguage":["zh_CN"]})",
                                         "ygg-token-2")),
              std::string::npos)
        << GameLog();
}

}  // namespace
