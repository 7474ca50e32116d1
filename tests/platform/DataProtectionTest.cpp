#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/DataProtection.h"
#include "platform/FileSystem.h"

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
