/*
 * Signs a user in by device code on a worker thread and shows the progress in a modal window. The
 * windowinit notification starts RunLogin, which posts LoginProgress payloads; HandleMessage takes
 * them on the GUI thread and turns them into label texts or a stored account. The worker touches
 * no control: it uses the const services and wait function, and cancel_ is the one changing value
 * both threads use. Whoever ends the window must raise cancel_ before joining, or the join lasts
 * as long as the login does.
 */
#include "windows/dialogs/CMicrosoftLoginWnd.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <optional>

#include "launcher/account/AccountList.h"
#include "ui/CLabelUI.h"
#include "ui/CQrCodeUI.h"
#include "windows/LauncherMessages.h"

namespace {

// A test's replacement of the browser; none: the system's browser.
CMicrosoftLoginWnd::BrowserOpener& TestOpener() {
    static CMicrosoftLoginWnd::BrowserOpener opener;
    return opener;
}

void OpenInBrowser(const std::string& url) {
    if (TestOpener()) {
        TestOpener()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

// What the worker reports: the code to show, then the account or why there is none.
struct LoginProgress {
    // HandleMessage tests code first, then account, and shows failure only when both are empty, so
    // a report fills just the field it is about.
    std::optional<DeviceCode> code;
    std::optional<Account> account;
    std::string failure;
};

}  // namespace

void CMicrosoftLoginWnd::SetBrowserOpener(BrowserOpener opener) {
    TestOpener() = std::move(opener);
}

CMicrosoftLoginWnd::CMicrosoftLoginWnd(std::string programFolder, AccountServices services,
                                       MicrosoftLogin::Wait wait)
    : programFolder_(std::move(programFolder)),
      services_(std::move(services)),
      wait_(std::move(wait)) {}

CMicrosoftLoginWnd::~CMicrosoftLoginWnd() {
    cancel_ = 1;
    // After ShowFor's own join the thread is no longer joinable and this does nothing. It matters
    // when ShowFor was left early, since destroying a joinable std::thread terminates the program.
    if (worker_.joinable()) {
        worker_.join();
    }
}

int CMicrosoftLoginWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "登录微软账号")) {
        return 8;
    }
    CenterWindow();
    ShowModal();
    // The window is closed: a login still running ends before the window goes.
    cancel_ = 1;
    if (worker_.joinable()) {
        worker_.join();
    }
    // The result comes from added_, which is set only after the account list was saved; the value
    // ShowModal returned is not used.
    return added_ ? 1 : 8;
}

void CMicrosoftLoginWnd::InitWindow() {
    code_ = FindControl<CLabelUI>("LB_UserCode");
    address_ = FindControl<CLabelUI>("LB_Address");
    hint_ = FindControl<CLabelUI>("LB_Hint");
}

void CMicrosoftLoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        hint_->SetText("正在向微软请求验证码……");
        worker_ = std::thread([this] { RunLogin(); });
    } else if (msg.sType == "click" && msg.pSender->GetName() == "Btn_CopyAndOpen") {
        CopyAndOpen();
    } else {
        WindowImplBase::Notify(msg);
    }
}

void CMicrosoftLoginWnd::RunLogin() {
    MicrosoftLogin login(services_, &cancel_, wait_);
    const auto post = [this](LoginProgress progress) {
        PostMessage(*this, WM_MICROSOFT_LOGIN, 0,
                    std::make_unique<Payload<LoginProgress>>(std::move(progress)));
    };
    const std::optional<DeviceCode> code = login.RequestDeviceCode();
    if (!code) {
        post({std::nullopt, std::nullopt, login.Error().text});
        return;
    }
    post({code, std::nullopt, {}});
    std::optional<Account> account;
    if (const auto tokens = login.AwaitUser(*code)) {
        account = login.SignIn(*tokens);
    }
    // A raised flag means the window is closing, so nothing more is reported, and an account
    // obtained by then is dropped without being stored.
    if (cancel_ != 0) {
        return;
    }
    post({std::nullopt, account, account ? std::string() : login.Error().text});
}

std::intptr_t CMicrosoftLoginWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id != WM_MICROSOFT_LOGIN) {
        return WindowImplBase::HandleMessage(message, handled);
    }
    handled = true;
    LoginProgress* progress = message.PayloadAs<LoginProgress>();
    if (progress == nullptr) {
        return 0;
    }
    if (progress->code) {
        userCode_ = progress->code->userCode;
        verificationUri_ = progress->code->verificationUri;
        code_->SetText(userCode_);
        address_->SetText(verificationUri_);
        FindControl<CQrCodeUI>("QR_Address")->SetText(verificationUri_);
        hint_->SetText(
            "请在浏览器中打开上面的地址，输入验证码并登录微软账号；登录完成后这里会自动继续。");
        return 0;
    }
    if (!progress->account) {
        hint_->SetText(progress->failure);
        return 0;
    }
    // The stored list is loaded before the new account is added, so that saving keeps the accounts
    // already there. If saving fails, added_ stays false, the window stays open and ShowFor later
    // returns 8.
    AccountList accounts(programFolder_);
    accounts.Load();
    accounts.Add(std::move(*progress->account));
    if (!accounts.Save()) {
        hint_->SetText("账号无法保存，请检查启动器文件夹是否可写后再试。");
        return 0;
    }
    added_ = true;
    Close(1);
    return 0;
}

void CMicrosoftLoginWnd::CopyAndOpen() {
    // The code is empty until the first report has been handled; a click before that has nothing
    // to copy or open.
    if (userCode_.empty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(userCode_));
    OpenInBrowser(verificationUri_);
}
