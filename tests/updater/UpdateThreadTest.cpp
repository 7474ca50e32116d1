#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <thread>

#include "common/CurlHandle.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/UpdateThread.h"

namespace {

constexpr const char* kPackagePath = "/launcher/quillrun-0.1.4.zip";

unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

class UpdateThreadTest : public UpdaterTestBase, public ::testing::Test {
protected:
    UpdateThreadTest() {
        package_ = ZipBytes({{"Vorlane", "new launcher", 0755},
                             {"skin/readme.txt", "new skin", 0644},
                             {"Update", "new updater", 0755}});
        platform::WriteFileAtomic(install_ + "Vorlane", "old launcher", 0755);
        platform::WriteFileAtomic(install_ + "VlCfg.ini", "[Setting]\n", 0644);
    }
    void TearDown() override { SetRequestTimeLimits({}); }

    std::vector<std::string> Run(const std::string& version = "0.1.4") {
        UpdaterJob job;
        job.settings = Settings();
        job.version = version;
        job.receiver = &recorder_;
        UpdateThread(job);
        return recorder_.Texts();
    }

    void ExpectInstalled() {
        EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "new launcher");
        EXPECT_EQ(platform::ReadFile(install_ + "skin/readme.txt"), "new skin");
        EXPECT_EQ(platform::ReadFile(install_ + "Update"), "new updater");
        EXPECT_EQ(Mode(install_ + "Vorlane"), 0755u);
        EXPECT_EQ(Mode(install_ + "skin/readme.txt"), 0644u);
        // Nothing of the download is left behind, and the settings are untouched.
        EXPECT_EQ(Tree(install_), (std::vector<std::string>{"Update", "VlCfg.ini", "Vorlane",
                                                            "skin/", "skin/readme.txt"}));
    }

    void ExpectUntouched() {
        EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
        EXPECT_FALSE(platform::PathExists(install_ + "Update"));
        EXPECT_FALSE(platform::PathExists(install_ + "Update.zip"));
    }

    ReportRecorder recorder_;
    std::string package_;
};

TEST_F(UpdateThreadTest, InstallsASignedPackageOverTheLauncherFolder) {
    Publish(kPackagePath, package_);
    EXPECT_EQ(Run(), (std::vector<std::string>{"正在解压文件Vorlane (1/3)",
                                               "正在解压文件skin/readme.txt (2/3)",
                                               "正在解压文件Update (3/3)", "更新完毕"}));
    ExpectInstalled();
    EXPECT_EQ(server_.GetCount(kPackagePath), 1);
}

TEST_F(UpdateThreadTest, APartialPackageIsContinuedOnlyWhenItBelongsToThisDownload) {
    // Large enough that the partial file's first part is a real share of it.
    const std::string launcher = RandomBytes(300 * 1024);
    package_ = ZipBytes({{"Vorlane", launcher, 0755},
                         {"skin/readme.txt", "new skin", 0644},
                         {"Update", "new updater", 0755}});
    const std::string url = Settings().endpoints.LauncherPackageUrl("0.1.4");
    const std::string otherUrl = Settings().endpoints.LauncherPackageUrl("0.1.2");
    struct Case {
        const char* what;
        std::string partial;
        std::string source;  // the download the partial file belongs to; empty: not recorded
        std::string expectedRange;
        int expectedGets;
        std::string firstText;
    };
    const Case cases[] = {
        {"the first 100 KiB of this package", package_.substr(0, 100 * 1024), url, "bytes=102400-",
         1, "正在解压文件Vorlane (1/3)"},
        {"the whole package from an earlier run", package_, url, "", 0, "正在解压文件Vorlane(1/3)"},
        {"the first part of another version", RandomBytes(100 * 1024, 7), otherUrl, "", 1,
         "正在解压文件Vorlane (1/3)"},
        {"a partial file with no record of its download", RandomBytes(100 * 1024, 7), "", "", 1,
         "正在解压文件Vorlane (1/3)"},
        {"a partial file longer than the package", package_ + "tail", url, "", 1,
         "正在解压文件Vorlane (1/3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackServer server;
        server.Mirror().Write(std::string(kPackagePath).substr(1), package_);
        server.Mirror().Write(std::string(kPackagePath).substr(1) + ".sig", maker_.Sign(package_));
        const TempFolder folder;
        folder.Write("Update.zip.tmp", c.partial);
        if (!c.source.empty()) {
            folder.Write("Update.zip.tmp.source",
                         platform::ReplaceAll(c.source, server_.HttpHost(), server.HttpHost()));
        }
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.settings.endpoints = server.MakeEndpoints();
        job.settings.targetFolder = folder.Path();
        job.version = "0.1.4";
        job.receiver = &recorder;
        UpdateThread(job);

        ASSERT_FALSE(recorder.Texts().empty());
        EXPECT_EQ(recorder.Texts().front(), c.firstText);
        EXPECT_EQ(recorder.Texts().back(), "更新完毕");
        EXPECT_EQ(server.GetCount(kPackagePath), c.expectedGets);
        EXPECT_EQ(server.LastRange(kPackagePath), c.expectedRange);
        EXPECT_EQ(platform::ReadFile(folder.Path() + "Vorlane"), launcher);
        EXPECT_EQ(Tree(folder.Path()),
                  (std::vector<std::string>{"Update", "Vorlane", "skin/", "skin/readme.txt"}));
        const auto progress = recorder.Progress();
        ASSERT_FALSE(progress.empty());
        // The bar counts the package's full size, the partial file's part included.
        EXPECT_EQ(progress.back().first, progress.back().second);
        if (c.expectedRange == "bytes=102400-") {
            EXPECT_GE(progress.front().first, 100);
        }
    }
}

TEST_F(UpdateThreadTest, NothingIsInstalledFromAPackageThatIsNotTheMakers) {
    const TestSigningKey stranger;
    std::string truncated = package_.substr(0, package_.size() / 2);
    struct Case {
        const char* what;
        std::function<void()> publish;
        std::vector<std::string> texts;
        bool partialKept;
    };
    const Case cases[] = {
        {"signed with another key",
         [&] { PublishWithSignature(kPackagePath, package_, stranger.Sign(package_)); },
         {"更新文件校验失败"},
         false},
        {"changed after signing",
         [&] { PublishWithSignature(kPackagePath, package_ + "x", maker_.Sign(package_)); },
         {"更新文件校验失败"},
         false},
        // The package is kept: it may be good, and the next run checks it again.
        {"no signature on the mirror",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(std::string(kPackagePath) + ".sig", 404, "<html>404</html>");
         },
         {"更新文件校验失败"},
         true},
        {"an error page instead of the package",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(kPackagePath, 404, "<html>Not Found</html>");
         },
         {},
         false},
        {"a captive portal's page with status 200",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(kPackagePath, 200, "<html>Log in first</html>");
         },
         {"更新文件校验失败"},
         false},
        {"a truncated package the maker signed",
         [&] { Publish(kPackagePath, truncated); },
         {"更新失败, 更新文件已损坏"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.version = "0.1.4";
        job.receiver = &recorder;
        UpdateThread(job);
        EXPECT_EQ(recorder.Texts(), c.texts);
        ExpectUntouched();
        EXPECT_EQ(platform::PathExists(install_ + "Update.zip.tmp"), c.partialKept);
        EXPECT_FALSE(platform::PathExists(install_ + "Update.zip.tmp") &&
                     platform::ReadFile(install_ + "Update.zip.tmp")->find("<html>") !=
                         std::string::npos);
        server_.Behave(kPackagePath);
        server_.Behave(std::string(kPackagePath) + ".sig");
        platform::RemoveAll(install_ + "Update.zip.tmp");
        platform::RemoveAll(install_ + "Update.zip.tmp.source");
    }
}

TEST_F(UpdateThreadTest, AConnectionDroppedMidwayIsContinuedByTheNextRun) {
    const std::string launcher = RandomBytes(200 * 1024);
    package_ = ZipBytes({{"Vorlane", launcher, 0755}});
    Publish(kPackagePath, package_);
    server_.DropAfter(kPackagePath, 50 * 1024);
    EXPECT_EQ(Run(), std::vector<std::string>{});
    EXPECT_EQ(platform::FileSize(install_ + "Update.zip.tmp"), 50u * 1024);
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");

    EXPECT_EQ(Run().back(), "更新完毕");
    EXPECT_EQ(server_.LastRange(kPackagePath), "bytes=51200-");
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), launcher);
}

TEST_F(UpdateThreadTest, EntryNamesNeverLeaveTheLauncherFolder) {
    Publish(kPackagePath, ZipBytes({{"../outside.txt", "a"},
                                    {"/etc/absolute.txt", "b"},
                                    {"..\\..\\windows.txt", "c"},
                                    {"C:\\drive.txt", "d"},
                                    {"skin/../../../deep.txt", "e"},
                                    {"../", ""}}));
    EXPECT_EQ(Run().back(), "更新完毕");
    EXPECT_EQ(Tree(parent_.Path()).front(), "install/");
    for (const std::string& name : Tree(parent_.Path())) {
        EXPECT_EQ(name.rfind("install/", 0), 0u) << name;
    }
    EXPECT_EQ(platform::ReadFile(install_ + "outside.txt"), "a");
    EXPECT_EQ(platform::ReadFile(install_ + "etc/absolute.txt"), "b");
    EXPECT_EQ(platform::ReadFile(install_ + "windows.txt"), "c");
    EXPECT_EQ(platform::ReadFile(install_ + "drive.txt"), "d");
    EXPECT_EQ(platform::ReadFile(install_ + "skin/deep.txt"), "e");
}

TEST_F(UpdateThreadTest, OnlyPlainFilesTakeTheirStoredPermissions) {
    Publish(kPackagePath, ZipBytes({{"tool", "#!/bin/sh\n", 0755},
                                    {"notes.txt", "text", 0600},
                                    {"link", "Vorlane", 0120777}}));
    EXPECT_EQ(Run().back(), "更新完毕");
    EXPECT_EQ(Mode(install_ + "tool"), 0755u);
    EXPECT_EQ(Mode(install_ + "notes.txt"), 0600u);
    // A link arrives as a plain file holding its target, writable by its owner only.
    EXPECT_EQ(platform::ReadFile(install_ + "link"), "Vorlane");
    EXPECT_EQ(Mode(install_ + "link"), 0644u);
}

TEST_F(UpdateThreadTest, AnEntryThatCannotBeWrittenIsReportedAndTheRestInstalled) {
    // A folder where the package has a file.
    platform::CreateFolder(install_ + "Update");
    Publish(kPackagePath, package_);
    EXPECT_EQ(Run().back(), "更新失败, 1个文件无法写入");
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "new launcher");
    EXPECT_EQ(platform::ReadFile(install_ + "skin/readme.txt"), "new skin");
    EXPECT_FALSE(platform::PathExists(install_ + "Update.zip"));
}

TEST_F(UpdateThreadTest, CancelEndsAStalledDownloadAndKeepsThePartialFile) {
    // Only the cancel can end this download: the server never sends the rest and the
    // silence limit is far away.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    package_ = ZipBytes({{"Vorlane", RandomBytes(300 * 1024), 0755}});
    Publish(kPackagePath, package_);
    server_.Stall(kPackagePath, 64 * 1024);
    UpdaterJob job;
    job.settings = Settings();
    job.version = "0.1.4";
    job.receiver = &recorder_;
    std::thread worker([&] { UpdateThread(job); });
    recorder_.WaitForProgress(64);
    job.transfer.cancelRequested = 1;
    worker.join();
    EXPECT_EQ(recorder_.Texts(), std::vector<std::string>{});
    EXPECT_EQ(platform::FileSize(install_ + "Update.zip.tmp"), 64u * 1024);
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
}

TEST(EntryStatusTextTest, ALongNameIsCutAndTheCountsStay) {
    EXPECT_EQ(EntryStatusText("a.txt", 2, 3, true), "正在解压文件a.txt (2/3)");
    EXPECT_EQ(EntryStatusText("a.txt", 2, 3, false), "正在解压文件a.txt(2/3)");
    std::string name;
    for (int i = 0; i < 300; ++i) {
        name += "文";
    }
    const std::string text = EntryStatusText(name, 12, 345, true);
    EXPECT_EQ(platform::Utf16Length(text), 254u);
    EXPECT_EQ(text.substr(text.size() - 9), " (12/345)");
}

}  // namespace
