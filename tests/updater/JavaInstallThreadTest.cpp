/*
 * Runs JavaInstallThread directly on the test's thread against a local mirror and compares the
 * reported texts, the end state and the files left in the target folder. A runtime passes through
 * three stages, each with its own way to fail: fetching statement, signature and archive, checking
 * them against the maker's key and the machine's kind, then unpacking and switching. The
 * "正在安装JAVA..." text marks the step from the second stage to the third, so its presence or absence
 * tells how far a run got.
 */
#include <gtest/gtest.h>

#include <functional>

#include "launcher/java/JavaDiscovery.h"
#include "platform/FileSystem.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/JavaInstallThread.h"

namespace {

class JavaInstallThreadTest : public UpdaterTestBase, public ::testing::Test {
protected:
    // Calls the worker without a thread of its own, so it has ended before the texts are read.
    std::vector<std::string> Run(int bitness) {
        UpdaterJob job;
        job.settings = Settings();
        job.settings.bitness = bitness;
        job.receiver = &recorder_;
        JavaInstallThread(job);
        return recorder_.Texts();
    }

    // A runtime folder as the mirror packs it: bin/java runs and prints its version.
    static std::string RuntimeArchive(const std::string& version) {
        // The script needs its 0755 to be runnable after unpacking. Script and release file name
        // the same version, so discovery gets the same answer from either one.
        return ZipBytes(
            {{"jre/bin/java", "#!/bin/sh\necho " + version + "\n", 0755},
             {"jre/release", "JAVA_VERSION=\"" + version + "\"\nIMPLEMENTOR=\"Test\"\n", 0644}});
    }

    ReportRecorder recorder_;
};

// Goes the whole way from the mirror to JavaDiscovery, so the folder the updater installs into and
// the one the launcher searches cannot drift apart unnoticed.
TEST_F(JavaInstallThreadTest, InstallsTheRuntimeForTheMachineWhereJavaDiscoveryFindsIt) {
    struct Case {
        int bitness;
        const char* path;
        const char* version;
        const char* kind;
    };
    for (const Case& c : {Case{64, "/java/jre-linux-x64.zip", "1.8.0_71", "java-linux-x64"},
                          Case{32, "/java/jre-linux-i586.zip", "1.8.0_32", "java-linux-i586"}}) {
        SCOPED_TRACE(c.path);
        // Each case has its own server and target folder; otherwise the runtime of the first case
        // could be mistaken for that of the second.
        const LoopbackServer server;
        // The archive is built here for the statement and again for the mirror, so ZipBytes must
        // give identical bytes for identical entries or the digest would not match. The stated
        // version is just 1.8.0, while the runtime reports 1.8.0_71 or 1.8.0_32.
        const std::string statement = StatementFor(RuntimeArchive(c.version), c.kind, "1.8.0");
        // The mirror's files are named relative to its root, so the leading slash goes:
        // "/java/jre-linux-x64.zip" is written as "java/jre-linux-x64.zip".
        server.Mirror().Write(std::string(c.path).substr(1), RuntimeArchive(c.version));
        server.Mirror().Write(std::string(c.path).substr(1) + ".statement", statement);
        server.Mirror().Write(std::string(c.path).substr(1) + ".statement.sig",
                              maker_.Sign(statement));
        const TempFolder folder;
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        // Settings() points at the fixture's own server and folder; both are replaced, while the
        // rest, which accepts signatures made by maker_, stays.
        job.settings.endpoints = server.MakeEndpoints();
        job.settings.targetFolder = folder.Path();
        job.settings.bitness = c.bitness;
        job.receiver = &recorder;
        JavaInstallThread(job);

        EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"正在安装JAVA...", "JAVA安装成功"}));
        std::vector<JavaCandidate> found;
        // Only the updater's own runtime folder is searched, so a Java installed on the test
        // machine cannot change the count.
        ListJava(found, {OwnRuntimeFolder(folder.Path())});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].version, c.version);
        EXPECT_EQ(found[0].path, platform::RealPath(folder.Path() + "runtime/jre/bin/java"));
        // The exact tree also shows that neither the downloaded archive nor a staging folder is
        // left behind.
        EXPECT_EQ(Tree(folder.Path()),
                  (std::vector<std::string>{"runtime/", "runtime/jre/", "runtime/jre/bin/",
                                            "runtime/jre/bin/java", "runtime/jre/release"}));
    }
}

TEST_F(JavaInstallThreadTest, ARuntimeThatIsNotTheMakersOrNotThisMachinesIsNotInstalled) {
    const TestSigningKey stranger;
    const std::string archive = RuntimeArchive("1.8.0_71");
    const std::string statement = StatementFor(archive, "java-linux-x64", "1.8.0");
    struct Case {
        const char* what;
        std::function<void()> publish;
    };
    // The first case breaks the signature. The other two are properly signed but for something
    // else, so only the kind in the statement can give them away.
    const Case cases[] = {
        {"signed with another key",
         [&] {
             PublishWithStatement("/java/jre-linux-x64.zip", archive, statement,
                                  stranger.Sign(statement));
         }},
        {"the launcher package served as the runtime",
         [&] { Publish("/java/jre-linux-x64.zip", archive, "launcher", "0.1.4"); }},
        {"the 32-bit runtime served for a 64-bit machine",
         [&] { Publish("/java/jre-linux-x64.zip", archive, "java-linux-i586", "1.8.0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.receiver = &recorder;
        JavaInstallThread(job);
        // The single text means the run was refused before unpacking began, and it gives no
        // download reason, as nothing went wrong with the transfer.
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"JAVA安装失败"});
        EXPECT_EQ(Tree(install_), std::vector<std::string>{});
    }
}

TEST_F(JavaInstallThreadTest, ARuntimeThatCannotBeFetchedSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> publish;
        const char* text;
    };
    // A missing statement ends the run before the archive is asked for, so no status is named; a
    // 404 for the archive itself is passed on to the user.
    const Case cases[] = {
        {"nothing on the mirror", [] {}, "JAVA安装失败, 无法下载安装包"},
        {"an error page instead of the archive",
         [&] {
             Publish("/java/jre-linux-x64.zip", RuntimeArchive("1.8.0_71"), "java-linux-x64",
                     "1.8.0");
             // Overrides only the archive's answer; the statement and signature just published
             // remain good, so the run gets as far as this request.
             server_.SendErrorStatus("/java/jre-linux-x64.zip", 404, "<html>Not Found</html>");
         },
         "JAVA安装失败, 无法下载安装包 (服务器返回错误 404)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        ReportRecorder recorder;
        UpdaterJob job;
        job.settings = Settings();
        job.settings.bitness = 64;
        job.receiver = &recorder;
        EXPECT_EQ(JavaInstallThread(job), WorkerEnd::kFailed);
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(platform::PathExists(install_ + "runtime"));
    }
}

TEST_F(JavaInstallThreadTest, ADamagedArchiveFailsAndStaysForAnotherLook) {
    const std::string archive = RuntimeArchive("1.8.0_71");
    // The statement is made for the shortened bytes, so size and digest agree and only unpacking
    // can find the damage. The last 30 bytes include the 22-byte end record that a zip reader
    // needs to find the entries.
    Publish("/java/jre-linux-x64.zip", archive.substr(0, archive.size() - 30), "java-linux-x64",
            "1.8.0");
    EXPECT_EQ(Run(64), (std::vector<std::string>{"正在安装JAVA...", "JAVA安装失败"}));
    // The checked archive is kept under its final name, and no runtime folder is begun.
    EXPECT_EQ(Tree(install_), std::vector<std::string>{"Java.zip"});
}

TEST_F(JavaInstallThreadTest, ARuntimeThatCannotBeSwitchedToKeepsTheOneInstalled) {
    // A folder stands where the new runtime has its release file.
    const std::string runtime = install_ + "runtime/";
    platform::CreateFolder(runtime);
    platform::CreateFolder(runtime + "jre");
    platform::CreateFolder(runtime + "jre/bin");
    platform::CreateFolder(runtime + "jre/release");
    // The old content differs from the script in the archive, so the check below can tell which of
    // the two is in place.
    platform::WriteFileAtomic(runtime + "jre/bin/java", "old java", 0755);
    Publish("/java/jre-linux-x64.zip", RuntimeArchive("1.8.0_71"), "java-linux-x64", "1.8.0");
    EXPECT_EQ(Run(64), (std::vector<std::string>{"正在安装JAVA...", "JAVA安装失败"}));
    // The runtime is replaced as a whole: even if bin/java had already been moved when release
    // failed, the old one must be back.
    EXPECT_EQ(platform::ReadFile(runtime + "jre/bin/java"), "old java");
    EXPECT_EQ(Tree(runtime),
              (std::vector<std::string>{"jre/", "jre/bin/", "jre/bin/java", "jre/release/"}));
}

}  // namespace
