#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "launcher/update/UpdaterHandOff.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/updater/UpdaterFixture.h"

namespace {

// Answers the launcher's questions with OK and records what it was asked.
class AgreeingHost : public UpdaterHost {
public:
    bool Ask(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return true;
    }
    void Warn(const std::string& text, const std::string&) override { warnings.push_back(text); }
    void Quit() override { quit = true; }

    std::vector<std::string> questions;
    std::vector<std::string> warnings;
    bool quit = false;
};

// The child of this process whose program lies in the folder; 0 when there is none. Its
// program file may already have been replaced, so the name is compared as a prefix.
pid_t ChildRunningFrom(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string pid, command, state;
        pid_t parent = 0;
        // The command may hold blanks, but ours is "(Update)".
        stat >> pid >> command >> state >> parent;
        std::error_code error;
        const std::string program = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (parent == ::getpid() && !error && program.rfind(folder, 0) == 0) {
            return pid_t(std::stoi(name));
        }
    }
    return 0;
}

bool FolderHolds(const std::string& folder,
                 const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> expected;
    for (const auto& [name, content] : files) {
        if (platform::ReadFile(folder + name) != content) {
            return false;
        }
        expected.push_back(name);
    }
    std::vector<std::string> present;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_directory()) {
            present.push_back(std::filesystem::relative(item.path(), folder).string());
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(present.begin(), present.end());
    return present == expected;
}

TEST(UpdaterEndToEndTest, TheLaunchersCheckHandsOverToUpdateWhichInstallsTheSignedPackage) {
    const TempFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const LoopbackServer server(E2E_MIRROR_PORT);
    const TestSigningKey maker(E2E_SIGNING_KEY);

    // The installed release: the updater program and the launcher of version 0.1.3.
    const TempFolder install;
    const std::string updater = platform::ReadFile(E2E_UPDATER).value();
    ASSERT_TRUE(platform::WriteFileAtomic(install.Path() + "Update", updater, 0755));
    ASSERT_TRUE(platform::WriteFileAtomic(install.Path() + "Vorlane", "launcher 0.1.3", 0755));

    // Version 0.1.4 replaces both programs, the running updater included.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Vorlane", "launcher 0.1.4 " + RandomBytes(256 * 1024)},
        {"Update", updater + "0.1.4"},
        {"share/vorlane.desktop", "[Desktop Entry]\nName=Vorlane\n"},
    };
    std::vector<UnixZipItem> items;
    for (const auto& [name, content] : files) {
        items.push_back({name, content, name.find('/') == std::string::npos ? 0755u : 0644u});
    }
    const std::string package = ZipBytes(items);
    server.Mirror().Write("launcher/version.txt", "0.1.4");
    server.Mirror().Write("launcher/quillrun-0.1.4.zip", package);
    const std::string statement = StatementFor(package, "launcher", "0.1.4");
    server.Mirror().Write("launcher/quillrun-0.1.4.zip.statement", statement);
    server.Mirror().Write("launcher/quillrun-0.1.4.zip.statement.sig", maker.Sign(statement));

    AgreeingHost host;
    CheckForLauncherUpdate(host, server.MakeEndpoints(), install.Path());
    EXPECT_EQ(host.questions, std::vector<std::string>{"检测到新版本0.1.4是否立即更新?"});
    EXPECT_EQ(host.warnings, std::vector<std::string>{});
    EXPECT_TRUE(host.quit);
    const pid_t updaterProcess = ChildRunningFrom(install.Path());
    ASSERT_NE(updaterProcess, 0);

    // The updater's window stays open after the work, so the test waits for the folder to
    // be as the package has it. The bound only keeps a broken updater from holding the
    // test for ever.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool installed = false;
    while (!installed && std::chrono::steady_clock::now() < giveUp) {
        installed = FolderHolds(install.Path(), files);
        if (!installed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ::kill(updaterProcess, SIGTERM);
    int status = 0;
    ::waitpid(updaterProcess, &status, 0);

    EXPECT_TRUE(installed) << "the folder never held the package's files alone";
    struct stat info {};
    ASSERT_EQ(::stat((install.Path() + "Vorlane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(server.GetCount("/launcher/quillrun-0.1.4.zip"), 1);
}

// Without the launcher's hand-off the program ends at once, before it opens a window or
// touches its folder.
TEST(UpdaterEndToEndTest, StartedWithoutTheHandOffItEndsAtOnce) {
    for (const std::string& arguments :
         {std::string(), std::string("\"C:\\Vorlane\\Update.exe\" Update:0.1.4")}) {
        SCOPED_TRACE(arguments);
        const TempFolder folder;
        const auto process = platform::Process::Start(
            platform::QuoteArgument(E2E_UPDATER) + " " + arguments, folder.Path());
        ASSERT_NE(process, nullptr);
        std::string output;
        std::string chunk;
        while (process->ReadOutput(chunk)) {
            output += chunk;
        }
        EXPECT_EQ(process->Wait(), 0);
        EXPECT_EQ(output, "");
        EXPECT_EQ(platform::ListFolder(folder.Path()), std::vector<std::string>{});
    }
}

}  // namespace
