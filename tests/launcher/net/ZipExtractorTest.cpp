/*
 * Checks how archives unpack below a target folder: SafeItemPath maps an item's name to a relative
 * path or refuses it, and ExtractArchive writes the items, here from archives that WriteZip builds
 * in a temporary folder. The last test gives ExtractArchive and IsReadableArchive the same archive
 * and the same UnpackLimits, because the two must agree on what is acceptable.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

TEST(ZipExtractorTest, ItemNamesStayBelowTheTarget) {
    // Leading slashes, drive prefixes and "." or ".." parts are dropped, not resolved: "a/../../b"
    // becomes "a/b", not "b". Backslashes count as separators, the trailing slash of a folder item
    // stays, and a name with nothing left gives nullopt.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"lwjgl.so", "lwjgl.so"},
        {"META-INF/MANIFEST.MF", "META-INF/MANIFEST.MF"},
        {"dir/", "dir/"},
        {"../../evil.so", "evil.so"},
        {"a/../../b", "a/b"},
        {"/etc/passwd", "etc/passwd"},
        {"C:\\Windows\\x.dll", "Windows/x.dll"},
        {"C:evil", "evil"},
        {"./a/./b", "a/b"},
        {"..", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(SafeItemPath(name), expected) << name;
    }
}

TEST(ZipExtractorTest, ExtractsEveryItemAndNothingOutside) {
    TempFolder folder;
    const std::string archive = folder.Path() + "natives.jar";
    WriteZip(archive, {{"liblwjgl64.so", "elf"},
                       {"META-INF/", ""},
                       {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                       {"../escaped.txt", "no"},
                       {"/abs/rooted.txt", "no"},
                       {"sub\\win.txt", "win"}});
    // Longer than the three new bytes, so a tail left over from the old file would show in the
    // comparison with "elf".
    folder.Write("target/liblwjgl64.so", "old content that is longer");
    ASSERT_TRUE(ExtractArchive(archive, folder.Path() + "target/"));
    EXPECT_EQ(platform::ReadFile(folder.Path() + "target/liblwjgl64.so"), "elf");
    EXPECT_EQ(platform::ReadFile(folder.Path() + "target/META-INF/MANIFEST.MF"), "Manifest-Version: 1.0\n");
    EXPECT_EQ(platform::ReadFile(folder.Path() + "target/escaped.txt"), "no");
    EXPECT_EQ(platform::ReadFile(folder.Path() + "target/abs/rooted.txt"), "no");
    EXPECT_EQ(platform::ReadFile(folder.Path() + "target/sub/win.txt"), "win");
    // This is where "../escaped.txt" would land if its ".." were followed.
    EXPECT_FALSE(platform::PathExists(folder.Path() + "escaped.txt"));
    EXPECT_TRUE(platform::PathExists(archive));

    // A name too long for any file system is refused; the other items still unpack.
    WriteZip(archive, {{std::string(4096, 'n'), "long"}, {std::string(5000, 'm'), "longer"},
                       {"after.txt", "after"}});
    EXPECT_FALSE(ExtractArchive(archive, folder.Path() + "long/"));
    EXPECT_EQ(platform::ReadFile(folder.Path() + "long/after.txt"), "after");

    EXPECT_FALSE(ExtractArchive(folder.Path() + "missing.jar", folder.Path() + "x/"));
    folder.Write("broken.jar", "not a zip");
    EXPECT_FALSE(ExtractArchive(folder.Path() + "broken.jar", folder.Path() + "x/"));
}

// A small archive can unpack to far more than it holds: the bytes written are counted
// per item and in all, and unpacking stops at either limit or at a cancel, with the item
// it was writing removed. The check before use counts the same way.
TEST(ZipExtractorTest, UnpackingStopsAtItsLimitsAndOnCancel) {
    TempFolder folder;
    const std::string archive = folder.Path() + "bomb.jar";
    // 2 MiB of zeros packs into about 2 kB.
    WriteZip(archive, {{"a.so", "a"}, {"big.so", std::string(2 << 20, '\0')}, {"z.so", "z"}});
    // Nonzero from the start, so unpacking stops before the first item and the target lists as
    // empty.
    std::atomic<int> cancelled{1};
    struct Case {
        const char* what;
        UnpackLimits limits;
        bool ok;
        std::vector<std::string> unpacked;
    };
    // The item limit is inclusive: big.so holds exactly 2 << 20 = 2097152 bytes and passes an
    // equal limit. In the third case a.so has already used one byte of the total, so big.so would
    // bring it to 2097153 and fails; a.so stays and z.so is not reached.
    const std::vector<Case> cases = {
        {"within the limits", {2 << 20, 3 << 20, nullptr}, true, {"a.so", "big.so", "z.so"}},
        {"an item over its limit", {1 << 20, 3 << 20, nullptr}, false, {"a.so"}},
        {"the whole over its limit", {2 << 20, 2 << 20, nullptr}, false, {"a.so"}},
        {"cancelled", {2 << 20, 3 << 20, &cancelled}, false, {}},
    };
    int round = 0;
    for (const Case& test : cases) {
        // A new target for each case keeps one round's files out of the next round's listing.
        const std::string target = folder.Path() + "out" + std::to_string(++round) + "/";
        EXPECT_EQ(ExtractArchive(archive, target, test.limits), test.ok) << test.what;
        EXPECT_EQ(platform::ListFolder(target), test.unpacked) << test.what;
        EXPECT_EQ(IsReadableArchive(archive, test.limits), test.ok) << test.what;
    }
}

}  // namespace
