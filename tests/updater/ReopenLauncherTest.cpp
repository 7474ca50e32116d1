#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "updater/ReopenLauncher.h"

namespace {

// Waits, within a bound, for a file that another process writes.
bool WaitForFile(const std::string& path) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!platform::PathExists(path)) {
        if (std::chrono::steady_clock::now() > bound) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ReopenLauncherTest, StartsTheLauncherOfTheFolderInThatFolder) {
    const TempFolder parent;
    // A blank and a quote in the folder's name must not split or change the command.
    const std::string folder = parent.Path() + "my \"games\" folder/";
    // The stand-in launcher notes where it runs and with which arguments, then renames
    // the note into place, so the test never reads half of it.
    parent.Write("my \"games\" folder/Vorlane",
                 "#!/bin/sh\nprintf '%s|%s' \"$(pwd -P)\" \"$#\" > note.tmp && mv note.tmp note\n");
    ASSERT_EQ(::chmod((folder + "Vorlane").c_str(), 0755), 0);
    ASSERT_TRUE(ReopenLauncher(folder));
    ASSERT_TRUE(WaitForFile(folder + "note"));
    const std::string program = platform::RealPath(folder + "Vorlane").value_or("");
    EXPECT_EQ(platform::ReadFile(folder + "note"),
              program.substr(0, program.size() - std::string("/Vorlane").size()) + "|0");
}

TEST(ReopenLauncherTest, SaysSoWhenThereIsNoLauncherToStart) {
    const TempFolder folder;
    EXPECT_FALSE(ReopenLauncher(folder.Path()));
    EXPECT_FALSE(ReopenLauncher(""));
}

}  // namespace
