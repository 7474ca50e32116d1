#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/account/Account.h"

namespace platform {
class ProfileReader;
}  // namespace platform

// The accounts the player keeps and which one plays, stored in the settings file: section
// "Accounts" holds their number and the current one, section "Account<n>" (from 1) each
// account, names in codec form and tokens protected. A settings file without the list
// (from an earlier version) reads as the one account its "UserName", "IsGenuine" and
// "AuthCfg" keys describe, and stays untouched until the list is saved. Made fresh for each
// use like the settings; the file is the only shared state.
class AccountList {
public:
    explicit AccountList(std::string programFolder = GetProgramFolder());

    // Reads the list; never writes the file.
    void Load();
    // Writes the whole list. False when a write failed or a token could not be protected
    // (it is then stored empty, never in clear text).
    bool Save() const;

    const std::vector<Account>& Accounts() const { return accounts_; }
    // The account that plays; nothing when the list is empty.
    const Account* Current() const;
    std::size_t CurrentIndex() const { return current_; }

    // Adds the account and makes it current. An account of the same kind, server and
    // profile is replaced instead, so logging in again never makes a twin.
    void Add(Account account);
    // The account at index gets these values (after a refresh, say).
    void Replace(std::size_t index, Account account);
    void Remove(std::size_t index);
    void Choose(std::size_t index);
    // Where the list holds this account (the same kind, server and profile), if it does.
    std::optional<std::size_t> IndexOf(const Account& account) const;
    // The account that plays is this one, logged in afresh since (its token changed).
    bool PlaysRenewed(const Account& before) const;

private:
    // The settings dialog (and earlier versions) still name the player by "UserName" and
    // "IsGenuine". Saving the list writes the current account there, so a difference on
    // loading is a change made through those keys: the list follows it (an offline name,
    // or the build's own account host with that login name), without writing the file.
    void FollowSettingsKeys(const platform::ProfileReader& reader);

    std::string programFolder_;
    std::string file_;
    std::vector<Account> accounts_;
    std::size_t current_ = 0;
    // How many account sections the file held when loaded: a save removes those beyond
    // the list.
    std::size_t storedCount_ = 0;
};
