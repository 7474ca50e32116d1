#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

class DataProtectionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::RemoveAll(platform::DataProtectionKeyFile()); }
    void TearDown() override { platform::RemoveAll(platform::DataProtectionKeyFile()); }
};

TEST_F(DataProtectionTest, RoundTripsAndCreatesAPrivateKey) {
    for (const std::string& plain : {std::string(), std::string("secret"), std::string(5000, '\0')}) {
        const auto blob = platform::ProtectData(plain);
        ASSERT_TRUE(blob);
        EXPECT_EQ(blob->find("secret"), std::string::npos);
        EXPECT_EQ(platform::UnprotectData(*blob), plain);
    }
    struct stat info {};
    ASSERT_EQ(::stat(platform::DataProtectionKeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = platform::DataProtectionKeyFile();
    ASSERT_EQ(::stat(key.substr(0, key.rfind('/')).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DataProtectionTest, AKeyThatCannotBeReadIsNeverReplaced) {
    const auto blob = platform::ProtectData("password");
    ASSERT_TRUE(blob);
    const std::string key = platform::DataProtectionKeyFile();
    const std::string saved = platform::ReadFile(key).value();

    // A pipe stands for any key file that exists but cannot be read at the moment (a
    // file the user cannot read; tests may run as root, who reads every file).
    platform::RemoveAll(key);
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    EXPECT_FALSE(platform::ProtectData("other"));
    struct stat info {};
    ASSERT_EQ(::lstat(key.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    platform::RemoveAll(key);
    ASSERT_TRUE(platform::WriteFileAtomic(key, saved));
    EXPECT_EQ(platform::UnprotectData(*blob), "password");
}

// Several programs of one user start at once with no key yet, or with a key file of the
// wrong size that each wants to replace: every one of them must be able to reveal what
// it protected. A lost race is rare, so each start is tried several times.
TEST_F(DataProtectionTest, ProcessesCreatingTheKeyAtOnceShareOneKey) {
    constexpr int kProcesses = 8;
    constexpr int kRounds = 10;
    const std::string key = platform::DataProtectionKeyFile();
    for (const char* start : {"no key", "a key of the wrong size"}) {
        for (int round = 0; round < kRounds; ++round) {
            platform::RemoveAll(key);
            if (std::string(start) != "no key") {
                ASSERT_TRUE(platform::ProtectData("creates the folder"));
                ASSERT_TRUE(platform::WriteFileAtomic(key, "short"));
            }
            TempFolder blobs;
            int release[2];
            ASSERT_EQ(::pipe(release), 0);
            std::vector<pid_t> children;
            for (int i = 0; i < kProcesses; ++i) {
                const pid_t child = ::fork();
                ASSERT_NE(child, -1);
                if (child == 0) {
                    ::close(release[1]);
                    char go = 0;
                    const bool released = ::read(release[0], &go, 1) == 0;
                    const auto blob = platform::ProtectData("secret " + std::to_string(i));
                    const bool ok =
                        released && blob &&
                        platform::WriteFileAtomic(blobs.Path() + std::to_string(i), *blob);
                    ::_exit(ok ? 0 : 1);
                }
                children.push_back(child);
            }
            ::close(release[0]);
            ::close(release[1]);  // releases every child at once
            for (const pid_t child : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << start;
            }
            for (int i = 0; i < kProcesses; ++i) {
                const auto blob = platform::ReadFile(blobs.Path() + std::to_string(i));
                ASSERT_TRUE(blob) << start << " " << i;
                EXPECT_EQ(platform::UnprotectData(*blob), "secret " + std::to_string(i))
                    << start << ", round " << round << ", process " << i;
            }
        }
    }
}

TEST_F(DataProtectionTest, ABlobThatCannotBeOpenedRevealsNothing) {
    const auto blob = platform::ProtectData("password");
    ASSERT_TRUE(blob);

    std::string altered = *blob;
    altered[altered.size() / 2] ^= 1;
    EXPECT_FALSE(platform::UnprotectData(altered));
    EXPECT_FALSE(platform::UnprotectData(blob->substr(0, 10)));
    EXPECT_FALSE(platform::UnprotectData(""));

    // Another user's key: the blob stays closed, and the next protection works again.
    platform::WriteFileAtomic(platform::DataProtectionKeyFile(), std::string(32, 'k'));
    EXPECT_FALSE(platform::UnprotectData(*blob));

    // A missing key: nothing opens, and nothing is created by trying.
    platform::RemoveAll(platform::DataProtectionKeyFile());
    EXPECT_FALSE(platform::UnprotectData(*blob));
    EXPECT_FALSE(platform::PathExists(platform::DataProtectionKeyFile()));

    // A damaged key file is replaced by a fresh key on the next protection.
    platform::WriteFileAtomic(platform::DataProtectionKeyFile(), "short", 0644);
    const auto fresh = platform::ProtectData("again");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(platform::UnprotectData(*fresh), "again");
    struct stat info {};
    ASSERT_EQ(::stat(platform::DataProtectionKeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
