/*
 * Runs the account dialog: InitWindow finds the controls and loads the accounts, Notify and OnKey
 * route clicks and Enter to the actions, and these change accounts_, save it and rebuild the list.
 * A login server account can take several presses of the same button, with the state between them
 * held in confirmedRoot_ (the agreed server) and pendingLogin_ (a login waiting for a profile). A
 * change of the address drops both. Network work runs on a worker, which hands its results back
 * through locals.
 */
#include "windows/dialogs/CAccountWnd.h"

#include <QApplication>

#include "launcher/account/MicrosoftLogin.h"
#include "launcher/account/OfflineIdentity.h"
#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListTextElementUI.h"
#include "ui/CListUI.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"

namespace {

constexpr const char* kNoClientIdText =
    "此版本的启动器没有注册微软应用（客户端 ID），无法登录微软账号；"
    "请使用官方发布的版本，或在构建时设置 VORLANE_MICROSOFT_CLIENT_ID（见 README）。";
constexpr const char* kNotSavedText = "账号无法保存，请检查启动器文件夹是否可写后再试。";

}  // namespace

// accounts_ is built from the member, as the parameter has been moved from by then; this needs
// programFolder_ to be declared before accounts_.
CAccountWnd::CAccountWnd(std::string programFolder, Endpoints endpoints,
                         MicrosoftLogin::Wait microsoftWait)
    : programFolder_(std::move(programFolder)),
      endpoints_(std::move(endpoints)),
      microsoftWait_(std::move(microsoftWait)),
      accounts_(programFolder_) {}

CAccountWnd::~CAccountWnd() = default;

// A dialog that could not be created reports 8 as well, the same as one closed without a change.
int CAccountWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "账号")) {
        return 8;
    }
    CenterWindow();
    ShowModal();
    return changed_ ? 1 : 8;
}

// Only stored here, because the fields are not known until InitWindow; the windowinit branch of
// Notify fills them in.
void CAccountWnd::LogInAgainAs(Account account) {
    expired_ = std::move(account);
}

void CAccountWnd::InitWindow() {
    list_ = FindControl<CListUI>("List_Accounts");
    list_->SetTextCallback(this);
    list_->SetRowBuilder([] { return new CListTextElementUI; },
                         [](CControlUI& row, int) { row.update(); });
    offlineName_ = FindControl<CEditUI>("Ed_OfflineName");
    serverAddress_ = FindControl<CEditUI>("Ed_ServerAddress");
    serverUser_ = FindControl<CEditUI>("Ed_ServerUser");
    serverPassword_ = FindControl<CEditUI>("Ed_ServerPassword");
    profiles_ = FindControl<CComboUI>("CBox_Profiles");
    hint_ = FindControl<CLabelUI>("LB_Hint");
    const bool microsoft = MicrosoftLogin::Available(endpoints_.accounts);
    FindControl<CButtonUI>("Btn_AddMicrosoft")->SetVisible(microsoft);
    FindControl<CLabelUI>("LB_MicrosoftHint")->SetText(microsoft ? std::string() : kNoClientIdText);
    profiles_->SetVisible(false);
    loading_.CreateFor(*this);
    accounts_.Load();
}

std::string CAccountWnd::GetItemText(CControlUI*, int index, int column) {
    const auto& all = accounts_.Accounts();
    if (column != 0 || index < 0 || std::size_t(index) >= all.size()) {
        return {};
    }
    // The word says it to a screen reader too, which reads no mark.
    if (std::size_t(index) == accounts_.CurrentIndex()) {
        return "● " + AccountLabel(all[std::size_t(index)]) + " · 当前";
    }
    // The full-width space stands where the current row has its mark.
    return "　 " + AccountLabel(all[std::size_t(index)]);
}

void CAccountWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == "windowinit") {
        // Uses the controls that InitWindow looked up, so it must have run by now.
        FillList();
        if (expired_) {
            PrepareLogInAgain(*expired_);
        }
    } else if (msg.sType == "click" && name == "Btn_UseAccount") {
        UseSelected();
    } else if (msg.sType == "itemactivate" && name == "List_Accounts") {
        UseSelected();
    } else if (msg.sType == "click" && name == "Btn_RemoveAccount") {
        RemoveSelected();
    } else if (msg.sType == "click" && name == "Btn_AddOffline") {
        AddOffline();
    } else if (msg.sType == "click" && name == "Btn_AddServer") {
        AddFromServer();
    } else if (msg.sType == "click" && name == "Btn_AddMicrosoft") {
        AddMicrosoft();
    } else if (msg.sType == "textchanged" && msg.pSender == serverAddress_) {
        // The agreement and the waiting login belong to the old address; kept, they would be
        // applied to a server the user has not been told about.
        confirmedRoot_.clear();
        pendingLogin_.reset();
        profiles_->SetVisible(false);
    } else {
        WindowImplBase::Notify(msg);
    }
}

bool CAccountWnd::OnKey(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        // The focus may sit on a widget inside the control, such as the password field's editor,
        // so descendants count too.
        const auto within = [focus](QWidget* control) {
            return focus != nullptr && (focus == control || control->isAncestorOf(focus));
        };
        if (within(offlineName_)) {
            AddOffline();
            return true;
        }
        if (within(serverAddress_) || within(serverUser_) || within(serverPassword_) ||
            within(profiles_)) {
            AddFromServer();
            return true;
        }
    }
    return WindowImplBase::OnKey(key);
}

// The count passes through zero so that no row is carried over from the list before. Without a
// current account nothing is selected here.
void CAccountWnd::FillList() {
    list_->SetRowCount(0);
    list_->SetRowCount(int(accounts_.Accounts().size()));
    if (accounts_.Current() != nullptr) {
        list_->SelectItem(int(accounts_.CurrentIndex()));
    }
}

void CAccountWnd::PrepareLogInAgain(const Account& account) {
    serverAddress_->SetText(account.server);
    serverUser_->SetText(account.loginName);
    // Set after the address, whose change forgets any agreement.
    confirmedRoot_ = account.server;
    serverPassword_->Editor()->setFocus(Qt::OtherFocusReason);
    Tell("登录已失效：请输入 " + AccountLabel(account) + " 的密码，然后按“登录”。");
}

void CAccountWnd::Tell(const std::string& text) {
    hint_->SetText(text);
}

void CAccountWnd::Keep(Account account) {
    accounts_.Add(std::move(account));
    changed_ = true;
    Tell(accounts_.Save() ? std::string() : kNotSavedText);
    FillList();
}

// Rows stand in the order of the accounts, so the row number is the account's index; a negative
// one means no selection. Choosing the account that is already current also counts as a change.
void CAccountWnd::UseSelected() {
    const int row = list_->GetCurSel();
    if (row < 0) {
        Tell("请先在列表中选择一个账号。");
        return;
    }
    accounts_.Choose(std::size_t(row));
    changed_ = true;
    Tell(accounts_.Save() ? std::string() : kNotSavedText);
    FillList();
}

void CAccountWnd::RemoveSelected() {
    const int row = list_->GetCurSel();
    if (row < 0) {
        Tell("请先在列表中选择要删除的账号。");
        return;
    }
    accounts_.Remove(std::size_t(row));
    changed_ = true;
    Tell(accounts_.Save() ? std::string() : kNotSavedText);
    // Rebuilds the rows and selects whichever account is current after the removal.
    FillList();
}

void CAccountWnd::AddOffline() {
    const std::string name = offlineName_->GetText();
    if (name.empty()) {
        Tell("请输入离线游戏使用的名字。");
        return;
    }
    Keep(OfflineAccount(name));
    if (!IsServerFriendlyName(name)) {
        Tell(kUnfriendlyNameWarning);
    }
    offlineName_->SetText({});
}

// The account reaches this dialog through the file, so without the reload accounts_ and the list
// would lack it. Any result but 1 leaves everything as it was.
void CAccountWnd::AddMicrosoft() {
    CMicrosoftLoginWnd login(programFolder_, endpoints_.accounts, microsoftWait_);
    if (login.ShowFor(*this) == 1) {
        // The sign-in window kept the account in the file.
        accounts_.Load();
        changed_ = true;
        Tell({});
        FillList();
    }
}

// Takes one step per press. With profiles on offer it finishes the waiting login; otherwise it
// locates the server and, if allowed, logs in. That ends in a question about trust, an error, a
// choice of profiles or a kept account.
void CAccountWnd::AddFromServer() {
    if (pendingLogin_ && profiles_->IsVisible()) {
        const int chosen = profiles_->GetCurSel();
        if (chosen < 0 || std::size_t(chosen) >= pendingLogin_->profiles.size()) {
            Tell("请选择一个角色。");
            return;
        }
        // A copy, because a change of the address resets pendingLogin_ while the worker may still
        // need the login.
        const LoginServerClient::LoginResult login = *pendingLogin_;
        std::optional<Account> account;
        LoginServerError error;
        loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
            LoginServerClient client(&cancel);
            account = client.ChooseProfile(login.account, login.profiles[std::size_t(chosen)]);
            // The client lives only inside the worker's function, so its error is copied out
            // before it goes.
            error = client.Error();
        });
        // pendingLogin_ stays after a failure, so the user can press again or pick another
        // profile.
        if (!account) {
            Tell(error.text);
            return;
        }
        pendingLogin_.reset();
        profiles_->SetVisible(false);
        serverPassword_->SetText({});
        Keep(*account);
        return;
    }
    const std::string address = serverAddress_->GetText();
    const std::string user = serverUser_->GetText();
    const std::string password = serverPassword_->GetText();
    if (address.empty() || user.empty() || password.empty()) {
        Tell("请填写登录服务器地址、账号和密码。");
        return;
    }
    std::optional<LoginServerInfo> server;
    std::optional<LoginServerClient::LoginResult> login;
    LoginServerError error;
    const std::string confirmed = confirmedRoot_;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        LoginServerClient client(&cancel);
        server = client.Locate(address);
        // The password goes only where the user has seen it go.
        if (server && ((!server->otherHost && !server->insecure) || server->apiRoot == confirmed)) {
            login = client.Authenticate(*server, user, password);
        }
        error = client.Error();
    });
    // A server found, no login and no error means that the password was held back. The root is
    // remembered here and named in the hint, so the next press is the agreement.
    if (server && !login && error.failure == LoginServerFailure::kNone) {
        confirmedRoot_ = server->apiRoot;
        std::string text = "密码将发送到 " + server->apiRoot + "（" + server->name + "）。";
        if (server->otherHost) {
            text += "这个地址把登录转到了另一个服务器。";
        }
        if (server->insecure) {
            text += "这个服务器没有使用加密连接（https），密码可能被他人看到。";
        }
        Tell(text + "确认信任它，请再按一次“登录”。");
        return;
    }
    if (!login) {
        Tell(error.text);
        return;
    }
    // Nothing is added to the accounts yet. The first profile is preselected, so another press
    // without a choice takes that one.
    if (login->mustChoose) {
        pendingLogin_ = login;
        profiles_->RemoveAll();
        for (const ServerProfile& profile : login->profiles) {
            profiles_->AddItem(profile.name);
        }
        profiles_->SelectItem(0);
        profiles_->SetVisible(true);
        profiles_->Box()->setFocus(Qt::OtherFocusReason);
        Tell("这个账号有多个角色：请选择一个，然后再按“登录”。");
        return;
    }
    // The password is cleared only once the login has succeeded; after an error it stays in the
    // field for another try.
    serverPassword_->SetText({});
    Keep(login->account);
}
