/*
 * Tests adding, renaming and deleting instances, where a change touches two places: an entry in
 * the registry, VlCfg.ini, and a folder under "Instance/". The two have to stay in step, so a
 * refused or failed call leaves both as they were, and a folder that another entry shares or lies
 * in is not taken away from it. The tests build a state with AddInstance or raw file text, make
 * the change, then look at the reloaded entries and at the disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// The program folder holds the settings; the default game folder is ".minecraft/" in it,
// so instance folders lie in "Instance/" beside it.
class InstanceFoldersTest : public ::testing::Test {
protected:
    // The program folder sits one level below the temporary root, so a name that climbs out of it
    // lands in root_, where the tests can see the effect.
    void SetUp() override { platform::CreateFolder(program_); }

    // Reads the registry from disk on each call, so the result shows what was really stored.
    std::vector<InstanceInfo> Entries() const {
        return CInstanceList(false, program_).Entries();
    }
    bool Exists(const std::string& relative) const {
        return platform::PathExists(program_ + relative);
    }

    TempFolder root_;
    std::string program_ = root_.Path() + "program/";
};

TEST_F(InstanceFoldersTest, AddCreatesTheFolderBesideTheGameFolder) {
    EXPECT_TRUE(AddInstance("Survival", "1.7.10", program_));
    EXPECT_TRUE(platform::IsFolder(program_ + "Instance/Survival"));
    // The game folder only determines where "Instance/" lies; adding an instance does not create
    // it.
    EXPECT_FALSE(Exists(".minecraft"));
    EXPECT_TRUE(AddInstance("packs/Modded", "1.6.4", program_));
    EXPECT_TRUE(platform::IsFolder(program_ + "Instance/packs/Modded"));
    // Names compare with case, so "survival" becomes a third entry, while the exact "Survival"
    // below is refused and the first entry keeps version 1.7.10.
    EXPECT_TRUE(AddInstance("survival", "1.8", program_));

    EXPECT_FALSE(AddInstance("Survival", "1.8", program_));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "Survival");
    EXPECT_EQ(entries[0].Version, "1.7.10");
}

TEST_F(InstanceFoldersTest, RenameMovesFolderAndEntry) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    ASSERT_TRUE(AddInstance("B", "1.6.4", program_));
    root_.Write("program/Instance/A/options.txt", "kept");

    // The unchanged name is refused just like a name already in use, and A must come through both
    // refusals for the rename to C to work.
    EXPECT_FALSE(RenameInstance("A", "A", program_));
    EXPECT_FALSE(RenameInstance("A", "B", program_));
    EXPECT_TRUE(RenameInstance("A", "C", program_));
    EXPECT_TRUE(Exists("Instance/C/options.txt"));
    EXPECT_FALSE(Exists("Instance/A"));
    EXPECT_EQ(Entries()[0].Name, "C");

    // A missing folder makes the rename fail and leaves the registry alone.
    platform::RemoveAll(program_ + "Instance/B");
    EXPECT_FALSE(RenameInstance("B", "D", program_));
    EXPECT_EQ(Entries()[1].Name, "B");
}

TEST_F(InstanceFoldersTest, DeleteRemovesEntryAndFolder) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    root_.Write("program/Instance/A/saves/world/level.dat", "x");
    EXPECT_TRUE(DeleteInstance("A", program_));
    EXPECT_FALSE(Exists("Instance/A"));
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(DeleteInstance("A", program_));
}

TEST_F(InstanceFoldersTest, NamesReachingOutsideTheInstanceFolderAreRefused) {
    // Climbing, absolute and drive paths are refused with either kind of slash, as are names that
    // mean the instance folder itself, such as "." and "". The last two strings are built with an
    // explicit length because they contain a NUL, at which a plain literal would end.
    const std::vector<std::string> unsafe = {
        "..", "../program", "a/../../x", "/tmp/x", "\\x", "C:\\x", "a\\..\\..\\x", ".", "./", "",
        // names the registry would read back as another name
        " A", "A ", "\tA", "\"A\"", "'A'", "a\nb", "a\rb", std::string(260, 'n'),
        std::string("\0", 1), std::string("a\0b", 3),
    };
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    // AddInstance and RenameInstance must refuse these names themselves, without relying on the
    // caller to have asked IsSafeInstanceName first.
    for (const std::string& name : unsafe) {
        EXPECT_FALSE(IsSafeInstanceName(name)) << name;
        EXPECT_FALSE(AddInstance(name, "1.7.10", program_)) << name;
        EXPECT_FALSE(RenameInstance("A", name, program_)) << name;
    }
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(Exists("Instance/A"));
    // These stay inside the folder and read back unchanged: "..x" is an ordinary name, quotes
    // matter only when they enclose the whole name, and 259 characters is the longest length
    // accepted.
    for (const std::string& name : std::vector<std::string>{"a/b", "a\\b", "a/./b", "..x", "名字 with space",
                                                            "\"a", "a 'b'", std::string(259, 'n')}) {
        EXPECT_TRUE(IsSafeInstanceName(name)) << name;
    }
}

TEST_F(InstanceFoldersTest, AHandEditedUnsafeNameIsUnregisteredButNothingOutsideIsDeleted) {
    root_.Write("precious/save.dat", "do not delete");
    root_.Write("program/Instance/keep/options.txt", "keep");
    const std::string cutByNul("\0x", 2);  // the system would see "Instance/" itself
    // Written as raw text because AddInstance refuses such names. Seen from program/Instance/,
    // "../../precious" is the precious folder in the temporary root.
    root_.Write("program/VlCfg.ini",
                "[VlInstance]\nInstanceNum=4\n[VlInstance1]\nInstanceName=../../precious\n"
                "[VlInstance2]\nInstanceName=\n[VlInstance3]\nInstanceName=keep\n"
                "[VlInstance4]\nInstanceName=" + cutByNul + "\n");
    // True means that the entry was removed, even though no folder was. An empty name would
    // otherwise stand for "Instance/" itself and take the keep folder with it.
    EXPECT_TRUE(DeleteInstance("../../precious", program_));
    EXPECT_TRUE(DeleteInstance("", program_));
    EXPECT_TRUE(DeleteInstance(cutByNul, program_));
    EXPECT_TRUE(platform::PathExists(root_.Path() + "precious/save.dat"));
    EXPECT_TRUE(Exists("Instance/keep/options.txt"));
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].Name, "keep");
}

TEST_F(InstanceFoldersTest, AnUnwritableRegistryChangesNeitherFolderNorEntry) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    root_.Write("program/Instance/A/options.txt", "kept");
    // The registry can still be read, so the calls below find their entries and fail when they
    // have to write.
    ASSERT_EQ(::chmod((program_ + "VlCfg.ini").c_str(), 0444), 0);

    EXPECT_FALSE(RenameInstance("A", "B", program_));
    EXPECT_TRUE(Exists("Instance/A/options.txt"));
    EXPECT_FALSE(Exists("Instance/B"));
    EXPECT_FALSE(AddInstance("C", "1.6.4", program_));
    EXPECT_FALSE(Exists("Instance/C"));
    // A deleted folder cannot be brought back, so the registry has to accept the change before any
    // file is removed.
    EXPECT_FALSE(DeleteInstance("A", program_));
    EXPECT_TRUE(Exists("Instance/A/options.txt"));

    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].Name, "A");
    EXPECT_EQ(Entries()[0].Version, "1.7.10");
}

TEST_F(InstanceFoldersTest, RenamingAnUnregisteredNameLeavesItsFolderInPlace) {
    root_.Write("program/Instance/stray/options.txt", "kept");
    // A folder exists but no entry names it, so there is nothing to rename and the folder must not
    // move.
    EXPECT_FALSE(RenameInstance("stray", "B", program_));
    EXPECT_TRUE(Exists("Instance/stray/options.txt"));
    EXPECT_FALSE(Exists("Instance/B"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(InstanceFoldersTest, RenameLeavesTheFoldersOfOtherInstancesInPlace) {
    // The folder of packs contains that of packs/Modded, while "a/b" and "a/./b" are two entries
    // for one folder. Moving either would leave another entry without its folder, so the rename is
    // refused.
    for (const char* name : {"packs", "packs/Modded", "a/b", "a/./b", "solo"}) {
        ASSERT_TRUE(AddInstance(name, "1.7.10", program_)) << name;
    }
    root_.Write("program/Instance/packs/Modded/saves/w/level.dat", "kept");
    for (const char* name : {"packs", "a/b"}) {
        EXPECT_FALSE(RenameInstance(name, "renamed", program_)) << name;
    }
    EXPECT_TRUE(Exists("Instance/packs/Modded/saves/w/level.dat"));
    EXPECT_TRUE(Exists("Instance/a/b"));
    EXPECT_FALSE(Exists("Instance/renamed"));
    // A nested instance itself may move, and so may one that holds no other.
    EXPECT_TRUE(RenameInstance("packs/Modded", "Modded", program_));
    EXPECT_TRUE(Exists("Instance/Modded/saves/w/level.dat"));
    EXPECT_TRUE(RenameInstance("solo", "duo", program_));
}

TEST_F(InstanceFoldersTest, DeleteKeepsTheFoldersOfOtherInstances) {
    for (const char* name : {"packs", "packs/Modded", "a/b", "a/./b"}) {
        ASSERT_TRUE(AddInstance(name, "1.7.10", program_)) << name;
    }
    // These files belong to packs itself and must go while the nested Modded stays, so the folder
    // is emptied around it instead of being removed whole.
    root_.Write("program/Instance/packs/options.txt", "x");
    root_.Write("program/Instance/packs/saves/w/level.dat", "x");
    root_.Write("program/Instance/packs/Modded/saves/w/level.dat", "kept");
    root_.Write("program/Instance/a/b/options.txt", "kept");

    EXPECT_TRUE(DeleteInstance("packs", program_));
    EXPECT_FALSE(Exists("Instance/packs/options.txt"));
    EXPECT_FALSE(Exists("Instance/packs/saves"));
    EXPECT_TRUE(Exists("Instance/packs/Modded/saves/w/level.dat"));

    // Two names that share one folder: it goes with the last of them.
    EXPECT_TRUE(DeleteInstance("a/b", program_));
    EXPECT_TRUE(Exists("Instance/a/b/options.txt"));
    EXPECT_TRUE(DeleteInstance("a/./b", program_));
    EXPECT_FALSE(Exists("Instance/a/b"));

    EXPECT_TRUE(DeleteInstance("packs/Modded", program_));
    EXPECT_FALSE(Exists("Instance/packs/Modded"));
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
