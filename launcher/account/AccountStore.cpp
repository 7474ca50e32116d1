/*
 * Moves one login's tokens and chosen profile between memory and their section of the settings
 * file. Load fills the public fields and Save writes them back; in between, the tokens are held in
 * clear text. Tokens pass through the data protection, the profile's id and name only through the
 * text codec.
 */
#include "launcher/account/AccountStore.h"

#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "AuthCfg";
}

AccountStore::AccountStore(std::string iniPath) : iniPath_(std::move(iniPath)) {}

void AccountStore::Load() {
    const auto readSecret = [this](const char* key) {
        // A token that cannot be revealed is as good as none: the next login replaces it.
        return RevealText(platform::GetPrivateProfileString(kSection, key, "", iniPath_,
                                                            platform::kProfileNoLimit))
            .value_or("");
    };
    const auto readCodec = [this](const char* key) {
        return DecodeText(platform::GetPrivateProfileString(kSection, key, "", iniPath_));
    };
    accessToken = readSecret("AccessToken");
    clientToken = readSecret("ClientToken");
    selectedProfileId = readCodec("SelectedProfileId");
    selectedProfileName = readCodec("SelectedProfileName");
    // Only the exact word "legacy" sets the flag; a missing key or "mojang", which Save writes
    // otherwise, clears it.
    legacy = platform::GetPrivateProfileString(kSection, "SelectedProfileLegacy", "", iniPath_) ==
             "legacy";
}

bool AccountStore::Save() const {
    const auto write = [this](const char* key, const std::string& value) {
        return platform::WritePrivateProfileString(kSection, key, value, iniPath_);
    };
    // A token that cannot be protected is stored empty, never in clear text.
    const auto access = ProtectText(accessToken);
    const auto client = ProtectText(clientToken);
    // Each write stands first in its condition, so it runs even after an earlier failure, and ok
    // still ends up false if any step failed.
    bool ok = write("AccessToken", access.value_or("")) && access.has_value();
    ok = write("ClientToken", client.value_or("")) && client.has_value() && ok;
    ok = write("SelectedProfileId", EncodeText(selectedProfileId)) && ok;
    ok = write("SelectedProfileName", EncodeText(selectedProfileName)) && ok;
    ok = write("SelectedProfileLegacy", UserType()) && ok;
    return ok;
}

std::string AccountStore::UserType() const { return legacy ? "legacy" : "mojang"; }
