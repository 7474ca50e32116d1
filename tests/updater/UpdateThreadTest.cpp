/*
 * Runs UpdateThread against a local mirror and checks its texts, its end state, the requests the
 * server saw and the files in the launcher folder. An update goes from statement and signature to
 * the package, then through the check of size and digest to unpacking into a staging folder and
 * the switch. The cases break this path at each stage and expect the old launcher to stay whole.
 * The fixture's server and install folder live as long as a test, so tables of cases either reset
 * them in every round or use a server and folder of their own.
 */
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

// Fits version 0.1.4, the default of Run; a job for another version requests another path.
constexpr const char* kPackagePath = "/launcher/quillrun-0.1.4.zip";

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// missing file gives 0, which matches none of the modes expected here.
unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

class UpdateThreadTest : public UpdaterTestBase, public ::testing::Test {
protected:
    UpdateThreadTest() {
        // The order of the entries matters: the texts count them as 1/3, 2/3 and 3/3 in this
        // order.
        package_ = ZipBytes({{"Vorlane", "new launcher", 0755},
                             {"skin/readme.txt", "new skin", 0644},
                             {"Update", "new updater", 0755}});
        // The install starts with an old launcher and the user's settings but no updater or skin,
        // so either of those turning up shows that something of the package was placed.
        platform::WriteFileAtomic(install_ + "Vorlane", "old launcher", 0755);
        platform::WriteFileAtomic(install_ + "VlCfg.ini", "[Setting]\n", 0644);
    }
    void TearDown() override { SetRequestTimeLimits({}); }

    // Runs the job on the calling thread, so texts and lastEnd_ are final on return. The install
    // folder is kept between calls, which lets a second call continue what the first one left.
    std::vector<std::string> Run(const std::string& version = "0.1.4") {
        UpdaterJob job;
        job.settings = Settings();
        job.version = version;
        job.receiver = &recorder_;
        lastEnd_ = UpdateThread(job);
        return recorder_.Texts();
    }

    // Holds only for the package built in the constructor; tests that publish another one compare
    // their files themselves.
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

    // Says nothing about Update.zip.tmp: a partial download may stay for the next run, but the
    // finished archive may not.
    void ExpectUntouched() {
        EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
        EXPECT_FALSE(platform::PathExists(install_ + "Update"));
        EXPECT_FALSE(platform::PathExists(install_ + "Update.zip"));
    }

    ReportRecorder recorder_;
    // Starts with a value that no test using Run expects, so a result that was never stored cannot
    // pass.
    WorkerEnd lastEnd_ = WorkerEnd::kCancelled;
    std::string package_;
};

TEST_F(UpdateThreadTest, InstallsASignedPackageOverTheLauncherFolder) {
    Publish(kPackagePath, package_);
    EXPECT_EQ(Run(), (std::vector<std::string>{"正在解压文件Vorlane (1/3)",
                                               "正在解压文件skin/readme.txt (2/3)",
                                               "正在解压文件Update (3/3)", "更新完毕"}));
    EXPECT_EQ(lastEnd_, WorkerEnd::kInstalled);
    ExpectInstalled();
    EXPECT_EQ(server_.GetCount(kPackagePath), 1);
}

// A partial file is continued only if the record beside it names the same download and it is not
// longer than the package. In the other cases the download starts from the beginning, without a
// Range header, and must still end in a whole install.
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
        // Empty means that no range was asked for, either because the download starts anew or
        // because there is no package request.
        std::string expectedRange;
        int expectedGets;
        std::string firstText;
    };
    // In the first case 100 * 1024 bytes are present, so the request continues at byte 102400. A
    // whole package from an earlier run needs no request, and its entry text then has no blank
    // before the bracket. A file with "tail" at its end is longer than the stated size and is
    // fetched again.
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
        // A fresh server starts with no requests counted, so the expected number of downloads can
        // be compared directly.
        const LoopbackServer server;
        const std::string statement = StatementFor(package_, "launcher", "0.1.4");
        server.Mirror().Write(std::string(kPackagePath).substr(1), package_);
        server.Mirror().Write(std::string(kPackagePath).substr(1) + ".statement", statement);
        server.Mirror().Write(std::string(kPackagePath).substr(1) + ".statement.sig",
                              maker_.Sign(statement));
        const TempFolder folder;
        folder.Write("Update.zip.tmp", c.partial);
        if (!c.source.empty()) {
            // The recorded address contains the server's host, and url was built for the fixture's
            // server. Without the replacement the record would name another download and the
            // partial file would never be continued.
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

        // front() and back() on an empty list are undefined, so the test stops here if nothing was
        // reported.
        ASSERT_FALSE(recorder.Texts().empty());
        EXPECT_EQ(recorder.Texts().front(), c.firstText);
        EXPECT_EQ(recorder.Texts().back(), "更新完毕");
        EXPECT_EQ(server.GetCount(kPackagePath), c.expectedGets);
        EXPECT_EQ(server.LastRange(kPackagePath), c.expectedRange);
        EXPECT_EQ(platform::ReadFile(folder.Path() + "Vorlane"), launcher);
        EXPECT_EQ(Tree(folder.Path()),
                  (std::vector<std::string>{"Update", "Vorlane", "skin/", "skin/readme.txt"}));
        // Each pair holds the amount done and the total, in KiB. Progress is also expected when
        // the whole package was already there and nothing is downloaded.
        const auto progress = recorder.Progress();
        ASSERT_FALSE(progress.empty());
        // The bar counts the package's full size, the partial file's part included.
        EXPECT_EQ(progress.back().first, progress.back().second);
        // A continued download starts its reports at the 100 KiB already on disk rather than at 0.
        if (c.expectedRange == "bytes=102400-") {
            EXPECT_GE(progress.front().first, 100);
        }
    }
}

// Each case must fail with its own text and leave the launcher alone. The count of package
// requests shows where it was stopped: 0 means the statement or signature was enough to refuse it,
// 1 means the package was requested first.
TEST_F(UpdateThreadTest, NothingIsInstalledFromAPackageThatIsNotTheMakers) {
    const TestSigningKey stranger;
    const std::string truncated = package_.substr(0, package_.size() / 2);
    // Describes the intact package. The cases reuse it beside wrong bytes or a wrong signature, so
    // exactly one part does not fit.
    const std::string statement = StatementFor(package_, "launcher", "0.1.4");
    const std::string path = std::string(kPackagePath);
    struct Case {
        const char* what;
        std::function<void()> publish;
        std::vector<std::string> texts;
        int packageGets;
    };
    const Case cases[] = {
        {"a statement signed with another key",
         [&] { PublishWithStatement(kPackagePath, package_, statement, stranger.Sign(statement)); },
         {"更新文件校验失败"},
         0},
        {"a package of the same length with one byte changed",
         [&] {
             // Flipping the lowest bit of the middle byte keeps the length, so the size check
             // passes and only the digest can differ.
             std::string changed = package_;
             changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
             PublishWithStatement(kPackagePath, changed, statement, maker_.Sign(statement));
         },
         {"更新文件校验失败"},
         1},
        // An unsigned package is refused before a byte of it is fetched; like a failed
        // download, that says the update could not be fetched, and the log says why.
        {"no statement on the mirror",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(path + ".statement", 404, "<html>404</html>");
         },
         {"更新失败, 无法下载更新文件"},
         0},
        {"no statement signature on the mirror",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(path + ".statement.sig", 404, "<html>404</html>");
         },
         {"更新失败, 无法下载更新文件"},
         0},
        {"a statement of a package past the size limit of an update",
         [&] {
             // The altered statement is signed again by the maker, so the signature holds and the
             // stated size alone must lead to the refusal, before any download.
             const std::string huge = platform::ReplaceAll(
                 statement, "size=" + std::to_string(package_.size()), "size=999999999999");
             PublishWithStatement(kPackagePath, package_, huge, maker_.Sign(huge));
         },
         {"更新文件校验失败"},
         0},
        {"a statement that is no statement",
         [&] {
             // The signature over the page is valid, so it is the reading of the statement that
             // must fail.
             PublishWithStatement(kPackagePath, package_, "<html>hello</html>",
                                  maker_.Sign("<html>hello</html>"));
         },
         {"更新文件校验失败"},
         0},
        {"an error page instead of the package",
         [&] {
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(kPackagePath, 404, "<html>Not Found</html>");
         },
         {"更新失败, 无法下载更新文件 (服务器返回错误 404)"},
         1},
        {"a captive portal's page with status 200",
         [&] {
             // With status 200 the transfer itself succeeds, so this ends in the text for a failed
             // check and not in the one for a failed download.
             Publish(kPackagePath, package_);
             server_.SendErrorStatus(kPackagePath, 200, "<html>Log in first</html>");
         },
         {"更新文件校验失败"},
         1},
        {"a truncated package the maker signed",
         [&] { Publish(kPackagePath, truncated); },
         {"更新失败, 更新文件已损坏"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server counts over all cases, so only the difference belongs to this one.
        const int getsBefore = server_.GetCount(kPackagePath);
        c.publish();
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.version = "0.1.4";
        job.receiver = &recorder;
        EXPECT_EQ(UpdateThread(job), WorkerEnd::kFailed);
        EXPECT_EQ(recorder.Texts(), c.texts);
        ExpectUntouched();
        EXPECT_EQ(server_.GetCount(kPackagePath) - getsBefore, c.packageGets);
        // An error page must not be kept as the start of the package, as a later run would append
        // the real bytes to it. The && also keeps ReadFile's result from being dereferenced when
        // there is no partial file.
        EXPECT_FALSE(platform::PathExists(install_ + "Update.zip.tmp") &&
                     platform::ReadFile(install_ + "Update.zip.tmp")->find("<html>") !=
                         std::string::npos);
        // The next case starts from a mirror that answers normally and a folder without a partial
        // download; a leftover could be continued and change the count of requests.
        server_.Behave(kPackagePath);
        server_.Behave(path + ".statement");
        server_.Behave(path + ".statement.sig");
        platform::RemoveAll(install_ + "Update.zip.tmp");
        platform::RemoveAll(install_ + "Update.zip.tmp.source");
    }
}

TEST_F(UpdateThreadTest, ASignedPackageIsInstalledOnlyAsTheKindAndVersionItWasSignedFor) {
    struct Case {
        const char* what;
        std::string kind;
        std::string statedVersion;
        std::string requestedVersion;
        bool installed;
    };
    // The stated kind must be launcher, the stated version must equal the requested one, and it
    // must not be below the running 0.1.3. So 0.1.3 may be installed again, while 0.1.2 is refused
    // even when it is asked for and stated as such.
    const Case cases[] = {
        {"the launcher of the requested version", "launcher", "0.1.4", "0.1.4", true},
        {"the running version once more", "launcher", "0.1.3", "0.1.3", true},
        {"an older release served as the newer one", "launcher", "0.1.2", "0.1.4", false},
        {"an older release asked for by name", "launcher", "0.1.2", "0.1.2", false},
        {"another newer version than the one asked for", "launcher", "0.1.5", "0.1.4", false},
        {"the Java runtime served as a launcher update", "java-linux-x64", "0.1.4", "0.1.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases install the package, so the old state has to be put back before a
        // later case can expect an untouched folder.
        platform::WriteFileAtomic(install_ + "Vorlane", "old launcher", 0755);
        platform::RemoveAll(install_ + "Update");
        platform::RemoveAll(install_ + "skin");
        const std::string path = "/launcher/quillrun-" + c.requestedVersion + ".zip";
        Publish(path, package_, c.kind, c.statedVersion);
        // Several cases share the path of 0.1.4, so earlier requests for it have to be left out of
        // the comparison.
        const int getsBefore = server_.GetCount(path);
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.settings.runningVersion = "0.1.3";
        job.version = c.requestedVersion;
        job.receiver = &recorder;
        UpdateThread(job);
        if (c.installed) {
            EXPECT_EQ(recorder.Texts().back(), "更新完毕");
            ExpectInstalled();
        } else {
            EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"更新文件校验失败"});
            ExpectUntouched();
            // Kind and version are in the statement, so a refusal costs no package download.
            EXPECT_EQ(server_.GetCount(path), getsBefore);
        }
    }
}

TEST_F(UpdateThreadTest, ABodyLongerThanTheStatementSaysIsCutAtItsSize) {
    // The mirror serves far more than the statement's size; the download fails there, as
    // one past its size limit does, and nothing of it is installed or kept.
    const std::string statement = StatementFor(package_, "launcher", "0.1.4");
    // The stated size covers package_ only; the 2 MiB behind it must never be accepted, although
    // the first part of the body is the genuine package.
    PublishWithStatement(kPackagePath, package_ + RandomBytes(2 * 1024 * 1024), statement,
                         maker_.Sign(statement));
    const std::vector<std::string> texts = Run();
    ASSERT_EQ(texts.size(), 1u);
    // Compares only the beginning, as the limit named after it depends on the size of the package.
    EXPECT_EQ(texts[0].rfind("更新失败, 无法下载更新文件 (文件超过 ", 0), 0u) << texts[0];
    EXPECT_EQ(lastEnd_, WorkerEnd::kFailed);
    ExpectUntouched();
    EXPECT_LE(platform::FileSize(install_ + "Update.zip.tmp"), package_.size());
}

TEST_F(UpdateThreadTest, AConnectionDroppedMidwayIsContinuedByTheNextRun) {
    const std::string launcher = RandomBytes(200 * 1024);
    package_ = ZipBytes({{"Vorlane", launcher, 0755}});
    Publish(kPackagePath, package_);
    // Breaks the connection after 51200 bytes, well inside a package of more than 200 KiB.
    server_.DropAfter(kPackagePath, 50 * 1024);
    const std::vector<std::string> texts = Run();
    ASSERT_EQ(texts.size(), 1u);
    // The reason in brackets comes from the failed transfer, so only the text up to the bracket is
    // compared.
    EXPECT_EQ(texts[0].rfind("更新失败, 无法下载更新文件 (", 0), 0u) << texts[0];
    EXPECT_EQ(lastEnd_, WorkerEnd::kFailed);
    // All bytes that arrived must be on disk, since the file's length is where the next run
    // continues.
    EXPECT_EQ(platform::FileSize(install_ + "Update.zip.tmp"), 50u * 1024);
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");

    EXPECT_EQ(Run().back(), "更新完毕");
    EXPECT_EQ(lastEnd_, WorkerEnd::kInstalled);
    // 50 * 1024 is 51200: the request starts at the first byte that is missing, so none is fetched
    // twice or skipped.
    EXPECT_EQ(server_.LastRange(kPackagePath), "bytes=51200-");
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), launcher);
}

TEST_F(UpdateThreadTest, EntryNamesNeverLeaveTheLauncherFolder) {
    // Parent steps, leading slashes and drive letters are dropped, not resolved, and backslashes
    // separate folders too. So "skin/../../../deep.txt" becomes skin/deep.txt, not deep.txt. Of
    // "../" nothing remains, and that must not fail the update.
    Publish(kPackagePath, ZipBytes({{"../outside.txt", "a"},
                                    {"/etc/absolute.txt", "b"},
                                    {"..\\..\\windows.txt", "c"},
                                    {"C:\\drive.txt", "d"},
                                    {"skin/../../../deep.txt", "e"},
                                    {"../", ""}}));
    EXPECT_EQ(Run().back(), "更新完毕");
    // Looks at the folder above the install, where an entry that climbed out by one level would
    // show up.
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
    // In 0120777 the upper digits mark a symbolic link and 0777 are its permissions. Taking these
    // over would leave a file that everyone may write, and creating the link would let an entry
    // point outside the folder.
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

TEST_F(UpdateThreadTest, AFailedSwitchKeepsTheOldVersionAndSaysSo) {
    // A folder where the package has a file: the switch cannot place it and undoes what it
    // had already moved.
    platform::CreateFolder(install_ + "Update");
    platform::WriteFileAtomic(install_ + "Update/mine.txt", "the user's", 0644);
    Publish(kPackagePath, package_);
    EXPECT_EQ(Run().back(), "更新失败, 已保留原来的版本");
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
    // The exact tree shows that the skin folder made for the new version is gone again, along with
    // the staging folder and the journal, while the user's own file is still there.
    EXPECT_EQ(Tree(install_),
              (std::vector<std::string>{"Update/", "Update/mine.txt", "VlCfg.ini", "Vorlane"}));
}

TEST_F(UpdateThreadTest, APackageThatCannotBeUnpackedWholeInstallsNothing) {
    // The second entry cannot be written (its folder is a file of the package), as when the
    // disk fills up halfway: the first one must not be installed on its own.
    Publish(kPackagePath, ZipBytes({{"Vorlane", "new launcher", 0755},
                                    {"skin", "a file", 0644},
                                    {"skin/readme.txt", "new skin", 0644}}));
    // Only skin/readme.txt cannot be written, because skin is already a file by then, hence the
    // count of 1. One such entry is enough to call off the whole switch.
    EXPECT_EQ(Run().back(), "更新失败, 1个文件无法写入, 已保留原来的版本");
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
    // Neither staged files nor the downloaded archive remain after the failure.
    EXPECT_EQ(Tree(install_), (std::vector<std::string>{"VlCfg.ini", "Vorlane"}));
}

TEST_F(UpdateThreadTest, AnInterruptedSwitchIsUndoneByTheNextRun) {
    // What a kill after the first moves leaves: the journal, the old launcher in the backup
    // and the new one in its place, the updater still staged.
    platform::CreateFolder(install_ + ".update-stage");
    platform::CreateFolder(install_ + ".update-backup");
    platform::WriteFileAtomic(install_ + ".update-stage/Update", "new updater", 0755);
    platform::WriteFileAtomic(install_ + ".update-backup/Vorlane", "old launcher", 0755);
    platform::WriteFileAtomic(install_ + "Vorlane", "new launcher", 0755);
    // The journal is what marks the switch as unfinished. It lists both files, but only Vorlane
    // has an old copy in the backup; Update had none, so after the undo it must not exist.
    platform::WriteFileAtomic(install_ + ".update-journal",
                              "vorlane-switch 1\n1 Vorlane\n0 Update\n", 0644);
    // The next run is cancelled at once: it only gets as far as the undo.
    Publish(kPackagePath, package_);
    UpdaterJob job;
    job.settings = Settings();
    job.version = "0.1.4";
    job.receiver = &recorder_;
    // Set before the run starts, so the result also shows that the undo comes before the worker
    // heeds a cancel: an interrupted switch is repaired even if the user closes the window at
    // once.
    job.transfer.cancelRequested = 1;
    EXPECT_EQ(UpdateThread(job), WorkerEnd::kCancelled);
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
    // Staging folder, backup and journal are all gone, so a later run finds nothing to undo.
    EXPECT_EQ(Tree(install_), (std::vector<std::string>{"VlCfg.ini", "Vorlane"}));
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
    // Starts with a value other than the expected one, so the check fails if the worker's result
    // is not stored.
    WorkerEnd end = WorkerEnd::kInstalled;
    // The worker uses job and end by reference, so both must stay alive until the join.
    std::thread worker([&] { end = UpdateThread(job); });
    // Waiting for 64 KiB before the cancel makes the size of the partial file certain; an earlier
    // cancel could leave any smaller part.
    recorder_.WaitForProgress(64);
    job.transfer.cancelRequested = 1;
    // Neither end nor the recorded texts are settled before the worker has finished.
    worker.join();
    EXPECT_EQ(end, WorkerEnd::kCancelled);
    // A cancel is the user's own doing, so it is not reported as a failure.
    EXPECT_EQ(recorder_.Texts(), std::vector<std::string>{});
    EXPECT_EQ(platform::FileSize(install_ + "Update.zip.tmp"), 64u * 1024);
    EXPECT_EQ(platform::ReadFile(install_ + "Vorlane"), "old launcher");
}

TEST(EntryStatusTextTest, ALongNameIsCutAndTheCountsStay) {
    EXPECT_EQ(EntryStatusText("a.txt", 2, 3, true), "正在解压文件a.txt (2/3)");
    // Without the flag the blank before the bracket is missing, which is the form expected above
    // when the whole package was already on disk.
    EXPECT_EQ(EntryStatusText("a.txt", 2, 3, false), "正在解压文件a.txt(2/3)");
    std::string name;
    for (int i = 0; i < 300; ++i) {
        // One UTF-16 unit but three bytes in UTF-8, so a limit counted in bytes would give another
        // length than the one expected below.
        name += "文";
    }
    const std::string text = EntryStatusText(name, 12, 345, true);
    // The limit counts UTF-16 units of the whole text. With 6 for the words in front and 9 for "
    // (12/345)", 239 of the 300 characters of the name remain.
    EXPECT_EQ(platform::Utf16Length(text), 254u);
    // The counts are plain ASCII, so their 9 characters are also the last 9 bytes.
    EXPECT_EQ(text.substr(text.size() - 9), " (12/345)");
}

}  // namespace
