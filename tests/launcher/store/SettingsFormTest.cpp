/*
 * Checks the way of a SettingsForm into VlCfg.ini and back, and the rules behind the game folder
 * and Java choices. SaveSettingsForm creates the game folder where it can, writes the settings and
 * returns nullopt or a message for the user; ReadSettingsForm returns the form and reports trouble
 * through its notice argument. For Java, JavaChoices builds the list, SelectedJava finds the
 * stored path's index in it, and JavaChoiceLabel gives an entry its text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "launcher/account/Authentication.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/store/SettingsForm.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

class SettingsFormTest : public ::testing::Test {
protected:
    // Some values are unusual on purpose, such as a non-ASCII name, a minimum memory above the
    // maximum and an empty Java version, to show that the form is stored without correction.
    SettingsForm Filled() const {
        SettingsForm form;
        form.userName = "玩家";
        form.password = "correct horse";
        form.isGenuine = true;
        form.javaPath = "/usr/lib/jvm/jdk/bin/java";
        form.javaVersion = "";
        form.gamePath = folder_.Path() + "games/.minecraft/";
        form.jvmMemoryMin = "2048";
        form.jvmMemoryMax = "1024";
        form.isAutoMallocMemory = true;
        form.launchParameters = "-XX:+UseG1GC";
        form.isShowCmd = false;
        form.downloadSource = DownloadSource::kMirror;
        return form;
    }
    std::string File() const { return folder_.Path() + "VlCfg.ini"; }

    TempFolder folder_;
};

TEST_F(SettingsFormTest, WritesTheFormAsTypedAndReadsItBack) {
    ASSERT_EQ(SaveSettingsForm(Filled(), folder_.Path()), std::nullopt);
    EXPECT_TRUE(platform::IsFolder(folder_.Path() + "games/.minecraft/"));
    // Minimum above maximum and ticked automatic memory are written as they stand.
    std::string notice = "stale";
    // The old text in notice must be cleared, so ReadSettingsForm has to set it even when there is
    // nothing to report.
    const SettingsForm read = ReadSettingsForm(folder_.Path(), notice);
    EXPECT_EQ(notice, "");
    const SettingsForm expected = Filled();
    EXPECT_EQ(read.userName, expected.userName);
    EXPECT_EQ(read.password, expected.password);
    EXPECT_TRUE(read.isGenuine);
    EXPECT_EQ(read.javaPath, expected.javaPath);
    EXPECT_EQ(read.javaVersion, "");
    EXPECT_EQ(read.gamePath, expected.gamePath);
    EXPECT_EQ(read.jvmMemoryMin, "2048");
    EXPECT_EQ(read.jvmMemoryMax, "1024");
    EXPECT_TRUE(read.isAutoMallocMemory);
    EXPECT_EQ(read.launchParameters, expected.launchParameters);
    EXPECT_FALSE(read.isShowCmd);
    EXPECT_EQ(read.downloadSource, DownloadSource::kMirror);
    EXPECT_NE(platform::ReadFile(File()).value().find("DownloadSource=mirror"), std::string::npos);
    EXPECT_EQ(platform::ReadFile(File()).value().find("correct horse"), std::string::npos);
}

TEST_F(SettingsFormTest, TellsTheUserWhatCouldNotBeStoredOrReadBack) {
    ASSERT_EQ(SaveSettingsForm(Filled(), folder_.Path()), std::nullopt);

    // The key has gone: the stored password cannot be read back, and a new one cannot be
    // protected while something unreadable stands where the key belongs.
    const std::string key = platform::DataProtectionKeyFile();
    // VlCfg.ini stays, so the protected password is still stored but can no longer be revealed.
    ASSERT_TRUE(platform::RemoveAll(key));
    std::string notice;
    EXPECT_EQ(ReadSettingsForm(folder_.Path(), notice).password, "");
    EXPECT_EQ(notice, kPasswordUnreadable);
    ASSERT_TRUE(platform::CreateFolder(key));
    EXPECT_EQ(SaveSettingsForm(Filled(), folder_.Path()), kSecretsNotStored);
    EXPECT_EQ(platform::ReadFile(File()).value().find("correct horse"), std::string::npos);
    // With the path free for a new key, the read-only settings file is the one obstacle left, and
    // the message must change accordingly.
    ASSERT_TRUE(platform::RemoveAll(key));

    // A settings file that cannot be written is told as such.
    ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
    EXPECT_EQ(SaveSettingsForm(Filled(), folder_.Path()), kSettingsNotWritten);
}

TEST_F(SettingsFormTest, AGameFolderThatCannotBeCreatedStillSavesTheSettings) {
    // A regular file stands where a parent folder is needed, so the game folder cannot be made.
    // The result is still nullopt, because the settings themselves were stored.
    folder_.Write("file", "x");
    SettingsForm form = Filled();
    form.gamePath = folder_.Path() + "file/.minecraft/";
    EXPECT_EQ(SaveSettingsForm(form, folder_.Path()), std::nullopt);
    CLauncherConfig settings(folder_.Path());
    settings.Load();
    EXPECT_EQ(settings.GamePath(), form.gamePath);
}

TEST(SettingsFormRulesTest, GameFolderChoices) {
    // A slash is added when the chosen folder lacks one and is not doubled when it has one, which
    // also covers the root.
    EXPECT_EQ(GamePathInFolder("/home/a/Games"), "/home/a/Games/.minecraft/");
    EXPECT_EQ(GamePathInFolder("/home/a/Games/"), "/home/a/Games/.minecraft/");
    EXPECT_EQ(GamePathInFolder("/"), "/.minecraft/");
    EXPECT_EQ(DefaultGamePath("/opt/vorlane/"), "/opt/vorlane/.minecraft/");
}

TEST(SettingsFormRulesTest, AStoredJavaThatDiscoveryMissesStaysSelectable) {
    const std::vector<JavaCandidate> found = {{"/jvm/a/bin/java", "17", 17, "amd64"},
                                              {"/jvm/b/bin/java", "21", 21, ""}};
    struct Case {
        std::string stored;
        std::size_t count;
        std::optional<std::size_t> selected;
    };
    // The list holds the automatic entry and the two found, 3 in all. A stored path that matches
    // none of them is appended as a fourth and selected at index 3; an empty path adds nothing and
    // selects nothing.
    const std::vector<Case> cases = {
        {"/jvm/b/bin/java", 3, 2},
        {"/opt/java/bin/java", 4, 3},
        {"/JVM/a/bin/java", 4, 3},  // compared exactly
        {"", 3, std::nullopt},
        {kAutomaticJava, 3, 0},
    };
    for (const Case& c : cases) {
        const std::vector<JavaCandidate> choices = JavaChoices(found, c.stored);
        EXPECT_EQ(choices.size(), c.count) << c.stored;
        EXPECT_EQ(SelectedJava(choices, c.stored), c.selected) << c.stored;
        EXPECT_EQ(choices.front().path, kAutomaticJava);
        // The appended entry comes from the stored path alone, so it has no version to show.
        if (c.count == 4) {
            EXPECT_EQ(choices.back().version, "");
        }
    }
    const std::vector<JavaCandidate> choices = JavaChoices(found, "/opt/java/bin/java");
    EXPECT_EQ(JavaChoiceLabel(choices[0]), kAutomaticJavaLabel);
    // A label leaves out what is not known: no bit width without an architecture, and just the
    // path without a version.
    EXPECT_EQ(JavaChoiceLabel(choices[1]), "Java 17, 64 位  /jvm/a/bin/java");
    EXPECT_EQ(JavaChoiceLabel(choices[2]), "Java 21  /jvm/b/bin/java");
    EXPECT_EQ(JavaChoiceLabel(choices[3]), "/opt/java/bin/java");
}

}  // namespace
