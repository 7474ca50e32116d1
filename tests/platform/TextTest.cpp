/*
 * Checks text cutting and counting in UTF-16 units on UTF-8 input, and plain text replacement. The
 * byte escapes keep the cases independent of the source file's encoding.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace {

struct CutCase {
    std::string text;
    std::size_t maxUnits;
    std::string expected;
};

TEST(TextTest, CutsAtUtf16UnitsWithoutSplittingCharacters) {
    const std::string han = "\xE4\xB8\xAD";            // one unit, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";      // two units, four bytes
    // A character that does not fit is dropped whole: "a" takes one unit and the emoji two, so a
    // limit of 2 leaves "a" and a limit of 3 keeps both.
    const std::vector<CutCase> cases = {
        {"", 5, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {han + han + han, 2, han + han},
        {"a" + emoji, 2, "a"},
        {"a" + emoji, 3, "a" + emoji},
        {"\xE4\xB8", 5, "\xE4\xB8"},  // a cut-off sequence counts byte by byte
        {"\xFF\xFE" + han, 2, "\xFF\xFE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::CutToUtf16Units(c.text, c.maxUnits), c.expected) << c.text;
    }
}

TEST(TextTest, CountsUtf16Units) {
    EXPECT_EQ(platform::Utf16Length(""), 0u);
    EXPECT_EQ(platform::Utf16Length("Player"), 6u);
    EXPECT_EQ(platform::Utf16Length("\xE7\x8E\xA9\xE5\xAE\xB6"), 2u);
    EXPECT_EQ(platform::Utf16Length("\xF0\x9F\x98\x80"), 2u);
    // Stray continuation bytes count as one unit each.
    EXPECT_EQ(platform::Utf16Length("\x80\x80"), 2u);
}

TEST(TextTest, ReplaceAllReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(platform::ReplaceAll("C:\\\\a\\\\javaws.exe", "\\\\", "\\"), "C:\\a\\javaws.exe");
    // Replaced text is not searched again: three letters become six, and the call ends.
    EXPECT_EQ(platform::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text matches nothing and leaves the input alone.
    EXPECT_EQ(platform::ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
