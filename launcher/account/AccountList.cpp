/*
 * Turns the settings file into a list of accounts in memory and back. Load reads the numbered
 * sections, or builds a single account from the older keys when there is no count, and then lets
 * the settings keys override which account plays. The other methods change memory only, until Save
 * gathers the whole list into one batch of changes. Load has to come before Save: on a fresh
 * object Save would store a count of 0. Accounts on the build's own host take their tokens from
 * AccountStore, and Save leaves those tokens alone.
 */
#include "launcher/account/AccountList.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "launcher/account/AccountStore.h"
#include "launcher/account/HeldSecrets.h"
#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kListSection = "Accounts";
constexpr const char* kSettingsSection = "VlCfg";
// The settings' name for a player without one.
constexpr const char* kDefaultPlayerName = "Player";
// More than any player keeps; a hand-edited count beyond it would only make every reading
// of the file slow.
constexpr int kMaxStoredAccounts = 256;

// Indexes count from 0 and sections from 1, so index 0 is "Account1".
std::string SectionOf(std::size_t index) {
    return "Account" + std::to_string(index + 1);
}

// Offline accounts are told apart by name, the others by UUID. A player who is renamed on a login
// server therefore still matches, while the same UUID on two servers makes two accounts.
bool SameAccount(const Account& a, const Account& b) {
    return a.kind == b.kind && a.server == b.server &&
           (a.kind == AccountKind::kOffline ? a.profileName == b.profileName : a.uuid == b.uuid);
}

Account ReadAccount(const platform::ProfileReader& reader, const std::string& section) {
    const auto text = [&](const char* key) {
        return reader.GetString(section, key, "", platform::kProfileNoLimit);
    };
    const auto codec = [&](const char* key) { return DecodeText(text(key)); };
    // A token that cannot be revealed is as good as none: the next login replaces it.
    const auto secret = [&](const char* key) { return RevealText(text(key)).value_or(""); };
    Account account;
    account.kind = KindFromName(text("Kind"));
    account.profileName = codec("ProfileName");
    account.uuid = text("Uuid");
    account.accessToken = secret("AccessToken");
    account.refreshToken = secret("RefreshToken");
    account.clientToken = secret("ClientToken");
    account.xuid = text("Xuid");
    account.userProperties = codec("UserProperties");
    account.server = codec("Server");
    account.serverName = codec("ServerName");
    account.serverMetadata = codec("ServerMetadata");
    account.loginName = codec("LoginName");
    // Missing or non-numeric text gives 0, which is the value for an unknown expiry.
    account.accessExpiresAt = std::atoll(text("ExpiresAt").c_str());
    return account;
}

// The build's own account host keeps its tokens where earlier versions kept them, beside
// the name and password of the settings, so the login that renews them has one place.
void ReadBuiltInHostTokens(Account& account, const std::string& file) {
    AccountStore store(file);
    store.Load();
    account.accessToken = store.accessToken;
    account.clientToken = store.clientToken;
    account.uuid = store.selectedProfileId;
    account.legacyProfile = store.legacy;
    // Without a stored profile name the account keeps the one it came with, if any; AccountLabel
    // falls back to the login name when both are empty.
    if (!store.selectedProfileName.empty()) {
        account.profileName = store.selectedProfileName;
    }
}

}  // namespace

AccountList::AccountList(std::string programFolder)
    : programFolder_(std::move(programFolder)), file_(SettingsFilePath(programFolder_)) {}

void AccountList::Load() {
    accounts_.clear();
    current_ = 0;
    const platform::ProfileReader reader(file_);
    // The default of -1 tells a file without a list from one that stores an empty list: "Count" 0
    // goes on below and loads no accounts, so a player who removed every account does not get one
    // back from the older keys.
    const int count = reader.GetInt(kListSection, "Count", -1);
    if (count < 0) {
        // No numbered sections were read, so the next Save has none to remove beyond the list.
        storedCount_ = 0;
        // Read as the settings read them: an empty name plays as "Player".
        std::string name = DecodeText(reader.GetString(kSettingsSection, "UserName", ""));
        if (name.empty()) {
            name = kDefaultPlayerName;
        }
        if (reader.GetString(kSettingsSection, "IsGenuine", "false") == "true") {
            Account account;
            account.kind = AccountKind::kLoginServer;
            account.loginName = std::move(name);
            ReadBuiltInHostTokens(account, file_);
            accounts_.push_back(std::move(account));
        } else {
            accounts_.push_back(OfflineAccount(std::move(name)));
        }
        RememberAccountSecrets(accounts_.back());
        return;
    }
    // The count is known not to be negative here, so the cast cannot wrap it into a huge number.
    storedCount_ = std::size_t(std::min(count, kMaxStoredAccounts));
    for (std::size_t i = 0; i < storedCount_; ++i) {
        Account account = ReadAccount(reader, SectionOf(i));
        if (account.UsesBuiltInHost()) {
            ReadBuiltInHostTokens(account, file_);
        } else if (account.kind == AccountKind::kOffline) {
            // The UUID follows from the name; a hand-edited file cannot make them disagree.
            account = OfflineAccount(account.profileName);
        }
        accounts_.push_back(std::move(account));
    }
    const int current = reader.GetInt(kListSection, "Current", 0);
    // An index outside the list falls back to the first account: with two accounts, a stored 2 or
    // -1 becomes 0.
    current_ = current > 0 && std::size_t(current) < accounts_.size() ? std::size_t(current) : 0;
    // This needs the accounts and current_ settled, and it may append an account, so it runs
    // before the secrets of the whole list are remembered.
    FollowSettingsKeys(reader);
    for (const Account& account : accounts_) {
        RememberAccountSecrets(account);
    }
}

void AccountList::FollowSettingsKeys(const platform::ProfileReader& reader) {
    // With an empty list the keys are ignored. Save writes the default player name there in that
    // case, and following it would bring an account into a list the player emptied.
    const Account* current = Current();
    if (current == nullptr) {
        return;
    }
    // Without a name (a hand-made file) there is nothing to follow.
    std::string name = DecodeText(reader.GetString(kSettingsSection, "UserName", ""));
    if (name.empty()) {
        return;
    }
    const bool genuine = reader.GetString(kSettingsSection, "IsGenuine", "false") == "true";
    // Both this reference and current point into accounts_. Adding an account may move the
    // elements, so neither may be used after that.
    const std::string& written =
        current->UsesBuiltInHost() ? current->loginName : current->profileName;
    // This compares with what Save would write for the current account. A Microsoft account "Alex"
    // is saved as "Alex" with "false", so those keys match and it goes on playing; "Sam" with
    // "false" counts as a change and makes an offline "Sam" current, with "Alex" still in the
    // list.
    if (genuine == current->UsesBuiltInHost() && name == written) {
        return;
    }
    if (!genuine) {
        Add(OfflineAccount(std::move(name)));
        return;
    }
    // An account already on the build's own host takes the new login name, so a changed name does
    // not add a second one.
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        if (accounts_[i].UsesBuiltInHost()) {
            accounts_[i].loginName = std::move(name);
            current_ = i;
            return;
        }
    }
    Account account;
    account.kind = AccountKind::kLoginServer;
    account.loginName = std::move(name);
    ReadBuiltInHostTokens(account, file_);
    accounts_.push_back(std::move(account));
    current_ = accounts_.size() - 1;
}

bool AccountList::Save() const {
    // One write for the whole list: a crash or a full disk never leaves half a list.
    std::vector<platform::ProfileChange> changes;
    bool protectedAll = true;
    const auto write = [&](const std::string& section, const char* key, const std::string& value) {
        changes.push_back(platform::ProfileChange::Set(section, key, value));
    };
    const auto writeSecret = [&](const std::string& section, const char* key,
                                 const std::string& value) {
        const auto stored = ProtectText(value);
        write(section, key, stored.value_or(""));
        // Once false this stays false, so one token that failed is still reported after later ones
        // succeed.
        protectedAll = stored.has_value() && protectedAll;
    };
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        const Account& account = accounts_[i];
        const std::string section = SectionOf(i);
        // Clearing the section first drops keys the new account does not write. If an offline
        // account moves to a place where a Microsoft one was, the old tokens would otherwise
        // remain. This relies on the changes being applied in order.
        changes.push_back(platform::ProfileChange::DeleteSection(section));
        write(section, "Kind", std::string(KindName(account.kind)));
        write(section, "ProfileName", EncodeText(account.profileName));
        write(section, "LoginName", EncodeText(account.loginName));
        // The kind and name are enough for an offline account, since Load works out its UUID from
        // the name.
        if (account.kind == AccountKind::kOffline) {
            continue;
        }
        write(section, "Server", EncodeText(account.server));
        write(section, "ServerName", EncodeText(account.serverName));
        write(section, "ServerMetadata", EncodeText(account.serverMetadata));
        if (account.UsesBuiltInHost()) {
            continue;
        }
        write(section, "Uuid", account.uuid);
        write(section, "Xuid", account.xuid);
        write(section, "UserProperties", EncodeText(account.userProperties));
        write(section, "ExpiresAt", std::to_string(account.accessExpiresAt));
        writeSecret(section, "AccessToken", account.accessToken);
        writeSecret(section, "RefreshToken", account.refreshToken);
        writeSecret(section, "ClientToken", account.clientToken);
    }
    // After three accounts were loaded and two removed, i runs over 1 and 2 and deletes "Account2"
    // and "Account3".
    for (std::size_t i = accounts_.size(); i < storedCount_; ++i) {
        changes.push_back(platform::ProfileChange::DeleteSection(SectionOf(i)));
    }
    write(kListSection, "Count", std::to_string(accounts_.size()));
    write(kListSection, "Current", std::to_string(current_));
    // Earlier versions and the settings dialog read the player from these keys.
    if (const Account* current = Current()) {
        write(kSettingsSection, "UserName",
              EncodeText(current->UsesBuiltInHost() ? current->loginName : current->profileName));
        write(kSettingsSection, "IsGenuine", current->UsesBuiltInHost() ? "true" : "false");
    } else {
        // Without accounts the game plays offline under the default name, never under a
        // removed account's login name (often an e-mail address).
        write(kSettingsSection, "UserName", EncodeText(kDefaultPlayerName));
        write(kSettingsSection, "IsGenuine", "false");
    }
    // The write comes first in the condition, so the list is stored even when a token could not be
    // protected.
    return platform::WritePrivateProfileChanges(changes, file_) && protectedAll;
}

const Account* AccountList::Current() const {
    return current_ < accounts_.size() ? &accounts_[current_] : nullptr;
}

void AccountList::Add(Account account) {
    // The secrets are remembered before the account is moved from.
    RememberAccountSecrets(account);
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        if (SameAccount(accounts_[i], account)) {
            accounts_[i] = std::move(account);
            current_ = i;
            return;
        }
    }
    accounts_.push_back(std::move(account));
    current_ = accounts_.size() - 1;
}

// Neither the current account nor duplicates are looked at here: the caller has to pass the index
// of the same account. An index outside the list changes nothing.
void AccountList::Replace(std::size_t index, Account account) {
    RememberAccountSecrets(account);
    if (index < accounts_.size()) {
        accounts_[index] = std::move(account);
    }
}

void AccountList::Remove(std::size_t index) {
    if (index >= accounts_.size()) {
        return;
    }
    accounts_.erase(accounts_.begin() + std::ptrdiff_t(index));
    // Keeps the same account playing when an earlier one goes: with current 2, removing 0 gives 1.
    // Removing the current one hands over to the next, or to the previous if it was last. After
    // the only account goes, current_ is 0 and Current() returns null.
    if (current_ > index || current_ >= accounts_.size()) {
        current_ = current_ > 0 ? current_ - 1 : 0;
    }
}

std::optional<std::size_t> AccountList::IndexOf(const Account& account) const {
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        if (SameAccount(accounts_[i], account)) {
            return i;
        }
    }
    return std::nullopt;
}

bool AccountList::PlaysRenewed(const Account& before) const {
    const Account* current = Current();
    // An account no longer in the list gives an empty optional, which equals no index, so the
    // answer is then false.
    return current != nullptr && IndexOf(before) == current_ &&
           current->accessToken != before.accessToken;
}

void AccountList::Choose(std::size_t index) {
    if (index < accounts_.size()) {
        current_ = index;
    }
}
