#pragma once

#include <string>

#include "common/ProgramFolder.h"

// The result of the last successful account login, kept in section "AuthCfg" of the
// settings file: tokens in protected form, profile id and name in codec form. Made fresh
// for each use; the file is the only shared state.
class AccountStore {
public:
    explicit AccountStore(std::string iniPath = SettingsFilePath());

    void Load();
    // Writes every key; false when a write failed or a token could not be protected
    // (it is then stored empty).
    bool Save() const;

    // "legacy" or "mojang", as the game's user type.
    std::string UserType() const;

    std::string accessToken;
    std::string clientToken;
    std::string selectedProfileId;
    std::string selectedProfileName;
    bool legacy = false;

private:
    std::string iniPath_;
};
