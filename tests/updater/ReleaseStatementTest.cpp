/*
 * Feeds ReadReleaseStatement texts that are whole, varied or broken and checks which ones it
 * accepts, then checks each field of a good one. The table starts from one good text and changes
 * one thing per case, so a wrong result points to a single rule.
 */
#include "updater/ReleaseStatement.h"

#include <gtest/gtest.h>

namespace {

// Only its form counts here: 64 hexadecimal digits. Dropping the first one with substr(1) gives
// the case that is one digit short.
const std::string kDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(ReleaseStatementTest, OnlyAStatementWithEveryKeyOnceIsRead) {
    const std::string good = "kind=launcher\nversion=0.1.4\nsha256=" + kDigest + "\nsize=1234\n";
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    // Unknown keys pass, so later statements can carry more, but the four known ones must each
    // appear exactly once. The twenty-digit size does not fit a signed 64-bit number, whose limit
    // is 9223372036854775807, and must be refused rather than wrap round.
    const Case cases[] = {
        {"as the packaging writes it", good, true},
        {"with Windows line ends and no last line end",
         "kind=launcher\r\nversion=0.1.4\r\nsha256=" + kDigest + "\r\nsize=1234", true},
        {"with a key for newer updaters", good + "notes=faster start\n", true},
        {"the digest in capitals",
         "kind=launcher\nversion=0.1.4\nsha256=" + std::string(64, 'A') + "\nsize=1\n", true},
        {"a key twice", good + "version=0.1.5\n", false},
        {"no size", "kind=launcher\nversion=0.1.4\nsha256=" + kDigest + "\n", false},
        {"no kind", "version=0.1.4\nsha256=" + kDigest + "\nsize=1\n", false},
        {"a version that is no number",
         "kind=launcher\nversion=0.1.4 beta\nsha256=" + kDigest + "\nsize=1\n", false},
        {"a digest one digit short",
         "kind=launcher\nversion=0.1.4\nsha256=" + kDigest.substr(1) + "\nsize=1\n", false},
        {"a negative size", "kind=launcher\nversion=0.1.4\nsha256=" + kDigest + "\nsize=-1\n",
         false},
        {"a size past any file",
         "kind=launcher\nversion=0.1.4\nsha256=" + kDigest + "\nsize=99999999999999999999\n",
         false},
        {"a line without '='", good + "garbage\n", false},
        {"an error page", "<html>Not Found</html>", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadReleaseStatement(c.text).has_value(), c.read) << c.what;
    }
    const auto statement = ReadReleaseStatement(good);
    // Stops the test here if nothing was read, since the lines below dereference the result.
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->kind, "launcher");
    EXPECT_EQ(statement->version, "0.1.4");
    EXPECT_EQ(statement->sha256, kDigest);
    EXPECT_EQ(statement->size, 1234);
}

}  // namespace
