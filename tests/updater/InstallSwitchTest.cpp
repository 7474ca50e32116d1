#include "updater/InstallSwitch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "common/FileUtil.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

using Files = std::map<std::string, std::string>;

// Version 0.1.3 as installed, beside the user's settings, and 0.1.4 as staged: one file
// replaced, one added in a new folder, the launcher last, as the updater orders them.
const Files kOldVersion = {{"Update", "updater 0.1.3"}, {"Vorlane", "launcher 0.1.3"}};
const Files kNewVersion = {{"Update", "updater 0.1.4"},
                           {"lib/libvorlane.so", "library 0.1.4"},
                           {"Vorlane", "launcher 0.1.4"}};
const std::vector<std::string> kSwitchOrder = {"Update", "lib/libvorlane.so", "Vorlane"};
// The journal, two steps per file, the journal's removal.
const int kSteps = 1 + 2 * 3 + 1;

class InstallSwitchTest : public ::testing::Test {
protected:
    InstallSwitchTest() : install_(folder_.Path()) { Reset(); }

    void Reset() {
        for (const std::string& name : platform::ListFolder(install_)) {
            platform::RemoveAll(install_ + name);
        }
        for (const auto& [name, content] : kOldVersion) {
            platform::WriteFileAtomic(install_ + name, content, 0755);
        }
        platform::WriteFileAtomic(install_ + "VlCfg.ini", "[Setting]\n", 0644);
        for (const auto& [name, content] : kNewVersion) {
            const std::string staged = install_ + kStageFolder + name;
            MakeDirectories(staged);
            platform::WriteFileAtomic(staged, content, 0755);
        }
    }

    // Every file and folder below the install, with the content of files.
    Files Contents() const {
        Files found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(install_)) {
            const std::string name = std::filesystem::relative(item.path(), install_).string();
            found[name] = item.is_directory() ? "/" : platform::ReadFile(item.path()).value();
        }
        return found;
    }

    static Files WithSettings(Files version) {
        version["VlCfg.ini"] = "[Setting]\n";
        if (version.count("lib/libvorlane.so") != 0) {
            version["lib"] = "/";
        }
        return version;
    }

    TempFolder folder_;
    std::string install_;
};

TEST_F(InstallSwitchTest, AllNewFilesMoveInAndNothingOfTheSwitchStays) {
    EXPECT_TRUE(SwitchToStaged(install_, kSwitchOrder));
    EXPECT_EQ(Contents(), WithSettings(kNewVersion));
}

// A full disk, an I/O error or a file in use at any step: the old version stays whole.
TEST_F(InstallSwitchTest, AFailureAtAnyStepLeavesTheOldVersion) {
    for (int failing = 0; failing < kSteps; ++failing) {
        SCOPED_TRACE("failing step " + std::to_string(failing));
        Reset();
        EXPECT_FALSE(
            SwitchToStaged(install_, kSwitchOrder, [&](int step) { return step != failing; }));
        EXPECT_EQ(Contents(), WithSettings(kOldVersion));
    }
}

// A kill at any step: the next start finds the old version or the new one, never a mix, and
// nothing of the switch left behind.
TEST_F(InstallSwitchTest, AKillAtAnyStepLeavesOneWholeVersionAfterTheNextStart) {
    for (int killed = 0; killed <= kSteps; ++killed) {
        SCOPED_TRACE("killed before step " + std::to_string(killed));
        Reset();
        EXPECT_EXIT(
            {
                SwitchToStaged(install_, kSwitchOrder, [&](int step) {
                    if (step == killed) {
                        ::_exit(9);
                    }
                    return true;
                });
                ::_exit(0);
            },
            ::testing::ExitedWithCode(killed < kSteps ? 9 : 0), "");
        EXPECT_TRUE(RecoverInterruptedSwitch(install_));
        const Files after = Contents();
        // Once every file has moved, the next start keeps the new version.
        EXPECT_EQ(after, WithSettings(killed >= kSteps - 1 ? kNewVersion : kOldVersion));
    }
}

TEST_F(InstallSwitchTest, ANameTheSwitchItselfUsesIsRefused) {
    for (const std::string& name :
         {std::string(kSwitchJournal), std::string(kBackupFolder) + "Vorlane"}) {
        SCOPED_TRACE(name);
        Reset();
        MakeDirectories(install_ + kStageFolder + name);
        platform::WriteFileAtomic(install_ + kStageFolder + name, "from the package", 0644);
        EXPECT_FALSE(SwitchToStaged(install_, {"Update", name}));
        EXPECT_EQ(Contents(), WithSettings(kOldVersion));
    }
}

TEST_F(InstallSwitchTest, AJournalThatCannotBeReadIsKeptAndReported) {
    platform::WriteFileAtomic(install_ + kSwitchJournal, "something else\n", 0644);
    EXPECT_FALSE(RecoverInterruptedSwitch(install_));
    EXPECT_TRUE(platform::PathExists(install_ + kSwitchJournal));
    // Nor does a new switch start over it.
    EXPECT_FALSE(SwitchToStaged(install_, kSwitchOrder));
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "launcher 0.1.3");
    EXPECT_TRUE(platform::PathExists(install_ + kStageFolder));
}

// The launcher recovers at its start only a switch whose journal is there: without one the
// updater may be staging a new version, which must stay.
TEST_F(InstallSwitchTest, TheLaunchersRecoveryTouchesOnlyAJournaledSwitch) {
    EXPECT_TRUE(RecoverJournaledSwitch(install_));
    EXPECT_TRUE(platform::PathExists(install_ + kStageFolder + "Vorlane"));

    EXPECT_EXIT(
        {
            SwitchToStaged(install_, kSwitchOrder, [](int step) {
                if (step == 3) {
                    ::_exit(9);
                }
                return true;
            });
            ::_exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    EXPECT_TRUE(RecoverJournaledSwitch(install_));
    EXPECT_EQ(Contents(), WithSettings(kOldVersion));
}

// A kill right after the journal's removal leaves the whole old version in the backup: the
// launcher's next start removes it rather than keep it until the next update.
TEST_F(InstallSwitchTest, TheLaunchersStartRemovesTheBackupOfAFinishedSwitch) {
    EXPECT_EXIT(
        {
            SwitchToStaged(install_, kSwitchOrder, [this](int step) {
                if (step == kSteps - 1) {
                    platform::RemoveAll(install_ + kSwitchJournal);
                    ::_exit(9);
                }
                return true;
            });
            ::_exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    ASSERT_TRUE(platform::PathExists(install_ + kBackupFolder + "Vorlane"));
    EXPECT_TRUE(RecoverJournaledSwitch(install_));
    EXPECT_FALSE(platform::PathExists(install_ + kBackupFolder));
    const Files after = Contents();
    for (const auto& [name, content] : WithSettings(kNewVersion)) {
        EXPECT_EQ(after.count(name) ? after.at(name) : "<missing>", content) << name;
    }
}

}  // namespace
