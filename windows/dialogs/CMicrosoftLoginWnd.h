#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "common/ProgramFolder.h"
#include "launcher/account/MicrosoftLogin.h"
#include "ui/WindowImplBase.h"

class CLabelUI;

// The Microsoft sign-in by device code: shows the code and the address where to enter it
// (also as a QR code for a phone; "复制并打开" copies the code and opens the address in the
// browser), while its worker
// waits for the user, then logs in at Xbox Live and Minecraft and keeps the account (made
// current) in the accounts list. A failure is told in the window. The worker is owned by
// the window: closing it cancels the login and waits for the worker. GUI thread only; the
// worker reaches the window only by posted messages.
class CMicrosoftLoginWnd : public WindowImplBase {
public:
    // How the address is opened; tests replace the browser (nothing: the system's again).
    using BrowserOpener = std::function<void(const std::string& url)>;
    static void SetBrowserOpener(BrowserOpener opener);

    CMicrosoftLoginWnd(std::string programFolder, AccountServices services,
                       MicrosoftLogin::Wait wait = {});
    ~CMicrosoftLoginWnd() override;

    QString GetWindowClassName() const override { return "VlMicrosoftLoginWnd"; }
    QString GetSkinFile() const override { return "xmls\\MicrosoftLogin_dlg.xml"; }

    // Creates the window owned by owner, centres it and runs it: 1 when an account was
    // added, 8 closed.
    int ShowFor(CWindowWnd& owner);

protected:
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    void RunLogin();
    void CopyAndOpen();

    const std::string programFolder_;
    const AccountServices services_;
    const MicrosoftLogin::Wait wait_;
    CLabelUI* code_ = nullptr;
    CLabelUI* address_ = nullptr;
    CLabelUI* hint_ = nullptr;
    std::string userCode_;
    std::string verificationUri_;
    std::atomic<int> cancel_{0};
    std::thread worker_;
    bool added_ = false;
};
