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
        return RevealText(
            platform::GetPrivateProfileString(kSection, key, "", iniPath_, platform::kProfileNoLimit));
    };
    const auto readCodec = [this](const char* key) {
        return DecodeText(platform::GetPrivateProfileString(kSection, key, "", iniPath_));
    };
    accessToken = readSecret("AccessToken");
    clientToken = readSecret("ClientToken");
    selectedProfileId = readCodec("SelectedProfileId");
    selectedProfileName = readCodec("SelectedProfileName");
    legacy = platform::GetPrivateProfileString(kSection, "SelectedProfileLegacy", "", iniPath_) ==
             "legacy";
}

void AccountStore::Save() const {
    platform::WritePrivateProfileString(kSection, "AccessToken", ProtectText(accessToken), iniPath_);
    platform::WritePrivateProfileString(kSection, "ClientToken", ProtectText(clientToken), iniPath_);
    platform::WritePrivateProfileString(kSection, "SelectedProfileId", EncodeText(selectedProfileId),
                                        iniPath_);
    platform::WritePrivateProfileString(kSection, "SelectedProfileName",
                                        EncodeText(selectedProfileName), iniPath_);
    platform::WritePrivateProfileString(kSection, "SelectedProfileLegacy", UserType(), iniPath_);
}

std::string AccountStore::UserType() const { return legacy ? "legacy" : "mojang"; }
