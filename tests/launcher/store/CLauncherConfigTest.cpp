/*
 * Covers loading and saving the [VlCfg] section of VlCfg.ini through CLauncherConfig. Load fills
 * the fields, with defaults for missing keys, and leaves the file alone; setters change memory,
 * and Save writes it out and returns false when something could not be stored. The password is
 * stored protected under a key kept in a separate file, so some tests remove or block that key
 * file. Many checks go through a second, freshly loaded config, so that values still in memory
 * cannot hide a failed write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

class CLauncherConfigTest : public ::testing::Test {
protected:
    // Builds a new config on each call, so its values come from the file as it is now.
    CLauncherConfig Loaded() const {
        CLauncherConfig config(folder_.Path());
        config.Load();
        return config;
    }
    // Replaces the whole file, so keys from an earlier call are gone; Save, by contrast, keeps
    // lines it does not own.
    void WriteSettings(const std::string& body) const {
        folder_.Write("VlCfg.ini", "[VlCfg]\n" + body);
    }
    std::string Stored(const std::string& key) const {
        return platform::GetPrivateProfileString("VlCfg", key, "<missing>", file_,
                                                 platform::kProfileNoLimit);
    }

    TempFolder folder_;
    std::string file_ = folder_.Path() + "VlCfg.ini";
};

TEST_F(CLauncherConfigTest, DefaultsWithoutAFileAndLoadingCreatesNothing) {
    // A Java runtime with a release file lies in the launcher's folder, so the test would notice
    // if loading picked it up by itself.
    folder_.Write("runtime/bin/java", "#!");
    folder_.Write("runtime/release", "JAVA_VERSION=\"8.0\"\n");
    const CLauncherConfig config = Loaded();
    EXPECT_EQ(config.File(), folder_.Path() + "VlCfg.ini");
    EXPECT_EQ(config.UserName(), "Player");
    EXPECT_EQ(config.PWD(), "");
    EXPECT_EQ(config.IsGenuine(), "false");
    // A runtime in the launcher's folder does not make itself the choice: each launch
    // chooses by what its version needs.
    EXPECT_EQ(config.JavaPath(), kAutomaticJava);
    EXPECT_TRUE(config.IsJavaAutomatic());
    EXPECT_EQ(config.JavaVer(), "");
    EXPECT_EQ(config.GamePath(), folder_.Path() + ".minecraft/");
    EXPECT_EQ(config.JVMMemoryMin(), "512");
    EXPECT_EQ(config.JVMMemoryMax(), "1024");
    EXPECT_EQ(config.LaunchParameters(), "");
    EXPECT_EQ(config.IsAutoMallocMemory(), "true");
    EXPECT_EQ(config.IsShowCmd(), "false");
    EXPECT_FALSE(platform::PathExists(file_));
}

TEST_F(CLauncherConfigTest, LoadingNeverChangesTheFile) {
    // CRLF line ends, empty values and an unknown key would be altered by a rewrite during
    // loading, so the file is compared byte for byte.
    const std::string content = "[VlCfg]\r\nUserName=\r\nJavaPath=\r\nother=1\r\n[VlInstance]\r\n";
    folder_.Write("VlCfg.ini", content);
    Loaded();
    EXPECT_EQ(platform::ReadFile(file_), content);
}

// A hand-edited file of many MB starts with defaults and a word for the player, and a
// save leaves it as it was.
TEST_F(CLauncherConfigTest, AnOversizedFileIsToldAndKept) {
    EXPECT_EQ(CLauncherConfig(folder_.Path()).OversizedFileText(), "");
    const std::string huge =
        "[VlCfg]\nUserName=Alex\n" + std::string(2 * platform::kProfileSizeLimit, ';') + "\n";
    folder_.Write("VlCfg.ini", huge);
    CLauncherConfig config = Loaded();
    EXPECT_EQ(config.UserName(), "Player");
    // The message has to name the file and its actual size. The name Alex stands at the very start
    // of the file, yet the config says Player: an oversized file is not read even in part.
    const std::string text = config.OversizedFileText();
    EXPECT_NE(text.find(file_), std::string::npos) << text;
    EXPECT_NE(text.find("2.00MB"), std::string::npos) << text;
    config.SetUserName("Steve");
    // Writing now would put defaults in place of settings that were never read, so Save refuses.
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(platform::ReadFile(file_), huge);
}

TEST_F(CLauncherConfigTest, UserNameThatDecodesToNothingIsPlayer) {
    // An empty value, a single character and blanks all decode to no usable name, and the default
    // takes over.
    for (const char* stored : {"", "V", "  "}) {
        WriteSettings(std::string("UserName=") + stored + "\n");
        EXPECT_EQ(Loaded().UserName(), "Player") << stored;
    }
    WriteSettings("UserName=" + EncodeText("\xE7\x8E\xA9\xE5\xAE\xB6") + "\n");
    EXPECT_EQ(Loaded().UserName(), "\xE7\x8E\xA9\xE5\xAE\xB6");
}

TEST_F(CLauncherConfigTest, StoredJavaPathIsUsedUnchangedAndAutomaticIsKept) {
    // The doubled backslashes and javaws.exe come back as stored: loading neither unescapes nor
    // corrects the path, and does not drop it for being absent on this system.
    WriteSettings("JavaPath=C:\\\\Java\\\\bin\\\\javaws.exe\nJavaVer=kept\n");
    CLauncherConfig config = Loaded();
    EXPECT_EQ(config.JavaPath(), "C:\\\\Java\\\\bin\\\\javaws.exe");
    EXPECT_FALSE(config.IsJavaAutomatic());
    EXPECT_EQ(config.JavaVer(), "kept");

    config.SetJavaPath(kAutomaticJava);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(Stored("JavaPath"), "auto");
    EXPECT_TRUE(Loaded().IsJavaAutomatic());
}

TEST_F(CLauncherConfigTest, OnlyExactTrueAndFalseAreKeptAsStored) {
    // These three values come back exactly as stored, with no change of case. A key that is
    // present but empty gives "", not the default "false" that a missing IsGenuine gives.
    WriteSettings("IsAutoMallocMemory=False\nIsShowCmd=TRUE\nIsGenuine=\n");
    const CLauncherConfig config = Loaded();
    EXPECT_EQ(config.IsAutoMallocMemory(), "False");
    EXPECT_EQ(config.IsShowCmd(), "TRUE");
    EXPECT_EQ(config.IsGenuine(), "");
}

TEST_F(CLauncherConfigTest, LongValuesAreCutButThePasswordIsNot) {
    // The 300 characters of LaunchParameters come back as 259. The password must escape that cut,
    // since a shortened protected text could not be turned back into its 400 characters.
    const std::string longPassword(400, 'p');
    WriteSettings("LaunchParameters=" + std::string(300, 'x') + "\nPWD=" + ProtectText(longPassword).value() +
                  "\n");
    const CLauncherConfig config = Loaded();
    EXPECT_EQ(config.LaunchParameters(), std::string(259, 'x'));
    EXPECT_EQ(config.PWD(), longPassword);
}

TEST_F(CLauncherConfigTest, OlderCodecPasswordLoadsAndIsSavedProtected) {
    WriteSettings("PWD=" + EncodeText("hunter2-secret") + "\n");
    CLauncherConfig config = Loaded();
    EXPECT_EQ(config.PWD(), "hunter2-secret");

    config.Save();
    // With position 0, rfind tests for a prefix: the save has replaced the older encoded form with
    // one that starts with the marker, and the same password still loads.
    EXPECT_EQ(Stored("PWD").rfind(kProtectedMarker, 0), 0u);
    EXPECT_EQ(Loaded().PWD(), "hunter2-secret");
}

TEST_F(CLauncherConfigTest, SaveWritesElevenKeysAndNoClearPassword) {
    // The other section and the Unknown key must outlive a save, even one from a config that was
    // never loaded.
    folder_.Write("VlCfg.ini", "[VlInstance]\nInstanceNum=1\n[VlCfg]\nUnknown=kept\n");
    CLauncherConfig config(folder_.Path());
    config.SetUserName("Steve");
    config.SetPWD("correct horse battery");
    config.SetIsGenuine("true");
    config.SetJavaPath("/usr/bin/java");
    config.SetGamePath("/games/mc/");
    config.SetJVMMemoryMin("256");
    config.SetJVMMemoryMax("2048");
    config.SetLaunchParameters("-Dx=1");
    config.SetJavaVer("17");
    config.SetIsAutoMallocMemory("false");
    config.SetIsShowCmd("true");
    config.Save();

    const std::string bytes = platform::ReadFile(file_).value();
    EXPECT_EQ(bytes.find("correct horse"), std::string::npos);
    // The user name is absent from the bytes because it is stored through EncodeText.
    EXPECT_EQ(bytes.find("Steve"), std::string::npos);
    EXPECT_NE(bytes.find("[VlInstance]\nInstanceNum=1\n"), std::string::npos);
    EXPECT_EQ(Stored("Unknown"), "kept");
    EXPECT_EQ(Stored("UserName"), EncodeText("Steve"));

    const CLauncherConfig loaded = Loaded();
    EXPECT_EQ(loaded.UserName(), "Steve");
    EXPECT_EQ(loaded.PWD(), "correct horse battery");
    EXPECT_EQ(loaded.IsGenuine(), "true");
    EXPECT_EQ(loaded.JavaPath(), "/usr/bin/java");
    EXPECT_EQ(loaded.GamePath(), "/games/mc/");
    EXPECT_EQ(loaded.JVMMemoryMin(), "256");
    EXPECT_EQ(loaded.JVMMemoryMax(), "2048");
    EXPECT_EQ(loaded.LaunchParameters(), "-Dx=1");
    EXPECT_EQ(loaded.JavaVer(), "17");
    EXPECT_EQ(loaded.IsAutoMallocMemory(), "false");
    EXPECT_EQ(loaded.IsShowCmd(), "true");
}

TEST_F(CLauncherConfigTest, SaveReportsAPasswordItCannotProtectAndAFileItCannotWrite) {
    CLauncherConfig config(folder_.Path());
    config.SetPWD("correct horse battery");
    ASSERT_TRUE(config.Save());
    const std::string stored = Stored("PWD");
    const std::string key = platform::DataProtectionKeyFile();
    // Kept so that the same key can be put back below; a newly made key could not reveal what this
    // one protected.
    const std::string savedKey = platform::ReadFile(key).value();

    // Something that cannot be read stands where the key belongs: nothing is protected,
    // the key is not replaced, and the password stored before stays as it was.
    platform::RemoveAll(key);
    ASSERT_TRUE(platform::CreateFolder(key));
    config.SetUserName("another");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(Stored("PWD"), stored);
    EXPECT_EQ(platform::ReadFile(file_).value().find("correct horse"), std::string::npos);
    EXPECT_TRUE(platform::IsFolder(key));
    platform::RemoveAll(key);
    ASSERT_TRUE(platform::WriteFileAtomic(key, savedKey));
    // The old key still reveals the old password, which shows that the failed save left the stored
    // text intact.
    EXPECT_EQ(Loaded().PWD(), "correct horse battery");

    ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
    EXPECT_FALSE(config.Save());
}

TEST_F(CLauncherConfigTest, APasswordThatCannotBeRevealedIsReportedNotEmpty) {
    CLauncherConfig config(folder_.Path());
    config.SetPWD("secret");
    ASSERT_TRUE(config.Save());
    EXPECT_FALSE(Loaded().PWDUnreadable());
    platform::RemoveAll(platform::DataProtectionKeyFile());
    // Without its key the stored text cannot be revealed. PWD is empty then, and PWDUnreadable is
    // what tells this from a password that was never set.
    const CLauncherConfig lost = Loaded();
    EXPECT_TRUE(lost.PWDUnreadable());
    EXPECT_EQ(lost.PWD(), "");

    // No password stored at all is simply empty.
    WriteSettings("UserName=x\n");
    EXPECT_FALSE(Loaded().PWDUnreadable());
}

TEST_F(CLauncherConfigTest, JunkFileLoadsDefaultsAndASaveKeepsItsLines) {
    // Large, but within what the launcher reads at all.
    const std::string junk = std::string("\x7f\x45LF\x02\x01", 6) +
                             std::string((1 << 20) - 4096, '\xAB') +
                             "\n[VlCfg]\nJVMMemoryMax=3072\nJVMMemoryMax=1\nnonsense\n";
    // In the text above, E is written as \x45 because a plain E after \x7f would be read as part
    // of the hex escape. The 4096 bytes left free below 1 << 20 make room for the settings lines.
    folder_.Write("VlCfg.ini", junk);
    CLauncherConfig config = Loaded();
    EXPECT_EQ(config.UserName(), "Player");
    // Of two lines with the same key, the first one counts.
    EXPECT_EQ(config.JVMMemoryMax(), "3072");
    config.Save();
    const std::string bytes = platform::ReadFile(file_).value();
    EXPECT_EQ(bytes.substr(0, junk.find("[VlCfg]")), junk.substr(0, junk.find("[VlCfg]")));
    // The save leaves the second JVMMemoryMax line and the line without "=" where they were.
    EXPECT_NE(bytes.find("JVMMemoryMax=1\nnonsense\n"), std::string::npos);
}

}  // namespace
