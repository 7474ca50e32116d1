/*
 * Exercises the instance list kept in VlCfg.ini, where [VlInstance] holds the count and the entry
 * at index i sits in the section numbered i + 1. The constructor reads the file, Remove and Rename
 * write their change themselves, and Add leaves writing to the destructor, which saves when the
 * first constructor argument is true. The fixture writes the file as plain text and reads it back
 * through the profile functions, so the tests can check what is on disk and not just the list in
 * memory.
 */
#include <gtest/gtest.h>

#include "launcher/store/CInstanceList.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

class CInstanceListTest : public ::testing::Test {
protected:
    // The fallback "<missing>" tells an absent key or section from a value that is stored empty.
    std::string Stored(const std::string& section, const std::string& key) const {
        return platform::GetPrivateProfileString(section, key, "<missing>", file_);
    }
    void Store(const std::vector<InstanceInfo>& entries) const {
        std::string text = "[VlInstance]\nInstanceNum=" + std::to_string(entries.size()) + "\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            text += "[VlInstance" + std::to_string(i + 1) + "]\nInstanceName=" + entries[i].Name +
                    "\nInstanceVersion=" + entries[i].Version + "\n";
        }
        folder_.Write("VlCfg.ini", text);
    }

    TempFolder folder_;
    std::string file_ = folder_.Path() + "VlCfg.ini";
};

TEST_F(CInstanceListTest, LoadsWhatTheFileHolds) {
    EXPECT_TRUE(CInstanceList(false, folder_.Path()).Entries().empty());

    folder_.Write("VlCfg.ini",
                  "[VlInstance]\nInstanceNum=3\n[VlInstance1]\nInstanceName=A\nInstanceVersion=1.7.10\n"
                  "[VlInstance3]\nInstanceName=C\nInstanceVersion=1.6.4\n");
    const CInstanceList list(false, folder_.Path());
    ASSERT_EQ(list.Entries().size(), 3u);
    // The count is 3 but section 2 is absent: the gap stays as an entry with empty fields, so C
    // keeps index 2 and still matches its section number.
    EXPECT_EQ(list.Entries()[1].Name, "");
    EXPECT_EQ(list.Entries()[1].Version, "");
    EXPECT_EQ(list.GetVersion("C"), "1.6.4");
    EXPECT_EQ(list.IndexOf("C"), 2);
    EXPECT_EQ(list.IndexOf("c"), -1);
    EXPECT_EQ(list.GetVersion("missing"), "");

    // A hand-edited huge count is bounded by the sections that exist.
    folder_.Write("VlCfg.ini", "[VlInstance]\nInstanceNum=2147483647\n[VlInstance1]\nInstanceName=A\n"
                               "[vlinstance2]\nInstanceName=B\n[VlInstance02]\n[VlInstanceX]\n");
    // Section names match regardless of case, so [vlinstance2] counts, while "02" and "X" do not
    // number an entry.
    EXPECT_EQ(CInstanceList(false, folder_.Path()).Entries().size(), 2u);
    // ... and so is a single section numbered far beyond the others.
    folder_.Write("VlCfg.ini",
                  "[VlInstance]\nInstanceNum=2147483647\n[VlInstance1]\nInstanceName=A\n"
                  "[VlInstance2000000000]\nInstanceName=Z\n");
    EXPECT_EQ(CInstanceList(false, folder_.Path()).Entries().size(), 3u);

    // Zero, negative and non-numeric counts give an empty list.
    for (const char* count : {"0", "-2", "many"}) {
        folder_.Write("VlCfg.ini", std::string("[VlInstance]\nInstanceNum=") + count + "\n");
        EXPECT_TRUE(CInstanceList(false, folder_.Path()).Entries().empty()) << count;
    }
}

TEST_F(CInstanceListTest, RemovingRenumbersAndDeletesTheLastSection) {
    Store({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    {
        CInstanceList list(false, folder_.Path());
        // C moves from section 3 to section 2, version included, and section 3 is dropped;
        // otherwise a stale copy of C would stay in the file.
        EXPECT_TRUE(list.Remove("B"));
        EXPECT_FALSE(list.Remove("B"));
    }
    EXPECT_EQ(Stored("VlInstance", "InstanceNum"), "2");
    EXPECT_EQ(Stored("VlInstance1", "InstanceName"), "A");
    EXPECT_EQ(Stored("VlInstance2", "InstanceName"), "C");
    EXPECT_EQ(Stored("VlInstance2", "InstanceVersion"), "3");
    EXPECT_EQ(Stored("VlInstance3", "InstanceName"), "<missing>");

    Store({{"Only", "1"}});
    EXPECT_TRUE(CInstanceList(false, folder_.Path()).Remove("Only"));
    EXPECT_EQ(Stored("VlInstance", "InstanceNum"), "0");
    EXPECT_EQ(Stored("VlInstance1", "InstanceName"), "<missing>");
}

TEST_F(CInstanceListTest, DuplicateNamesActOnTheFirst) {
    Store({{"X", "first"}, {"X", "second"}});
    CInstanceList list(false, folder_.Path());
    EXPECT_EQ(list.GetVersion("X"), "first");
    // The first X becomes Y, so the X that Remove finds next is the second entry, and the survivor
    // is the one with version "first".
    EXPECT_TRUE(list.Rename("X", "Y"));
    EXPECT_EQ(Stored("VlInstance1", "InstanceName"), "Y");
    EXPECT_EQ(Stored("VlInstance2", "InstanceName"), "X");
    EXPECT_TRUE(list.Remove("X"));
    EXPECT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].Version, "first");
}

TEST_F(CInstanceListTest, SavesOnCloseOnlyWhenAsked) {
    {
        // The inner scope destroys the list before the file is checked, because the save on close
        // happens in the destructor.
        CInstanceList list(false, folder_.Path());
        list.Add({"A", "1.7.10"});
    }
    EXPECT_FALSE(platform::PathExists(file_));
    {
        CInstanceList list(true, folder_.Path());
        list.Add({"A", "1.7.10"});
    }
    EXPECT_EQ(Stored("VlInstance", "InstanceNum"), "1");
    EXPECT_EQ(Stored("VlInstance1", "InstanceVersion"), "1.7.10");

    // A rename that matches nothing still saves.
    platform::DeletePrivateProfileSection("VlInstance", file_);
    // With the section just deleted, a count of 0 can only come from a new save, which Rename
    // makes even though it returns false.
    EXPECT_FALSE(CInstanceList(false, folder_.Path()).Rename("nobody", "x"));
    EXPECT_EQ(Stored("VlInstance", "InstanceNum"), "0");
}

}  // namespace
