/*
 * Checks how a list of player accounts is read from and written to VlCfg.ini, and how it stays in
 * step with the older UserName and IsGenuine keys in the same file. Most tests fill a list, save
 * it and load a second one from the same folder, so that what they compare has really passed
 * through the file. Others write the file by hand to stand for earlier versions, edits or damage.
 * Loading without a file gives one offline account named Player, which is why the counts below are
 * one higher than the number of accounts added.
 */
#include <gtest/gtest.h>

#include "launcher/account/AccountList.h"
#include "launcher/account/AccountStore.h"
#include "launcher/account/OfflineIdentity.h"
#include "launcher/account/TextCodec.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

// The token texts are distinctive so that the test for clear text can search the file's bytes for
// them. A test that changes them here must change the search there too.
Account Microsoft() {
    Account account;
    account.kind = AccountKind::kMicrosoft;
    account.profileName = "Notch";
    account.uuid = "069a79f444e94726a5befca90e38aaf5";
    account.accessToken = "mc-access-5d1e";
    account.refreshToken = "ms-refresh-77c0";
    account.xuid = "2535428504476914";
    account.accessExpiresAt = 1766000000;
    return account;
}

// Fills the fields the other sample leaves empty, such as the client token, server and login name.
// The profile name is non-ASCII UTF-8, so a round trip also proves that the encoding keeps such
// bytes.
Account FromServer() {
    Account account;
    account.kind = AccountKind::kLoginServer;
    account.profileName = "\xE7\x8E\xA9\xE5\xAE\xB6";
    account.uuid = "a0789aeb7b4643f686fbcb671fed5775";
    account.accessToken = "ygg-access-31aa";
    account.clientToken = "ygg-client-902b";
    account.userProperties = R"([{"name":"preferredLanguage","value":"zh_CN"}])";
    account.server = "https://littleskin.cn/api/yggdrasil/";
    account.serverName = "LittleSkin";
    account.loginName = "player@example.com";
    return account;
}

// Gives each test its own settings folder. folder_ must stay declared before file_, because
// members are initialised in that order and file_ is built from the folder's path.
class AccountListTest : public ::testing::Test {
protected:
    // Reads the file into a fresh list, so nothing held in memory by the list that saved it can
    // hide a value missing from the file.
    AccountList Loaded() const {
        AccountList list(folder_.Path());
        list.Load();
        return list;
    }

    TempFolder folder_;
    std::string file_ = folder_.Path() + "VlCfg.ini";
};

TEST_F(AccountListTest, AnEarlierSettingsFileOpensWithItsAccountAndStaysUntouched) {
    struct Case {
        std::string file;
        Account expected;
    };
    Account genuine;
    genuine.kind = AccountKind::kLoginServer;
    genuine.loginName = "mail@example.com";
    genuine.profileName = "Alex";
    genuine.uuid = "0123456789abcdef0123456789abcdef";
    genuine.accessToken = "old-access";
    genuine.clientToken = "old-client";
    // In order: an offline name, a file without any name, which falls back to Player, and a login
    // with IsGenuine=true, whose account takes its tokens and profile from the AuthCfg section.
    const Case cases[] = {
        {"[VlCfg]\nUserName=" + EncodeText("\xE7\x8E\xA9\xE5\xAE\xB6") + "\nIsGenuine=false\n",
         OfflineAccount("\xE7\x8E\xA9\xE5\xAE\xB6")},
        {"[VlCfg]\nJavaPath=/usr/bin/java\n", OfflineAccount("Player")},
        {"[VlCfg]\nUserName=" + EncodeText("mail@example.com") +
             "\nIsGenuine=true\n[AuthCfg]\nAccessToken=" + EncodeText("old-access") +
             "\nClientToken=" + EncodeText("old-client") + "\nSelectedProfileId=" +
             EncodeText(genuine.uuid) + "\nSelectedProfileName=" + EncodeText("Alex") + "\n",
         genuine},
    };
    for (const Case& c : cases) {
        folder_.Write("VlCfg.ini", c.file);
        const AccountList list = Loaded();
        ASSERT_EQ(list.Accounts().size(), 1u) << c.file;
        const Account& account = *list.Current();
        EXPECT_EQ(account.kind, c.expected.kind);
        EXPECT_EQ(account.profileName, c.expected.profileName);
        EXPECT_EQ(account.loginName, c.expected.loginName);
        EXPECT_EQ(account.uuid, c.expected.uuid);
        EXPECT_EQ(account.accessToken, c.expected.accessToken);
        EXPECT_EQ(account.clientToken, c.expected.clientToken);
        // The old format names no server, so its login account counts as one of the built-in host.
        EXPECT_EQ(account.UsesBuiltInHost(), c.expected.kind == AccountKind::kLoginServer);
        // Loading must not write: the older file keeps its exact bytes until Save is called.
        EXPECT_EQ(platform::ReadFile(file_), c.file);
    }
}

TEST_F(AccountListTest, EveryKindSavesAndLoadsWithTheCurrentOne) {
    AccountList list(folder_.Path());
    list.Load();
    list.Add(Microsoft());
    list.Add(FromServer());
    // Add makes the new account current, so index 2 was current here. Choosing 1 proves that the
    // saved index is used and not merely the last account added.
    list.Choose(1);
    ASSERT_TRUE(list.Save());

    const AccountList loaded = Loaded();
    ASSERT_EQ(loaded.Accounts().size(), 3u);
    EXPECT_EQ(loaded.CurrentIndex(), 1u);
    EXPECT_EQ(loaded.Accounts()[0].profileName, "Player");
    EXPECT_EQ(loaded.Accounts()[0].uuid, OfflineUuid("Player"));
    // Compares field by field, so a failure names the field that was lost. The fields left empty
    // in a sample must come back empty as well.
    for (const auto& [stored, expected] : {std::pair{loaded.Accounts()[1], Microsoft()},
                                           std::pair{loaded.Accounts()[2], FromServer()}}) {
        EXPECT_EQ(stored.kind, expected.kind);
        EXPECT_EQ(stored.profileName, expected.profileName);
        EXPECT_EQ(stored.uuid, expected.uuid);
        EXPECT_EQ(stored.accessToken, expected.accessToken);
        EXPECT_EQ(stored.refreshToken, expected.refreshToken);
        EXPECT_EQ(stored.clientToken, expected.clientToken);
        EXPECT_EQ(stored.xuid, expected.xuid);
        EXPECT_EQ(stored.userProperties, expected.userProperties);
        EXPECT_EQ(stored.server, expected.server);
        EXPECT_EQ(stored.serverName, expected.serverName);
        EXPECT_EQ(stored.loginName, expected.loginName);
        EXPECT_EQ(stored.accessExpiresAt, expected.accessExpiresAt);
    }
    // Earlier versions and the settings dialog see the current player.
    EXPECT_EQ(DecodeText(platform::GetPrivateProfileString("VlCfg", "UserName", "", file_)),
              "Notch");
    // IsGenuine is false although the current account is an online one: the old key is true only
    // for a login of the built-in host.
    EXPECT_EQ(platform::GetPrivateProfileString("VlCfg", "IsGenuine", "", file_), "false");
}

TEST_F(AccountListTest, AChangeMadeThroughTheSettingsKeysIsFollowed) {
    struct Case {
        std::string userName;
        std::string isGenuine;
        AccountKind kind;
        std::string shown;  // the current account's profile or login name
        std::size_t count;
    };
    // The saved list is Player and Notch, with Notch current. An unchanged name keeps Notch, a new
    // name adds a third account, and Player is found again at its old place, so the count stays 2.
    // With IsGenuine=true the name is taken as a login name and a third account is added.
    const Case cases[] = {
        {"Notch", "false", AccountKind::kMicrosoft, "Notch", 2},  // unchanged
        {"Alex", "false", AccountKind::kOffline, "Alex", 3},
        {"Player", "false", AccountKind::kOffline, "Player", 2},
        {"mail@example.com", "true", AccountKind::kLoginServer, "mail@example.com", 3},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, or the accounts of the case before would be loaded and
        // the counts would grow.
        platform::RemoveAll(file_);
        AccountList list(folder_.Path());
        list.Load();
        list.Add(Microsoft());
        ASSERT_TRUE(list.Save());
        // What the settings dialog writes when the user changes the name or the box.
        platform::WritePrivateProfileString("VlCfg", "UserName", EncodeText(c.userName), file_);
        platform::WritePrivateProfileString("VlCfg", "IsGenuine", c.isGenuine, file_);
        const AccountList loaded = Loaded();
        EXPECT_EQ(loaded.Accounts().size(), c.count) << c.userName;
        EXPECT_EQ(loaded.Current()->kind, c.kind) << c.userName;
        // An account of the built-in host is compared by its login name, since the settings keys
        // give it no profile name.
        EXPECT_EQ(loaded.Current()->UsesBuiltInHost() ? loaded.Current()->loginName
                                                      : loaded.Current()->profileName,
                  c.shown);
    }
}

TEST_F(AccountListTest, NoTokenStandsInClearInTheFile) {
    AccountList list(folder_.Path());
    list.Load();
    list.Add(Microsoft());
    list.Add(FromServer());
    ASSERT_TRUE(list.Save());
    // Searches the raw bytes and not the parsed keys, so a token left anywhere in the file is
    // found.
    const std::string bytes = platform::ReadFile(file_).value();
    for (const char* token :
         {"mc-access-5d1e", "ms-refresh-77c0", "ygg-access-31aa", "ygg-client-902b"}) {
        EXPECT_EQ(bytes.find(token), std::string::npos) << token;
    }
}

TEST_F(AccountListTest, TokensUnderALostKeyReadEmptyAndTheAccountStays) {
    AccountList list(folder_.Path());
    list.Load();
    list.Add(Microsoft());
    ASSERT_TRUE(list.Save());
    // Removing the key file leaves the saved tokens unreadable, as when the settings are copied
    // without it. The account itself must survive, so the player only has to log in again.
    platform::RemoveAll(platform::DataProtectionKeyFile());
    const AccountList loaded = Loaded();
    ASSERT_EQ(loaded.Accounts().size(), 2u);
    EXPECT_EQ(loaded.Current()->profileName, "Notch");
    EXPECT_EQ(loaded.Current()->accessToken, "");
    EXPECT_EQ(loaded.Current()->refreshToken, "");
}

TEST_F(AccountListTest, LoggingInAgainReplacesTheAccountInsteadOfAddingATwin) {
    AccountList list(folder_.Path());
    list.Load();
    list.Add(Microsoft());
    list.Add(OfflineAccount("Alex"));
    Account renewed = Microsoft();
    renewed.accessToken = "mc-access-new";
    // PlaysRenewed asks whether the current account is the given one with a newer login. Here Alex
    // is current, so the answer is no.
    EXPECT_FALSE(list.PlaysRenewed(Microsoft()));
    list.Add(renewed);
    // The renewed login takes the old one's place at index 1 between Player and Alex and becomes
    // current, so the count stays 3.
    ASSERT_EQ(list.Accounts().size(), 3u);
    EXPECT_EQ(list.CurrentIndex(), 1u);
    EXPECT_EQ(list.Current()->accessToken, "mc-access-new");
    // The launch that found the old login refused may start again.
    EXPECT_TRUE(list.PlaysRenewed(Microsoft()));
    // The given account already holds the current token, so nothing has been renewed since.
    EXPECT_FALSE(list.PlaysRenewed(renewed));
    // An offline account is matched by its name: the Player from the first load at index 0 becomes
    // current again.
    list.Add(OfflineAccount("Player"));
    EXPECT_EQ(list.Accounts().size(), 3u);
    EXPECT_EQ(list.CurrentIndex(), 0u);
    EXPECT_FALSE(list.PlaysRenewed(Microsoft()));
}

// The list is Player, Notch and the server account at 0, 1 and 2. Each case chooses one, removes
// one and names the account that must be current after a reload. For {2, 0} the index has to drop
// to 1 to stay on the same account; for {2, 2} no next account exists, so the one before takes
// over.
TEST_F(AccountListTest, RemovingKeepsTheRightCurrentAndLeavesNoStaleSection) {
    struct Case {
        std::size_t current;
        std::size_t removed;
        std::string currentName;
    };
    const Case cases[] = {
        {2, 0, "\xE7\x8E\xA9\xE5\xAE\xB6"},  // a removal before the current one keeps it
        {1, 1, "\xE7\x8E\xA9\xE5\xAE\xB6"},  // the current one removed: the next one plays
        {0, 0, "Notch"},                     // the first removed while current: the next plays
        {2, 2, "Notch"},                     // the last removed while current
        {0, 2, "Player"},                    // a removal after the current one changes nothing
    };
    for (const Case& c : cases) {
        platform::RemoveAll(file_);
        AccountList list(folder_.Path());
        list.Load();
        list.Add(Microsoft());
        list.Add(FromServer());
        ASSERT_TRUE(list.Save());
        // The removal works on a list read from a file that already holds three account sections,
        // which is what makes a leftover section possible.
        AccountList reloaded = Loaded();
        reloaded.Choose(c.current);
        reloaded.Remove(c.removed);
        ASSERT_TRUE(reloaded.Save());

        const AccountList loaded = Loaded();
        ASSERT_EQ(loaded.Accounts().size(), 2u);
        // rfind with position 0 only tests the start, so the label may add more text after the
        // name.
        EXPECT_EQ(AccountLabel(*loaded.Current()).rfind(c.currentName, 0), 0u)
            << c.current << " " << c.removed;
        const platform::ProfileReader reader(file_);
        const auto sections = reader.SectionNames();
        // Two accounts need only Account1 and Account2. A remaining Account3 would still hold the
        // data of an account that is gone.
        EXPECT_EQ(std::count(sections.begin(), sections.end(), "Account3"), 0);
    }
}

TEST_F(AccountListTest, AnEmptiedListStaysEmptyAndThePlayerIsNoLongerOnline) {
    // The build's own account host, from an earlier version's settings.
    folder_.Write("VlCfg.ini",
                  "[VlCfg]\nUserName=" + EncodeText("player@example.com") + "\nIsGenuine=true\n");
    AccountList list(folder_.Path());
    list.Load();
    // Confirms the starting point: without it, the checks below could pass for a list that never
    // held an online account.
    ASSERT_TRUE(list.Current() != nullptr && list.Current()->UsesBuiltInHost());
    list.Remove(0);
    ASSERT_TRUE(list.Save());
    const AccountList loaded = Loaded();
    // An empty list that was saved must differ from a missing file, which would bring the default
    // Player back.
    EXPECT_TRUE(loaded.Accounts().empty());
    // Current returns null for an empty list, so callers have to test it before use.
    EXPECT_EQ(loaded.Current(), nullptr);
    // Whatever still reads the settings keys plays offline under the default name.
    EXPECT_EQ(platform::GetPrivateProfileString("VlCfg", "IsGenuine", "", file_), "false");
    EXPECT_EQ(DecodeText(platform::GetPrivateProfileString("VlCfg", "UserName", "", file_)),
              "Player");
}

// The uuid of an offline account is derived from its name on loading, so the one written in the
// file is ignored. Current=7 lies outside a list of one and falls back to index 0.
TEST_F(AccountListTest, AHandEditedFileCannotGiveAnOfflineNameAnotherUuid) {
    folder_.Write("VlCfg.ini",
                  "[Accounts]\nCount=1\nCurrent=7\n[Account1]\nKind=offline\n"
                  "ProfileName=" +
                      EncodeText("Steve") + "\nUuid=069a79f444e94726a5befca90e38aaf5\n");
    const AccountList loaded = Loaded();
    ASSERT_EQ(loaded.Accounts().size(), 1u);
    EXPECT_EQ(loaded.CurrentIndex(), 0u);
    EXPECT_EQ(loaded.Current()->uuid, OfflineUuid("Steve"));

    // A count no player reaches is cut short rather than read section by section.
    folder_.Write("VlCfg.ini", "[Accounts]\nCount=2000000000\n[Account1]\nKind=offline\n"
                               "ProfileName=" + EncodeText("Steve") + "\n");
    // The count is capped at 256. Only Account1 is in the file, yet the sections that are absent
    // still count as entries.
    EXPECT_EQ(Loaded().Accounts().size(), 256u);
}

}  // namespace
