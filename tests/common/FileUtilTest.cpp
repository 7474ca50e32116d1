/*
 * Checks the path helpers: splitting a path into folder and file, creating folders, measuring
 * files and locating the program folder. The splitting test works on strings alone, while the
 * folder and length tests build real entries inside a TempFolder. The last test depends on the
 * name of the test executable itself.
 */
#include <gtest/gtest.h>

#include "common/FileUtil.h"
#include "common/ProgramFolder.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(FileUtilTest, SplitsPathsAndRefusesOverlongParts) {
    struct Case {
        std::string path;
        bool accepted;
        std::string folder;
        std::string file;
    };
    // The limit applies to the whole name with its extension: 251 + 4 characters make 255 and
    // pass, 255 + 4 make 259 and are refused.
    const std::string long251(251, 'n');
    const std::string long255(255, 'n');
    const std::string long256(256, 'n');
    // Twenty parts of 201 characters after "/g" make 4022. With "/a.txt" that is 4028 and passes;
    // doubled it is 8050 and is refused, although no single name is too long.
    std::string deep = "/g";
    for (int i = 0; i < 20; ++i) {
        deep += "/" + std::string(200, 'd');
    }
    const std::vector<Case> cases = {
        {"/g/.minecraft/versions/1.7.10/1.7.10.json", true, "/g/.minecraft/versions/1.7.10/",
         "1.7.10.json"},
        {"C:\\G\\.minecraft\\x", true, "C:\\G\\.minecraft\\", "x"},
        {"/g/folder/", true, "/g/folder/", ""},
        {"name.txt", true, "", "name.txt"},
        {"/g/" + long251 + ".txt", true, "/g/", long251 + ".txt"},
        {"/g/" + long255 + ".txt", false, "", ""},
        {"/g/a." + long256, false, "", ""},
        {"/" + std::string(300, 'd') + "/a.txt", false, "", ""},
        // long paths are fine as long as each name fits
        {"/" + long255 + "/" + long255 + "/a.txt", true, "/" + long255 + "/" + long255 + "/",
         "a.txt"},
        {deep + "/a.txt", true, deep + "/", "a.txt"},
        {deep + deep + "/a.txt", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto parts = SplitPath(c.path);
        ASSERT_EQ(parts.has_value(), c.accepted) << c.path;
        // A refused path has no parts to compare, so the empty strings in those cases are only
        // placeholders.
        if (parts) {
            EXPECT_EQ(parts->folder, c.folder);
            EXPECT_EQ(parts->file, c.file);
        }
    }
}

TEST(FileUtilTest, MakeDirectoriesCreatesTheFolderPartOnly) {
    TempFolder temp;
    // Both kinds of slash separate folders here, and what follows the last one is taken as a file
    // name and not created.
    EXPECT_TRUE(MakeDirectories(temp.Path() + "a\\b/c/file.json"));
    EXPECT_TRUE(platform::IsFolder(temp.Path() + "a/b/c"));
    EXPECT_FALSE(FileExists(temp.Path() + "a/b/c/file.json"));

    // ".." is resolved first: the folder it steps out of is not created on the way.
    EXPECT_TRUE(MakeDirectories(temp.Path() + "game/.minecraft/../Instance/x/"));
    EXPECT_TRUE(platform::IsFolder(temp.Path() + "game/Instance/x"));
    EXPECT_FALSE(FileExists(temp.Path() + "game/.minecraft"));

    // An ordinary file in the middle of the path cannot become a folder, so the call must report
    // failure.
    temp.Write("blocker", "a file where a folder should be");
    EXPECT_FALSE(MakeDirectories(temp.Path() + "blocker/inner/"));
}

TEST(FileUtilTest, FileLengthAndExistence) {
    TempFolder temp;
    const std::string file = temp.Write("f.bin", std::string(1234, 'x'));
    EXPECT_EQ(FileLength(file), 1234u);
    // A missing file has length 0, the same as an empty one; only FileExists tells them apart.
    EXPECT_EQ(FileLength(temp.Path() + "missing"), 0u);
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(temp.Path()));
    EXPECT_FALSE(FileExists(temp.Path() + "missing"));
    EXPECT_FALSE(FileExists(""));
}

TEST(FileUtilTest, ProgramFolderIsTheFolderOfThisExecutable) {
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Ties the test to its build target: renaming the executable breaks this line.
    EXPECT_TRUE(FileExists(folder + "common_tests"));
    EXPECT_EQ(SettingsFilePath(), folder + "VlCfg.ini");
}

}  // namespace
