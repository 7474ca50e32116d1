#include <gtest/gtest.h>

#include "platform/Path.h"

namespace {

TEST(PathTest, NormalizesLexically) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/game/.minecraft/../Instance/x", "/game/Instance/x"},
        {"/game/.minecraft/../Instance/x/", "/game/Instance/x/"},
        {"C:\\Games\\.minecraft\\versions\\", "C:/Games/.minecraft/versions/"},
        {"/a//b///c", "/a/b/c"},
        {"/a/./b/.", "/a/b"},
        {"/../a", "/a"},
        {"a/../../b", "../b"},
        {"a/..", "."},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(platform::NormalizePath(input), expected) << input;
    }
}

}  // namespace
