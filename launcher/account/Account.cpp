/*
 * Maps an account's kind to the texts other code needs: the game's user type, the menu label, the
 * login question and the name stored in the settings. KindName and KindFromName must stay in step,
 * because a list saved with one is loaded with the other. Everything here works on its arguments
 * alone and keeps no state.
 */
#include "launcher/account/Account.h"

#include "launcher/account/OfflineIdentity.h"

std::string UserTypeOf(const Account& account) {
    switch (account.kind) {
        case AccountKind::kMicrosoft:
            return "msa";
        case AccountKind::kLoginServer:
            return account.legacyProfile ? "legacy" : "mojang";
        case AccountKind::kOffline:
            break;
    }
    // Offline accounts leave the switch and end here, as would a kind the switch does not list.
    return "legacy";
}

std::string AccountLabel(const Account& account) {
    // A login server account may have no profile name yet, so its login name stands in for it.
    const std::string& name = account.profileName.empty() ? account.loginName : account.profileName;
    switch (account.kind) {
        case AccountKind::kMicrosoft:
            return name + "（微软账号）";
        case AccountKind::kLoginServer:
            return name + "（" + (account.serverName.empty() ? "正版登录" : account.serverName) +
                   "）";
        case AccountKind::kOffline:
            break;
    }
    return name + "（离线）";
}

std::string LogInAgainQuestion(const Account& account) {
    const std::string how = account.kind == AccountKind::kMicrosoft ? "将打开微软登录窗口。"
                                                                    : "请在账号菜单中输入密码。";
    return "账号 " + AccountLabel(account) + " 的登录已失效，需要重新登录才能开始游戏。\n" + how +
           "现在重新登录吗？";
}

Account OfflineAccount(std::string name) {
    Account account;
    // The UUID is taken before the name is moved away; the other way round it would be made from a
    // moved-from string.
    account.uuid = OfflineUuid(name);
    account.profileName = std::move(name);
    return account;
}

std::string_view KindName(AccountKind kind) {
    switch (kind) {
        case AccountKind::kMicrosoft:
            return "microsoft";
        case AccountKind::kLoginServer:
            return "server";
        case AccountKind::kOffline:
            break;
    }
    return "offline";
}

AccountKind KindFromName(std::string_view name) {
    if (name == "microsoft") {
        return AccountKind::kMicrosoft;
    }
    if (name == "server") {
        return AccountKind::kLoginServer;
    }
    return AccountKind::kOffline;
}
