/*
 * Checks that a command line is split into arguments by the Windows quoting rules and that quoting
 * is the exact inverse of splitting. Fixed cases pin down single rules, then random arguments are
 * quoted, split and compared.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, SplitsByTheWindowsRules) {
    // Backslashes are special only before a quote. Two of them there give one backslash and the
    // quote still groups; three give one backslash and a literal quote. So the quote after
    // "games\" does not close the argument but becomes part of it.
    const std::vector<std::pair<std::string, Args>> cases = {
        {"a b  c", {"a", "b", "c"}},
        {"  lead\ttab ", {"lead", "tab"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(x"a b"y)", {"xa by"}},
        {R"("")", {""}},
        {R"(a\b c\\d)", {R"(a\b)", R"(c\\d)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("a""b")", {R"(a"b)"}},
        {R"("C:\my games\")", {R"(C:\my games")"}},
        {R"(-cp "C:\a b\x.jar";"C:\a b\y.jar")", {"-cp", R"(C:\a b\x.jar;C:\a b\y.jar)"}},
        {"", {}},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(platform::SplitCommandLine(line), expected) << line;
    }
}

TEST(CommandLineTest, QuotedArgumentsComeBackUnchanged) {
    const Args awkward = {"plain", "", "with space", R"(quote"inside)", R"(trail\)", R"(trail\\)",
                          R"(C:\my games\)", R"(\"\\")", "\ttab", "名字 玩家", R"(\\server\share)"};
    for (const std::string& argument : awkward) {
        EXPECT_EQ(platform::SplitCommandLine(platform::QuoteArgument(argument)), Args{argument})
            << argument;
    }
    EXPECT_EQ(platform::QuoteArgument("Steve"), "Steve");
    EXPECT_EQ(platform::QuoteArgument(R"(C:\Java\bin\java.exe)"), R"(C:\Java\bin\java.exe)");
    EXPECT_EQ(platform::QuoteArgument("a b"), "\"a b\"");

    // The fixed seed repeats the same arguments in every run, and the small alphabet makes runs of
    // backslashes, quotes and blanks frequent. The neighbours x and y reveal an argument that
    // swallows or splits what is beside it.
    std::mt19937 random(7);
    const std::string alphabet = "ab \\\"\t";
    for (int round = 0; round < 2000; ++round) {
        std::string argument(random() % 12, ' ');
        for (char& c : argument) {
            c = alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(platform::SplitCommandLine("x " + platform::QuoteArgument(argument) + " y"),
                  (Args{"x", argument, "y"}))
            << argument;
    }
}

}  // namespace
