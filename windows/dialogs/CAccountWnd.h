#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/account/AccountList.h"
#include "launcher/account/LoginServer.h"
#include "launcher/account/MicrosoftLogin.h"
#include "launcher/net/Endpoints.h"
#include "ui/IListCallbackUI.h"
#include "ui/WindowImplBase.h"
#include "windows/dialogs/CLoadingWnd.h"

class CComboUI;
class CEditUI;
class CLabelUI;
class CListUI;

// The account menu of the main window's user area: lists the accounts, chooses the one
// that plays ("使用"), removes one, adds an offline name (a name servers may refuse is added
// with a warning) or an account of a login server (address, name and password; the login
// runs on a worker behind the busy indicator; an address that leads to another host or has
// no encryption is named first and the user presses "登录" again to send the password there;
// when the account has several profiles the user picks one and presses "登录" again). Every change
// is saved at once. Microsoft accounts need this build's client id: without one the dialog says why
// there is no such choice. GUI thread only.
class CAccountWnd : public WindowImplBase, public IListCallbackUI {
public:
    // microsoftWait: how the Microsoft sign-in waits between its polls (tests answer at once).
    explicit CAccountWnd(std::string programFolder = GetProgramFolder(),
                         Endpoints endpoints = Endpoints::BuiltIn(),
                         MicrosoftLogin::Wait microsoftWait = {});
    ~CAccountWnd() override;

    QString GetWindowClassName() const override { return "VlAccountWnd"; }
    QString GetSkinFile() const override { return "xmls\\Account_dlg.xml"; }

    // Creates the dialog owned by owner with its title, centres it and runs it: 1 when the
    // list changed, 8 closed without a change.
    int ShowFor(CWindowWnd& owner);
    // Before ShowFor: the dialog opens to log in again to this login server account, its
    // address and name filled in (the user agreed to that server when adding it) and the
    // password field focused.
    void LogInAgainAs(Account account);

    std::string GetItemText(CControlUI* row, int index, int column) override;

protected:
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    // Enter in a group's field presses that group's button ("添加" or "登录"); the dialog
    // has no single default button.
    bool OnKey(int key) override;

private:
    void FillList();
    void UseSelected();
    void RemoveSelected();
    void AddOffline();
    void AddFromServer();
    void AddMicrosoft();
    // Keeps the account, makes it current and saves the list; the hint tells a failure.
    void Keep(Account account);
    void PrepareLogInAgain(const Account& account);
    void Tell(const std::string& text);

    const std::string programFolder_;
    const Endpoints endpoints_;
    const MicrosoftLogin::Wait microsoftWait_;
    AccountList accounts_;
    CListUI* list_ = nullptr;
    CEditUI* offlineName_ = nullptr;
    CEditUI* serverAddress_ = nullptr;
    CEditUI* serverUser_ = nullptr;
    CEditUI* serverPassword_ = nullptr;
    CComboUI* profiles_ = nullptr;
    CLabelUI* hint_ = nullptr;
    CLoadingWnd loading_;
    bool changed_ = false;
    // The API root the user agreed to send the password to, after being told that the
    // address led to another host or has no encryption.
    std::string confirmedRoot_;
    // The account whose stored login its server refused.
    std::optional<Account> expired_;
    // A login that waits for the user to choose among its profiles.
    std::optional<LoginServerClient::LoginResult> pendingLogin_;
};
