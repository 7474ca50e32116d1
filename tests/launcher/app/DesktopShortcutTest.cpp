#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "launcher/app/DesktopShortcut.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/TempFolder.h"

namespace {

// Instance names a shortcut must carry unchanged: blanks, quotes, the characters a desktop
// treats specially in "Exec" (field codes, variables, escapes) and Chinese text.
const std::vector<std::string> kAwkwardNames = {
    "Survival", "我的世界 1.7.10", "a \"b\" 'c'", "100% %u %f", "$HOME `id` \\x;|&", "sub/folder",
};

TEST(DesktopShortcutTest, TheEntryStartsTheLauncherWithTheInstance) {
    EXPECT_EQ(
        DesktopEntryText("/opt/Vorlane/Vorlane", "a \"b\" $x \\y 100%", "/opt/Vorlane/Vorlane.png"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=a \"b\" $x \\\\y 100%\n"
        "Comment=用 Vorlane 启动游戏实例 a \"b\" $x \\\\y 100%\n"
        "Exec=\"/opt/Vorlane/Vorlane\" --launch \"a \\\\\"b\\\\\" \\\\$x \\\\\\\\y 100%%\"\n"
        "Icon=/opt/Vorlane/Vorlane.png\n"
        "Terminal=false\n"
        "Categories=Game;\n");
    EXPECT_EQ(DesktopEntryText("/p/Vorlane", "A", "").find("Icon="), std::string::npos);
}

// The desktop's own launcher reads the file: each awkward name reaches the program as one
// argument, exactly. Needs GLib's "gio" (installed with every GNOME desktop).
TEST(DesktopShortcutTest, TheDesktopPassesTheNameBackExactly) {
    if (!std::filesystem::exists("/usr/bin/gio")) {
        GTEST_SKIP() << "gio is not installed";
    }
    const TempFolder folder;
    const std::string recorder =
        folder.Write("record.sh",
                     "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > "
                     "\"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n");
    ASSERT_EQ(::chmod(recorder.c_str(), 0755), 0);
    for (const std::string& name : kAwkwardNames) {
        SCOPED_TRACE(name);
        std::filesystem::remove(recorder + ".out");
        ASSERT_EQ(WriteDesktopShortcut(folder.Path() + "desk/", recorder, name, ""), std::nullopt);
        const std::string shortcut = folder.Path() + "desk/" + ShortcutFileName(name);
        const auto gio = platform::Process::Start(
            "/usr/bin/gio launch " + platform::QuoteArgument(shortcut), folder.Path(), nullptr);
        ASSERT_TRUE(gio);
        std::string ignored;
        while (gio->ReadOutput(ignored)) {
        }
        EXPECT_EQ(gio->Wait(), 0);
        // gio may return before the program it started has run; the program's record
        // appears whole (it is renamed into place).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(recorder + ".out") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(platform::ReadFile(recorder + ".out"), "[--launch]\n[" + name + "]\n");
    }
}

TEST(DesktopShortcutTest, TheShortcutIsOneExecutableFileOnTheDesktop) {
    const TempFolder home;
    ASSERT_EQ(WriteDesktopShortcut(home.Path() + "Desktop/", "/p/Vorlane", "sub/folder", ""),
              std::nullopt);
    const std::string file = home.Path() + "Desktop/Vorlane-sub_folder.desktop";
    EXPECT_EQ(platform::ReadFile(file), DesktopEntryText("/p/Vorlane", "sub/folder", ""));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path() + "Desktop/"),
                            std::filesystem::directory_iterator()),
              1);

    // A desktop path that is a file, or no desktop at all: the reason comes back.
    home.Write("NotAFolder", "x");
    EXPECT_NE(WriteDesktopShortcut(home.Path() + "NotAFolder/", "/p/Vorlane", "A", ""),
              std::nullopt);
    EXPECT_EQ(WriteDesktopShortcut("", "/p/Vorlane", "A", ""), "找不到桌面文件夹");
    EXPECT_EQ(DesktopFolder("", home.Path()), "");
}

TEST(DesktopShortcutTest, TheDesktopFolderComesFromTheUserDirsFile) {
    struct Case {
        const char* dirs;  // nullptr: no file
        std::string expected;
    };
    const TempFolder home;
    const std::string config = home.Path() + ".config/";
    const std::string fallback = home.Path() + "Desktop/";
    const std::vector<Case> cases = {
        {nullptr, fallback},
        {"XDG_DOWNLOAD_DIR=\"$HOME/下载\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n",
         home.Path() + "桌面/"},
        {"# comment\nXDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk/"},
        // "$HOME" alone switches the desktop folder off; relative or climbing paths are not
        // allowed in this file.
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", fallback},
        {"XDG_DESKTOP_DIR=\"desk\"\n", fallback},
        {"XDG_DESKTOP_DIR=\"$HOME/../../etc\"\n", fallback},
        {"XDG_DESKTOP_DIR=$HOME/unquoted\n", fallback},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(config + "user-dirs.dirs");
        if (c.dirs != nullptr) {
            home.Write(".config/user-dirs.dirs", c.dirs);
        }
        EXPECT_EQ(DesktopFolder(home.Path(), config), c.expected) << (c.dirs ? c.dirs : "none");
    }
}

}  // namespace
