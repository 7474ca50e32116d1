#include <gtest/gtest.h>

#include "launcher/account/OfflineIdentity.h"

namespace {

TEST(OfflineIdentityTest, UuidsAreThoseOfflineServersGive) {
    // Values published by others who checked them against offline servers: Eida_cz from
    // EidaCz/SimpleIPAuth's tests; Notch and Steve as many server tools pin them.
    const std::pair<std::string, std::string> cases[] = {
        {"Eida_cz", "dc1c46e78c4d3676bc94fc4aaf0595ce"},
        {"Notch", "b50ad385829d3141a2167e7d7539ba7f"},
        {"Steve", "5627dd98e6be3c21b8a8e92344183641"},
    };
    for (const auto& [name, uuid] : cases) {
        EXPECT_EQ(OfflineUuid(name), uuid) << name;
    }
}

TEST(OfflineIdentityTest, AChineseNameGetsAStableVersion3Uuid) {
    const std::string name = "\xE7\x8E\xA9\xE5\xAE\xB6";
    const std::string uuid = OfflineUuid(name);
    ASSERT_EQ(uuid.size(), 32u);
    EXPECT_EQ(uuid[12], '3');
    EXPECT_NE(std::string("89ab").find(uuid[16]), std::string::npos) << uuid;
    EXPECT_EQ(OfflineUuid(name), uuid);
    // Names differ in case on offline servers, and so do their UUIDs.
    EXPECT_NE(OfflineUuid("alex"), OfflineUuid("Alex"));
}

TEST(OfflineIdentityTest, ServersAcceptThreeToSixteenLettersDigitsAndUnderscores) {
    const std::pair<std::string, bool> cases[] = {
        {"abc", true},
        {"Steve_2024", true},
        {"0123456789abcdef", true},
        {"ab", false},
        {"0123456789abcdefg", false},
        {"", false},
        {"Steve Jobs", false},
        {"a-b-c", false},
        {"\xE7\x8E\xA9\xE5\xAE\xB6", false},
    };
    for (const auto& [name, friendly] : cases) {
        EXPECT_EQ(IsServerFriendlyName(name), friendly) << name;
    }
}

}  // namespace
