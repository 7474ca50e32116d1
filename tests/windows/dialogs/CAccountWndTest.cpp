/*
 * Drives the account dialog through its real controls, with fakes standing in for the login server
 * and the Microsoft services. A test hands Run a callback, which Run queues before it enters the
 * dialog's modal loop; the callback clicks, types and checks what is shown, and then the dialog is
 * closed. The tests that add accounts afterwards load the account list afresh from the fixture's
 * temporary folder, so they check what was saved and not what the dialog remembers.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <future>

#include "launcher/account/AccountList.h"
#include "launcher/account/LoginServer.h"
#include "launcher/account/OfflineIdentity.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoginServerFake.h"
#include "tests/support/MicrosoftServicesFake.h"
#include "tests/support/TempFolder.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CListUI.h"
#include "ui/CQrCodeUI.h"
#include "windows/dialogs/CAccountWnd.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"

namespace {

// The ids have no hyphens, and the stored account is expected to keep them in that form. The order
// in which the profiles are given to the fake is the order in the profile box.
const LoginServerFake::Profile kAlex{"a0789aeb7b4643f686fbcb671fed5775", "Alex"};
const LoginServerFake::Profile kSteve{"5627dd98e6be3c21b8a8e92344183641", "Steve_Builds"};

// The account menu on a fresh launcher folder (its one account is the offline "Player").
class CAccountWndTest : public ::testing::Test {
protected:
    // Runs the dialog and acts on it once it shows the list; the act closes it.
    int Run(const std::function<void(CAccountWnd&)>& act, Endpoints endpoints = {},
            MicrosoftLogin::Wait wait = {}) {
        // The wait function paces the polling of the Microsoft login; the other tests leave it
        // empty. If the dialog can't be created, the act never runs and the result is -1.
        CAccountWnd dialog(program_.Path(), endpoints, std::move(wait));
        if (!dialog.Create(nullptr, "账号")) {
            return -1;
        }
        // Neither call runs until ShowModal below starts handling events. The second is queued
        // from within the first, so it lands behind the events already waiting by then, such as
        // those from showing the dialog. Both refer to local variables of Run, which live on
        // because ShowModal returns only after the dialog closes.
        QMetaObject::invokeMethod(
            dialog.Widget(),
            [&] {
                QMetaObject::invokeMethod(
                    dialog.Widget(),
                    [&] {
                        // A failed ASSERT inside the act leaves only the act, so the dialog is
                        // still closed and the modal loop ends.
                        act(dialog);
                        dialog.Close(8);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return dialog.ShowModal();
    }

    template <typename T>
    static T* Control(CAccountWnd& dialog, const char* name) {
        // An unknown name and a control of another type both give null, and the failed expectation
        // names the control.
        auto* control = dynamic_cast<T*>(dialog.m_PaintManager.FindControl(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Hides the free Click of the driving helpers, which takes a window title; inside the fixture
    // that one has to be written as ::Click.
    static void Click(CAccountWnd& dialog, const char* name) {
        QTest::mouseClick(dialog.m_PaintManager.FindControl(name), Qt::LeftButton);
    }
    static std::string Text(CAccountWnd& dialog, const char* name) {
        return dialog.m_PaintManager.FindControl(name)->GetText();
    }
    static std::vector<std::string> Rows(CAccountWnd& dialog) {
        std::vector<std::string> rows;
        const int count = Control<CListUI>(dialog, "List_Accounts")->GetCount();
        for (int i = 0; i < count; ++i) {
            rows.push_back(dialog.GetItemText(nullptr, i, 0));
        }
        return rows;
    }

    // Builds a new list from the folder on every call, so a change that the dialog showed but did
    // not save is caught.
    AccountList Stored() const {
        AccountList accounts(program_.Path());
        accounts.Load();
        return accounts;
    }

    TempFolder program_;
};

TEST_F(CAccountWndTest, OfflineNamesAreAddedChosenAndRemoved) {
    Run([](CAccountWnd& dialog) {
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"● Player（离线） · 当前"}));
        // A Chinese name plays, with a word about servers.
        Control<CEditUI>(dialog, "Ed_OfflineName")->SetText("\xE7\x8E\xA9\xE5\xAE\xB6");
        Click(dialog, "Btn_AddOffline");
        EXPECT_EQ(Text(dialog, "LB_Hint"), kUnfriendlyNameWarning);
        // Enter in the name field adds it as well.
        auto* name = Control<CEditUI>(dialog, "Ed_OfflineName");
        name->SetText("Steve");
        name->Editor()->setFocus();
        QTest::keyClick(name->Editor(), Qt::Key_Return);
        // The warning about the previous name must not stay behind when an ordinary name is added.
        EXPECT_EQ(Text(dialog, "LB_Hint"), "");
        // A dot and the closing word mark the current account, and the other rows are padded with
        // a wide space. Adding an account makes it current, and new rows go to the end.
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"　 Player（离线）",
                                                          "　 \xE7\x8E\xA9\xE5\xAE\xB6（离线）",
                                                          "● Steve（离线） · 当前"}));
        // Row 1 becomes current, then row 0 is removed. This tells a remembered account from a
        // remembered position: after the removal, position 1 would be Steve, yet the account in
        // use must still be the one chosen here.
        Control<CListUI>(dialog, "List_Accounts")->SelectItem(1);
        Click(dialog, "Btn_UseAccount");
        Control<CListUI>(dialog, "List_Accounts")->SelectItem(0);
        Click(dialog, "Btn_RemoveAccount");
    });
    const AccountList stored = Stored();
    ASSERT_EQ(stored.Accounts().size(), 2u);
    EXPECT_EQ(stored.Current()->profileName, "\xE7\x8E\xA9\xE5\xAE\xB6");
    EXPECT_EQ(stored.Current()->uuid, OfflineUuid("\xE7\x8E\xA9\xE5\xAE\xB6"));
}

TEST_F(CAccountWndTest, ALoginServerAccountWithSeveralProfilesIsChosenAndKept) {
    LoginServerFake server({kAlex, kSteve});
    Run([&](CAccountWnd& dialog) {
        Control<CEditUI>(dialog, "Ed_ServerAddress")->SetText(server.Address());
        Control<CEditUI>(dialog, "Ed_ServerUser")->SetText(LoginServerFake::kUser);
        Control<CEditUI>(dialog, "Ed_ServerPassword")->SetText("wrong");
        // The fake speaks plain HTTP: the user is told before the password goes.
        Click(dialog, "Btn_AddServer");
        // The first click only warns: the hint names the address and https, and the empty request
        // list proves that no login was sent.
        EXPECT_NE(Text(dialog, "LB_Hint").find(server.ApiRoot()), std::string::npos);
        EXPECT_NE(Text(dialog, "LB_Hint").find("https"), std::string::npos);
        EXPECT_TRUE(server.Requests("/api/yggdrasil/authserver/authenticate").empty());
        // Clicking again with the same address goes ahead despite the warning. Now the wrong
        // password reaches the server, and its refusal is shown.
        Click(dialog, "Btn_AddServer");
        EXPECT_EQ(
            Text(dialog, "LB_Hint"),
            LoginServerFailureText(LoginServerFailure::kWrongPassword, RequestFailure::kNone));
        // Only the offline account is left, as a failed login adds no row.
        EXPECT_EQ(Rows(dialog).size(), 1u);

        Control<CEditUI>(dialog, "Ed_ServerPassword")->SetText(LoginServerFake::kPassword);
        Click(dialog, "Btn_AddServer");
        // With two profiles the login alone doesn't settle which account to add. The box appears,
        // and the next click on the same button adds the chosen one; index 1 is the second profile
        // given to the fake.
        auto* profiles = Control<CComboUI>(dialog, "CBox_Profiles");
        ASSERT_TRUE(profiles->IsVisible());
        ASSERT_EQ(profiles->GetCount(), 2);
        profiles->SelectItem(1);
        Click(dialog, "Btn_AddServer");
        EXPECT_FALSE(profiles->IsVisible());
        EXPECT_EQ(Rows(dialog).back(),
                  "● Steve_Builds（yushijinhun's Example Authentication Server） · 当前");
        // The password must not linger in the field once the account is added.
        EXPECT_EQ(Text(dialog, "Ed_ServerPassword"), "");
    });
    const AccountList stored = Stored();
    const Account& current = *stored.Current();
    EXPECT_EQ(current.kind, AccountKind::kLoginServer);
    EXPECT_EQ(current.uuid, kSteve.id);
    EXPECT_EQ(current.server, server.ApiRoot());
}

TEST_F(CAccountWndTest, AMicrosoftAccountIsAddedThroughTheDeviceCode) {
    MicrosoftServicesFake microsoft;
    Endpoints endpoints;
    endpoints.accounts = microsoft.Services();
    // The login polls once the test has played the user at the browser.
    std::promise<void> signedIn;
    // The wait function is copied when it is passed to Run, which a plain std::future would not
    // allow. A shared one can also be waited on again for each poll.
    const std::shared_future<void> done = signedIn.get_future().share();
    const MicrosoftLogin::Wait wait = [done](std::chrono::seconds) {
        // Ignores the interval asked for and returns true as soon as the promise is kept. If that
        // never happens, it gives up with false after two minutes instead of hanging.
        return done.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    };
    std::vector<std::string> opened;
    // Notes the address instead of opening a browser. The opener is static and refers to a local
    // list, so it is reset after the dialog.
    CMicrosoftLoginWnd::SetBrowserOpener([&](const std::string& url) { opened.push_back(url); });
    const QString title = "登录微软账号";
    Run(
        [&](CAccountWnd& dialog) {
            ASSERT_TRUE(Control<CControlUI>(dialog, "Btn_AddMicrosoft")->IsVisible());
            // Prepared before the click below, which returns only when the login window has
            // closed. The window is ready when it shows the fake's user code.
            WhenReady([&] { return TextOf(title, "LB_UserCode") == "YZMYLD4K"; },
                      [&] {
                          EXPECT_EQ(TextOf(title, "LB_Address"), "https://www.microsoft.com/link");
                          // A version-3 code (29 modules a side) with its three finder
                          // patterns: dark corners, a light ring inside each.
                          const auto* qr = Find<CQrCodeUI>(title, "QR_Address");
                          EXPECT_TRUE(qr != nullptr && qr->ModulesPerSide() == 29);
                          // The modules lie row after row: row 22, column 0 is entry 22 * 29 + 0 =
                          // 638. The size is checked first so that a code of another size is never
                          // read past its end.
                          const auto dark = [qr](int row, int column) {
                              return qr != nullptr && qr->ModulesPerSide() == 29 &&
                                     qr->Modules()[std::size_t(row * 29 + column)];
                          };
                          // A finder pattern is 7 modules wide, so the far ones start at 29 - 7 =
                          // 22 and end at 22 + 6 = 28, the last module. The fourth corner has
                          // none. Offset 1 falls in the light ring and offset 3 in the dark
                          // centre.
                          for (const auto& [row, column] :
                               {std::pair{0, 0}, std::pair{0, 22}, std::pair{22, 0}}) {
                              EXPECT_TRUE(dark(row, column) && dark(row + 6, column + 6));
                              EXPECT_FALSE(dark(row + 1, column + 1));
                              EXPECT_TRUE(dark(row + 3, column + 3));
                          }
                          ::Click(title, "Btn_CopyAndOpen");
                          // Approved before the promise is kept, so the poll that this releases
                          // already finds the user signed in.
                          microsoft.Approve();
                          signedIn.set_value();
                      });
            Click(dialog, "Btn_AddMicrosoft");
            EXPECT_EQ(Rows(dialog).back(), "● HowDoesAuthWork（微软账号） · 当前");
        },
        endpoints, wait);
    CMicrosoftLoginWnd::SetBrowserOpener(nullptr);
    // The browser is asked for exactly once, with the same address the window shows.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.microsoft.com/link"}));
    const AccountList stored = Stored();
    const Account& current = *stored.Current();
    EXPECT_EQ(current.kind, AccountKind::kMicrosoft);
    EXPECT_EQ(current.uuid, "986dec87b7ec47ff89ff033fdb95c4b5");
    EXPECT_EQ(current.refreshToken, "M.R3_BAY.-CQPQzqVVq3rnk");
}

TEST_F(CAccountWndTest, ABuildWithoutAClientIdSaysWhyThereIsNoMicrosoftLogin) {
    Endpoints endpoints;
    // Emptied explicitly, so the test holds whatever client id the default endpoints carry.
    endpoints.accounts.microsoftClientId.clear();
    Run(
        [](CAccountWnd& dialog) {
            EXPECT_FALSE(Control<CControlUI>(dialog, "Btn_AddMicrosoft")->IsVisible());
            // The button is hidden, so the hint has to name the missing build setting.
            EXPECT_NE(Text(dialog, "LB_MicrosoftHint").find("VORLANE_MICROSOFT_CLIENT_ID"),
                      std::string::npos);
        },
        endpoints);
}

}  // namespace
