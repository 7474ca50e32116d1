#include <gtest/gtest.h>

#include <filesystem>

#include "common/FileHash.h"
#include "launcher/launch/VerifiedFiles.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// A library changed in place, its size and modification time put back afterwards as any
// program can do, is hashed again rather than trusted from the record.
TEST(VerifiedFilesTest, AFileChangedInPlaceWithItsTimeSetBackIsCheckedAgain) {
    const TempFolder game;
    const std::string original = "the library as published";
    const std::string library = game.Write("libraries/lib.jar", original);
    {
        VerifiedFiles verified(game.Path());
        ASSERT_TRUE(verified.Holds(library, TextSha1(original), std::int64_t(original.size())));
        verified.Save();
    }
    const auto recorded = platform::StampOf(library);
    ASSERT_TRUE(recorded.has_value());
    namespace fs = std::filesystem;
    const fs::file_time_type modified = fs::last_write_time(library);
    // The status-change clock of a file system ticks in steps of a few milliseconds: change
    // the file until its status-change time has moved on, as it has for any later change.
    std::optional<platform::FileStamp> tampered;
    do {
        ASSERT_TRUE(platform::WriteFileAtomic(library, "the library, changed!!!!", 0644));
        fs::last_write_time(library, modified);
        tampered = platform::StampOf(library);
        ASSERT_TRUE(tampered.has_value());
    } while (tampered->changedNanoseconds == recorded->changedNanoseconds);
    ASSERT_EQ(tampered->size, recorded->size);
    ASSERT_EQ(tampered->modifiedNanoseconds, recorded->modifiedNanoseconds);

    VerifiedFiles again(game.Path());
    EXPECT_FALSE(again.Holds(library, TextSha1(original), std::int64_t(original.size())));
}

// A record written before status-change times were kept is no reason to trust a file: its
// lines do not read, and each file is hashed once more.
TEST(VerifiedFilesTest, AnOlderRecordIsHashedAgain) {
    const TempFolder game;
    const std::string content = "library";
    const std::string library = game.Write("libraries/lib.jar", content);
    const auto stamp = platform::StampOf(library);
    ASSERT_TRUE(stamp.has_value());
    game.Write(".verified-files", TextSha1("something else") + " " + std::to_string(stamp->size) +
                                      " " + std::to_string(stamp->modifiedNanoseconds) + " " +
                                      library + "\n");
    VerifiedFiles verified(game.Path());
    EXPECT_TRUE(verified.Holds(library, TextSha1(content), std::int64_t(content.size())));
}

}  // namespace
