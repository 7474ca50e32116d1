/*
 * Checks the store that keeps one login in the AuthCfg section of VlCfg.ini. The tests save a
 * filled store, load another from the same file and compare, or look at the raw file to see in
 * which form the tokens stand. Tokens are written in a protected form that begins with
 * kProtectedMarker and depends on a key file, while the older codec form is still accepted on
 * loading.
 */
#include <gtest/gtest.h>

#include "launcher/account/AccountStore.h"
#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

// folder_ must stay declared before file_, whose initialiser uses its path.
class AccountStoreTest : public ::testing::Test {
protected:
    // Builds a store in memory only; the file appears once the caller saves it.
    AccountStore Filled(bool legacy) const {
        AccountStore store(file_);
        store.accessToken = "access-7f3a9c";
        store.clientToken = "client-51be02";
        store.selectedProfileId = "0123456789abcdef";
        store.selectedProfileName = "\xE7\x8E\xA9\xE5\xAE\xB6Steve";
        store.legacy = legacy;
        return store;
    }

    TempFolder folder_;
    std::string file_ = folder_.Path() + "VlCfg.ini";
};

TEST_F(AccountStoreTest, SavesAndLoadsWithTheUserType) {
    // The second pass saves over the first, so it also shows that legacy replaces the earlier
    // mojang value.
    for (const bool legacy : {false, true}) {
        Filled(legacy).Save();
        AccountStore loaded(file_);
        loaded.Load();
        EXPECT_EQ(loaded.accessToken, "access-7f3a9c");
        EXPECT_EQ(loaded.clientToken, "client-51be02");
        EXPECT_EQ(loaded.selectedProfileId, "0123456789abcdef");
        EXPECT_EQ(loaded.selectedProfileName, "\xE7\x8E\xA9\xE5\xAE\xB6Steve");
        EXPECT_EQ(loaded.legacy, legacy);
        EXPECT_EQ(loaded.UserType(), legacy ? "legacy" : "mojang");
        EXPECT_EQ(platform::GetPrivateProfileString("AuthCfg", "SelectedProfileLegacy", "", file_),
                  legacy ? "legacy" : "mojang");
    }
}

TEST_F(AccountStoreTest, NoTokenStandsInClearInTheFile) {
    Filled(false).Save();
    const std::string bytes = platform::ReadFile(file_).value();
    EXPECT_EQ(bytes.find("access-7f3a9c"), std::string::npos);
    EXPECT_EQ(bytes.find("client-51be02"), std::string::npos);
    // Shows that the token is present in protected form; the two searches above would also pass if
    // Save had written no token.
    EXPECT_NE(bytes.find(std::string("AccessToken=") + std::string(kProtectedMarker)),
              std::string::npos);
}

TEST_F(AccountStoreTest, TokensInTheOlderCodecFormLoadAndAreSavedProtected) {
    folder_.Write("VlCfg.ini", "[AuthCfg]\nAccessToken=" + EncodeText("old-access") +
                                   "\nClientToken=" + EncodeText("old-client") +
                                   "\nSelectedProfileName=" + EncodeText("Alex") + "\n");
    AccountStore store(file_);
    store.Load();
    EXPECT_EQ(store.accessToken, "old-access");
    EXPECT_EQ(store.clientToken, "old-client");
    EXPECT_EQ(store.selectedProfileName, "Alex");
    EXPECT_FALSE(store.legacy);

    // Saving is what moves an old token to the new form. The stored value must then start with the
    // marker and still load as old-access.
    store.Save();
    const std::string stored = platform::GetPrivateProfileString("AuthCfg", "AccessToken", "", file_,
                                                                  platform::kProfileNoLimit);
    EXPECT_EQ(stored.rfind(kProtectedMarker, 0), 0u);
    AccountStore reloaded(file_);
    reloaded.Load();
    EXPECT_EQ(reloaded.accessToken, "old-access");
}

TEST_F(AccountStoreTest, TokensOfAnotherKeyOrDamagedReadEmpty) {
    Filled(false).Save();
    // The key is removed after saving, so the tokens in the file can no longer be revealed.
    platform::RemoveAll(platform::DataProtectionKeyFile());
    AccountStore store(file_);
    store.Load();
    EXPECT_EQ(store.accessToken, "");
    EXPECT_EQ(store.clientToken, "");
    // The profile name does not depend on the key and stays readable when the tokens are lost.
    EXPECT_EQ(store.selectedProfileName, "\xE7\x8E\xA9\xE5\xAE\xB6Steve");

    // Three kinds of damage behind a valid marker: text that is not base64, base64 too short to
    // hold protected data, and nothing at all. RevealText must answer nullopt for them and not an
    // empty text.
    for (const std::string& damaged : {std::string(kProtectedMarker) + "not base64!",
                                      std::string(kProtectedMarker) + "AAAA",
                                      std::string(kProtectedMarker)}) {
        EXPECT_EQ(RevealText(damaged), std::nullopt) << damaged;
    }
}

TEST_F(AccountStoreTest, MissingSectionGivesAnEmptyMojangStore) {
    AccountStore store(file_);
    store.Load();
    EXPECT_EQ(store.accessToken, "");
    EXPECT_EQ(store.selectedProfileId, "");
    EXPECT_EQ(store.UserType(), "mojang");
    // Loading from a missing file must not create it.
    EXPECT_FALSE(platform::PathExists(file_));
}

}  // namespace
