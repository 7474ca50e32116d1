/*
 * Checks path handling that works on the text alone: normalising a path, and deciding whether one
 * path lies below another once both are normalised. No case needs its paths to exist on disk.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"

namespace {

TEST(PathTest, NormalizesLexically) {
    // A ".." above the root is dropped, while in a relative path it stays once nothing is left to
    // cancel: "a/../../b" gives "../b". A trailing slash is kept.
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

TEST(PathTest, InsideMeansStrictlyBelowAfterNormalisation) {
    struct Case {
        std::string path;
        std::string folder;
        bool inside;
    };
    // The folder must match up to a separator, so "/g2/y" is not in "/g". A folder is not inside
    // itself, and an empty path or folder matches nothing.
    const std::vector<Case> cases = {
        {"/g/libraries/a/b.jar", "/g/", true},
        {"/g/libraries/a/b.jar", "/g", true},
        {"/g\\x/", "/g/", true},
        {"/g/x/../../h/y", "/g/", false},
        {"/g/../g2/y", "/g/", false},
        {"/g2/y", "/g", false},
        {"/g/", "/g/", false},
        {"/g/.", "/g/", false},
        {"/g/a/../", "/g/", false},
        {"/x", "/g/../", true},
        {"g/x", "/g/", false},
        {"a/b", ".", true},
        {"../b", ".", false},
        {"/b", ".", false},
        {"", "/g/", false},
        {"/g/x", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsPathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
    }
}

}  // namespace
