/*
 * Checks how the launcher learns of a newer version or a missing Java runtime and hands the work
 * to a separate updater program. The first two tests cover the parsing alone: comparing version
 * numbers and accepting a server reply as a version. The fixture then joins a loopback server, a
 * temporary program folder and a host that records its calls, and runs the whole check against
 * them. A shell script stands in for the updater and leaves its arguments and working folder in a
 * file, which the tests read back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "launcher/update/UpdaterHandOff.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(UpdaterHandOffTest, ComparesVersionsPartByPart) {
    struct Case {
        const char* remote;
        const char* own;
        bool newer;
    };
    const std::vector<Case> cases = {
        {"0.1.4", "0.1.3", true},   {"0.1.3", "0.1.3", false},  {"0.1.10", "0.1.3", true},
        {"0.2", "0.1.3", true},     {"1.0.0", "0.1.3", true},   {"0.1.2", "0.1.3", false},
        {"0.1.3.0", "0.1.3", false}, {"0.1.3.1", "0.1.3", true}, {"0.1", "0.1.3", false},
        {"0.0.99", "0.1.3", false}, {"", "0.1.3", false},       {"0..4", "0.1.3", false},
        {"99999999999999999999999", "0.1.3", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.remote, c.own), c.newer) << c.remote << " vs " << c.own;
    }
}

TEST(UpdaterHandOffTest, OnlyDigitsAndDotsAreAVersionText) {
    // A line end after the number is dropped, but any other foreign character refuses the whole
    // reply, so an error page that starts with 404 is not taken for version 404. The length limit
    // is 229 characters; one more gives nothing.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"0.1.4", "0.1.4"},
        {"0.1.4\r\n", "0.1.4"},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"<html><body>404 Not Found</body></html>", std::nullopt},
        {"404 Not Found", std::nullopt},
        {"0.1.4 --evil", std::nullopt},
        {"0.2\"", std::nullopt},
        {std::string(229, '9'), std::string(229, '9')},
        {std::string(230, '9'), std::nullopt},
    };
    for (const auto& [body, version] : cases) {
        EXPECT_EQ(ReadVersionReply(body), version) << body;
    }
}

// Answers every question as told and writes down what it was asked.
class RecordingHost : public UpdaterHost {
public:
    bool Ask(const std::string& text, const std::string& caption) override {
        // Questions, warnings and the quit share one list, so a test compares their order as well
        // as their text.
        calls.push_back("ask " + caption + " " + text);
        return answer;
    }
    void Warn(const std::string& text, const std::string& caption) override {
        calls.push_back("warn " + caption + " " + text);
    }
    void Quit() override { calls.push_back("quit"); }

    bool answer = true;
    std::vector<std::string> calls;
};

class UpdaterStartTest : public ::testing::Test {
protected:
    // An "Update" that writes its arguments and folder, then renames the file into place,
    // so the test sees a complete file or none.
    void InstallUpdater() {
        const std::string path = program_.Write(
            "Update", "#!/bin/sh\n{ printf '%s\\n' \"$@\"; pwd; } > started.tmp && mv started.tmp started\n");
        ::chmod(path.c_str(), 0755);
    }
    // The updater runs on its own; wait for the file it leaves.
    std::string UpdaterRecord() const {
        const std::string path = program_.Path() + "started";
        // The loop ends only when the file appears, so call this only where the updater must have
        // been started.
        while (!platform::PathExists(path)) {
            std::this_thread::yield();
        }
        return platform::ReadFile(path).value_or("");
    }
    std::string ProgramFolderLine() const {
        // The folder's path ends in a slash and pwd prints none, so the last character is cut
        // before the line end is added.
        return program_.Path().substr(0, program_.Path().size() - 1) + "\n";
    }

    LoopbackServer server_;
    TempFolder program_;
    RecordingHost host_;
};

TEST_F(UpdaterStartTest, ANewerVersionIsOfferedAndHandedToTheUpdater) {
    InstallUpdater();
    server_.Mirror().Write("launcher/version.txt", "0.1.4");
    CheckForLauncherUpdate(host_, server_.MakeEndpoints(), program_.Path());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"ask 更新提示 检测到新版本0.1.4是否立即更新?", "quit"}));
    // The version arrives as a single argument behind the "Update:" prefix, and the updater runs
    // in the program folder.
    EXPECT_EQ(UpdaterRecord(), "Update:0.1.4\n" + ProgramFolderLine());
}

TEST_F(UpdaterStartTest, RepliesThatOfferNothing) {
    InstallUpdater();
    struct Case {
        std::string body;
        int status;
        bool answer;
        std::vector<std::string> calls;
    };
    // The expected calls depend on the launcher's own version: 0.1.4 is offered and 0.1.3 is not,
    // so a change of that version can mean changing these replies.
    const std::vector<Case> cases = {
        {"0.1.4", 200, false, {"ask 更新提示 检测到新版本0.1.4是否立即更新?"}},
        {"0.1.3", 200, true, {}},
        {"0.2", 200, false, {"ask 更新提示 检测到新版本0.2是否立即更新?"}},
        {"<html><body><h1>404 Not Found</h1></body></html>", 404, true, {}},
        {"<html><body>Please log in to the network</body></html>", 200, true, {}},
        {"", 200, true, {}},
    };
    for (const Case& c : cases) {
        server_.Mirror().Write("launcher/version.txt", c.body);
        if (c.status != 200) {
            server_.SendErrorStatus("/launcher/version.txt", c.status, c.body);
        }
        host_.calls.clear();
        host_.answer = c.answer;
        CheckForLauncherUpdate(host_, server_.MakeEndpoints(), program_.Path());
        EXPECT_EQ(host_.calls, c.calls) << c.body;
    }
    EXPECT_FALSE(platform::PathExists(program_.Path() + "started"));
}

TEST_F(UpdaterStartTest, NoServerOffersNothing) {
    Endpoints endpoints = server_.MakeEndpoints();
    // Port 1 on the loopback: nobody listens, the connection is refused at once.
    endpoints.downloadHost = "127.0.0.1:1";
    CheckForLauncherUpdate(host_, endpoints, program_.Path());
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(UpdaterStartTest, AMissingUpdaterIsToldAndTheLauncherStillQuits) {
    server_.Mirror().Write("launcher/version.txt", "1.0.0");
    CheckForLauncherUpdate(host_, server_.MakeEndpoints(), program_.Path());
    // No updater was installed here, so the start fails after the user agreed. The warning has to
    // come before the quit.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"ask 更新提示 检测到新版本1.0.0是否立即更新?",
                                                     "warn 提示 启动Update.exe失败", "quit"}));
}

TEST_F(UpdaterStartTest, TheJavaCheckOffersTheInstallerOnlyWithoutARuntime) {
    InstallUpdater();
    program_.Write("jvm/jdk/bin/java", "#!");
    program_.Write("jvm/jdk/release", "JAVA_VERSION=\"17.0.1\"\n");
    // The search is given the parent folder; the runtime itself is the jdk folder below it, with
    // its bin/java and release file.
    const std::vector<std::string> withJava = {program_.Path() + "jvm/"};
    const std::vector<std::string> none = {program_.Path() + "empty/"};

    EXPECT_FALSE(EnsureJavaRuntime(host_, withJava, program_.Path()));
    EXPECT_TRUE(host_.calls.empty());

    // The result tells whether the runtime was missing, not what the user chose: a refusal also
    // returns true, but starts no updater and does not quit.
    host_.answer = false;
    EXPECT_TRUE(EnsureJavaRuntime(host_, none, program_.Path()));
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"ask 提示 未找到JAVA运行环境是否立即下载安装?"}));

    host_.calls.clear();
    host_.answer = true;
    EXPECT_TRUE(EnsureJavaRuntime(host_, none, program_.Path()));
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"ask 提示 未找到JAVA运行环境是否立即下载安装?", "quit"}));
    EXPECT_EQ(UpdaterRecord(), "DownLoadJava\n" + ProgramFolderLine());
}

}  // namespace
