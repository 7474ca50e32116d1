/*
 * Checks how the end of a game is judged a crash, how a log is cut down to an excerpt, and how the
 * diagnostics archive is written without secrets. The tests put logs into a temporary instance
 * folder and settings into a temporary program folder, and pass both to DiagnoseGameEnd in a
 * GameSetup. The crash that comes back goes to ExportDiagnostics, and ReadZip reads the archive
 * for comparison. File times matter: a crash report or JVM error file counts only if it is newer
 * than the start of the game.
 */
#include "launcher/crash/CrashDiagnosis.h"

#include <gtest/gtest.h>

#include <unzip.h>

#include <map>

#include "common/Base64.h"
#include "launcher/account/AccountList.h"
#include "launcher/crash/DiagnosticsArchive.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own program and instance folders. The settings must be saved before a
// diagnosis, because the code under test gets only the folder's path and takes the memory limits
// and the password from disk.
class CrashDiagnosisTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        // With the automatic choice off, the two limits below are the ones that reappear in the
        // crash's memory text.
        settings.SetIsAutoMallocMemory("false");
        settings.SetJVMMemoryMin("512");
        settings.SetJVMMemoryMax("1024");
        settings.SetPWD("hunter2-password");
        ASSERT_TRUE(settings.Save());
    }

    GameSetup Setup() const {
        return {instance_.Path(), program_.Path(), "1.20.1", "token-0123456789abcdef",
                "Java 21.0.7 (/opt/runtime/java-runtime-delta/bin/java)"};
    }
    // A game that started now; files written before it are older than its start.
    static GameEnd EndedWith(int exitCode) {
        // The second of margin makes a crash report count as new when a test wrote it just before
        // this call; with the bare current time it would predate the start.
        return {exitCode, fs::file_time_type::clock::now() - std::chrono::seconds(1)};
    }
    // Makes a file look written an hour ago, before any start the tests make.
    static void Age(const std::string& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    TempFolder program_;
    TempFolder instance_;
};

TEST_F(CrashDiagnosisTest, ANormalQuitIsNoCrashEvenWithOldCrashFilesAround) {
    // With exit code 0 the age of these two files decides: the next test shows that new ones do
    // make a crash.
    Age(instance_.Write("crash-reports/crash-2023-03-09_20.00.57-server.txt",
                        ReadFixture("crash/out-of-memory.txt")));
    Age(instance_.Write("hs_err_pid4242.log", "# A fatal error has been detected"));
    EXPECT_FALSE(DiagnoseGameEnd(EndedWith(0), Setup()).has_value());
}

TEST_F(CrashDiagnosisTest, EachSignOfACrashIsSeen) {
    {
        // 137 is 128 + 9, the usual way to report an end by signal 9. No log has been written yet,
        // so the cause stays unknown.
        const auto crash = DiagnoseGameEnd(EndedWith(137), Setup());
        ASSERT_TRUE(crash.has_value()) << "ended by SIGKILL";
        EXPECT_EQ(crash->exitCode, 137);
        EXPECT_EQ(crash->explanation.cause, CrashCause::kUnknown);
    }
    // Both parts below share this value, so the start stays fixed while files are written and aged
    // around it.
    const GameEnd quit = EndedWith(0);
    const std::string report = instance_.Write("crash-reports/crash-2023-03-09_20.00.57-server.txt",
                                               ReadFixture("crash/out-of-memory.txt"));
    {
        const auto crash = DiagnoseGameEnd(quit, Setup());
        ASSERT_TRUE(crash.has_value()) << "a new crash report, exit code 0";
        EXPECT_EQ(crash->files.crashReport, report);
        EXPECT_EQ(crash->explanation.cause, CrashCause::kOutOfMemory);
        EXPECT_NE(crash->explanation.explanation.find("1024 MB"), std::string::npos);
        EXPECT_EQ(crash->memoryText, "最小 512 MB，最大 1024 MB");
        // The Java that ran the game, which an automatic choice made per version.
        EXPECT_EQ(crash->javaPath, "Java 21.0.7 (/opt/runtime/java-runtime-delta/bin/java)");
    }
    // Ageing the report takes it out of the running, so the JVM error file alone accounts for the
    // crash found next.
    Age(report);
    const std::string jvmError =
        instance_.Write("hs_err_pid4242.log", ReadFixture("crash/heap-reserve.txt"));
    const auto crash = DiagnoseGameEnd(quit, Setup());
    ASSERT_TRUE(crash.has_value()) << "a new JVM error file";
    EXPECT_EQ(crash->files.jvmErrorFile, jvmError);
    EXPECT_TRUE(crash->files.crashReport.empty()) << "the report is older than the start";
    EXPECT_EQ(crash->explanation.cause, CrashCause::kHeapTooLargeForSystem);
}

TEST_F(CrashDiagnosisTest, TheGameLogsAreReadToo) {
    instance_.Write("logs/latest.log", ReadFixture("crash/mixin-failure.txt"));
    instance_.Write("game-output.log", ReadFixture("crash/natives-missing.txt"));
    // Exit code 1 makes this a crash; the two logs supply the cause.
    const auto crash = DiagnoseGameEnd(EndedWith(1), Setup());
    ASSERT_TRUE(crash.has_value());
    // Both are named by the table; the Mixin rule comes first.
    EXPECT_EQ(crash->explanation.cause, CrashCause::kMixinFailure);
}

TEST(LogExcerpt, KeepsHeadTailAndMarkedLinesOfALogOfAnySize) {
    const TempFolder folder;
    // The marker stands behind three times the line limit, so it would turn up in the marked lines
    // if the search used the full line instead of the part that is kept.
    std::string log = std::string(3 * LogExcerpt::kLineLimit, 'x') + " GLFW error\n";
    for (int i = 0; i < 5000; ++i) {
        // The one marker within the limit sits in the middle of 5000 lines, and its line ends in
        // CR LF as logs from Windows do.
        log += "line " + std::to_string(i) + (i == 2500 ? " java.lang.OutOfMemoryError\r\n" : "\n");
    }
    // Without a newline at its end, this line reaches the tail only if the reader also keeps what
    // is left over at the end of the file.
    log += "last line without end";
    const LogExcerpt excerpt = ReadLogExcerpt(folder.Write("big.log", log), CrashMarkers());
    ASSERT_TRUE(excerpt.found);
    EXPECT_EQ(excerpt.head.size(), LogExcerpt::kHeadLines);
    EXPECT_EQ(excerpt.head.front().size(), LogExcerpt::kLineLimit) << "a long line keeps its start";
    EXPECT_EQ(excerpt.tail.size(), LogExcerpt::kTailLines);
    EXPECT_EQ(excerpt.tail.back(), "last line without end");
    EXPECT_EQ(excerpt.marked, std::vector<std::string>{"line 2500 java.lang.OutOfMemoryError"})
        << "the marker past the line's limit is not seen; the CR is dropped";
    EXPECT_FALSE(ReadLogExcerpt(folder.Path() + "missing.log", CrashMarkers()).found);
}

// The text of every item of the archive.
std::map<std::string, std::string> ReadZip(const std::string& path) {
    std::map<std::string, std::string> items;
    // An archive that cannot be opened gives an empty map, so the callers' checks for expected
    // items fail.
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) {
        return items;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        // Item names must be shorter than the buffer, since minizip ends the string only when it
        // fits.
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string content;
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            int read = 0;
            // A negative result is a read error and ends the loop just as zero does, leaving the
            // text read so far.
            while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
                content.append(buffer, static_cast<std::size_t>(read));
            }
            unzCloseCurrentFile(zip);
        }
        // An item that could not be opened is still listed, with empty text.
        items[name] = content;
    }
    unzClose(zip);
    return items;
}

TEST_F(CrashDiagnosisTest, TheExportHoldsEveryLogAndNoSecret) {
    // This must equal the access token in Setup(), which is how the export learns what to hide.
    const std::string token = "token-0123456789abcdef";
    instance_.Write("crash-reports/crash-2024-01-01_10.00.00-client.txt",
                    ReadFixture("crash/out-of-memory.txt") + "session: " + token + "\n");
    instance_.Write("logs/latest.log",
                    "[main/INFO]: Setting user: Steve\npassword hunter2-password\n");
    // A token of an earlier start that the launcher no longer knows, split over a long line.
    instance_.Write("game-output.log",
                    std::string(100000, 'a') + " --accessToken old-token-99 --uuid x\n");
    // The launcher's own log lies in the program folder and is expected in the archive as
    // launcher.log.
    program_.Write("log/log.log", "login with hunter2-password\n");
    auto crash = DiagnoseGameEnd(EndedWith(255), Setup());
    ASSERT_TRUE(crash.has_value());
    // This is added after the diagnosis, so the token can be hidden only at export.
    crash->explanation.keyLines.push_back("key line with " + token);

    const TempFolder out;
    const std::string archive = out.Path() + "诊断.zip";
    std::string error;
    ASSERT_TRUE(ExportDiagnostics(*crash, archive, &error)) << error;
    const auto items = ReadZip(archive);
    for (const char* name : {"summary.txt", "crash-reports/crash-2024-01-01_10.00.00-client.txt",
                             "logs/latest.log", "game-output.log", "launcher.log"}) {
        EXPECT_EQ(items.count(name), 1u) << name;
    }
    // Every secret is searched for in every item, so one that strays into another item than its
    // own log shows up too.
    for (const auto& [name, content] : items) {
        for (const std::string& secret :
             {token, std::string("hunter2-password"), std::string("old-token-99")}) {
            EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << name;
        }
    }
    const std::string& summary = items.at("summary.txt");
    for (const char* part : {"版本: 1.20.1", "内存设置: 最小 512 MB，最大 1024 MB",
                             "操作系统: ", "退出码: 255", "游戏内存不足"}) {
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
    }
    // The launcher holds no copy of this token, so the option name in front of it has to give it
    // away. The text around the value stays readable.
    EXPECT_NE(items.at("game-output.log").find("--accessToken ******** --uuid x"),
              std::string::npos);
    // No partial file may stay beside the finished archive.
    EXPECT_FALSE(platform::PathExists(archive + ".part"));
}

TEST_F(CrashDiagnosisTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothing) {
    auto crash = DiagnoseGameEnd(EndedWith(1), Setup());
    ASSERT_TRUE(crash.has_value());
    std::string error;
    // The missing parent folder is an error to report, not a folder to create.
    EXPECT_FALSE(ExportDiagnostics(*crash, instance_.Path() + "no-such-folder/out.zip", &error));
    EXPECT_NE(error.find("out.zip"), std::string::npos);
    EXPECT_FALSE(platform::PathExists(instance_.Path() + "no-such-folder"));
}

// Every secret the launcher holds, in the forms logs give them: a Microsoft account's
// access and refresh tokens from before a renewal during this run and after it, a login
// server's tokens, the stored password; escaped, wrapped or in base64.
TEST_F(CrashDiagnosisTest, TheExportHidesEveryHeldSecretInEveryForm) {
    Account microsoft;
    microsoft.kind = AccountKind::kMicrosoft;
    microsoft.profileName = "Steve";
    microsoft.uuid = "0123456789abcdef0123456789abcdef";
    microsoft.accessToken = "eyJhbGciOiJIUzI1NiJ9.old-access.sig";
    microsoft.refreshToken = "M.C5_BAY.0.U.-Cj!old*refresh$";
    Account server;
    server.kind = AccountKind::kLoginServer;
    server.server = "https://skins.example/api/yggdrasil";
    server.profileName = "Alex";
    server.uuid = "fedcba9876543210fedcba9876543210";
    server.accessToken = "ls-access-token-4711";
    server.clientToken = "c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6";
    {
        AccountList accounts(program_.Path());
        accounts.Load();
        accounts.Add(microsoft);
        accounts.Add(server);
        ASSERT_TRUE(accounts.Save());
    }
    Account renewed = microsoft;
    renewed.accessToken = "eyJhbGciOiJIUzI1NiJ9.new-access.sig";
    renewed.refreshToken = "M.C5_BAY.0.U.-Cj!new*refresh$";
    {
        // After this second save the file holds the renewed tokens, so the old ones can be hidden
        // only from what the process remembers of this run.
        AccountList accounts(program_.Path());
        accounts.Load();
        // value() throws if the saved account is not found again after loading, which ends the
        // test here.
        accounts.Replace(accounts.IndexOf(microsoft).value(), renewed);
        ASSERT_TRUE(accounts.Save());
    }
    const std::string basic = Base64Encode("Steve:" + renewed.refreshToken);
    const std::vector<std::string> forms = {
        "M.C5_BAY.0.U.-Cj%21old%2Arefresh%24",
        "eyJhbGciOiJIUzI1NiJ9.old-acc\n        ess.sig",
        "{\"clientToken\":\"c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6\"}",
        "ls-access-token-4711",
        "eyJhbGciOiJIUzI1NiJ9\\u002enew-access.sig",
        "hunter2\\u002dpassword",
    };
    std::string log = "[Render thread/INFO]: what the game printed\n";
    for (const std::string& form : forms) {
        log += "value " + form + "\n";
    }
    instance_.Write("logs/latest.log", log + "Authorization: Basic " + basic + "\n");
    GameSetup setup = Setup();
    setup.accessToken = renewed.accessToken;
    auto crash = DiagnoseGameEnd(EndedWith(255), setup);
    ASSERT_TRUE(crash.has_value());

    const TempFolder out;
    const std::string archive = out.Path() + "export.zip";
    std::string error;
    ASSERT_TRUE(ExportDiagnostics(*crash, archive, &error)) << error;
    const auto items = ReadZip(archive);
    ASSERT_EQ(items.count("logs/latest.log"), 1u);
    const std::string& exported = items.at("logs/latest.log");
    // rfind at position 0 tests for a prefix: the harmless first line must survive, and the
    // percent-encoded token must shrink to a single mask with nothing left over.
    EXPECT_EQ(exported.rfind("[Render thread/INFO]: what the game printed\nvalue ********\n", 0), 0u)
        << exported;
    for (const std::string& secret :
         {microsoft.accessToken, microsoft.refreshToken, renewed.accessToken, renewed.refreshToken,
          server.accessToken, server.clientToken, std::string("hunter2-password")}) {
        EXPECT_EQ(exported.find(secret), std::string::npos) << secret << "\n" << exported;
    }
    // The plain secrets would be absent even if an escaped or wrapped form had slipped through, so
    // the forms are searched for as well.
    for (const std::string& form : forms) {
        EXPECT_EQ(exported.find(form), std::string::npos) << form << "\n" << exported;
    }
    // Of the base64 only the characters that mix in the user's name or the end are left.
    EXPECT_EQ(exported.find(basic.substr(8, basic.size() - 12)), std::string::npos) << exported;
}

}  // namespace
