/*
 * Checks reading and writing of INI files in the manner of the Windows profile functions. Most
 * tests put exact bytes into one file in a temporary folder, call the functions on it, and compare
 * the value read or the whole content left behind. The later tests turn to what protects the file:
 * refused writes, links, leftovers of a dead writer, groups of changes that apply all or none, and
 * processes or threads that write at the same time.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// A string literal with its embedded NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the closing NUL of the literal, hence N - 1. Passing the length keeps the bytes
    // after an embedded NUL, where a plain C string conversion would stop.
    return std::string(literal, N - 1);
}

class ProfileTest : public ::testing::Test {
protected:
    std::string Read(const std::string& section, const std::string& key) {
        // The marker default tells a missing key from one that is present with an empty value.
        return GetPrivateProfileString(section, key, "<default>", file_);
    }
    std::string Content() { return platform::ReadFile(file_).value_or("<missing>"); }

    TempFolder folder_;
    // Members are initialised in the order they are declared, so folder_ has to stay above this
    // line. The file itself is not created here; a test that wants one writes it.
    std::string file_ = folder_.Path() + "VlCfg.ini";
};

struct ReadCase {
    const char* what;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

TEST_F(ProfileTest, ReadsLikeTheWindowsProfileFunctions) {
    // The first section of a name is the only one searched: a key that stands just in a later
    // duplicate counts as missing. Of the quotes around a value one matching pair is removed, so
    // ""x"" leaves "x" with its inner pair, and a lone or unmatched quote stays.
    const std::vector<ReadCase> cases = {
        {"plain", "[VlCfg]\nUserName=abc\n", "VlCfg", "UserName", "abc"},
        {"names ignore case", "[vlcfg]\nusername=abc\n", "VLCFG", "USERNAME", "abc"},
        {"blanks around", "  [ VlCfg ]  \n  Key  =  a b  \n", "VlCfg", "Key", "a b"},
        {"missing key", "[VlCfg]\nOther=1\n", "VlCfg", "Key", "<default>"},
        {"missing section", "[Other]\nKey=1\n", "VlCfg", "Key", "<default>"},
        {"empty value", "[VlCfg]\nKey=\n", "VlCfg", "Key", ""},
        {"first duplicate section", "[S]\nK=1\n[s]\nK=2\nJ=3\n", "S", "K", "1"},
        {"key only in later duplicate", "[S]\nK=1\n[s]\nJ=3\n", "S", "J", "<default>"},
        {"first duplicate key", "[S]\nK=1\nk=2\n", "S", "K", "1"},
        {"CRLF", "[S]\r\nK=v\r\nJ=w\r\n", "S", "J", "w"},
        {"no final newline", "[S]\nK=v", "S", "K", "v"},
        {"line without equals", "[S]\ngarbage\nK=v\n", "S", "K", "v"},
        {"value holds equals", "[S]\nK=a=b==\n", "S", "K", "a=b=="},
        {"NUL bytes", Bytes("[S]\nA=x\0y\nK=v\n"), "S", "K", "v"},
        {"key before any section", "K=0\n[S]\nK=v\n", "S", "K", "v"},
        {"binary junk", "\x89PNG\r\n\x1a\n\xff\xfe[\x01=\x02\n", "S", "K", "<default>"},
        {"long line", "[S]\nX=" + std::string((1 << 20) - 64, 'x') + "\nK=v\n", "S", "K", "v"},
        {"double quotes", "[S]\nK=\"/usr/lib/jvm/x/bin/java\"\n", "S", "K", "/usr/lib/jvm/x/bin/java"},
        {"single quotes", "[S]\nK = 'a b' \n", "S", "K", "a b"},
        {"one pair only", "[S]\nK=\"\"x\"\"\n", "S", "K", "\"x\""},
        {"quotes that do not match", "[S]\nK=\"x'\n", "S", "K", "\"x'"},
        {"a lone quote", "[S]\nK=\"\n", "S", "K", "\""},
        {"empty quotes", "[S]\nK=''\n", "S", "K", ""},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
    };
    for (const auto& c : cases) {
        folder_.Write("VlCfg.ini", c.content);
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.what;
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultAndStaysMissing) {
    EXPECT_EQ(Read("VlCfg", "UserName"), "<default>");
    EXPECT_EQ(GetPrivateProfileInt("VlInstance", "InstanceNum", 7, file_), 7);
    EXPECT_FALSE(platform::PathExists(file_));
}

TEST_F(ProfileTest, AFolderInPlaceOfTheFileReadsAsMissingAndRefusesWrites) {
    // The folder takes the very name of the settings file, so opening that path can succeed
    // without there being a file to read.
    ASSERT_TRUE(platform::CreateFolder(file_));
    EXPECT_EQ(Read("VlCfg", "UserName"), "<default>");
    EXPECT_EQ(GetPrivateProfileInt("VlInstance", "InstanceNum", 7, file_), 7);
    EXPECT_FALSE(WritePrivateProfileString("VlCfg", "UserName", "a", file_));
    EXPECT_FALSE(platform::DeletePrivateProfileSection("VlCfg", file_));
    EXPECT_TRUE(platform::IsFolder(file_));

    // A pipe is no file either, and reading it must not wait for a writer.
    const std::string pipe = folder_.Path() + "pipe.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(GetPrivateProfileString("VlCfg", "UserName", "<default>", pipe), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("VlCfg", "UserName", "a", pipe));
}

// A hand-edited file of many MB is none the programs wrote: it reads as missing at once, and
// no write replaces it (the player may still want what is in it).
TEST_F(ProfileTest, AFileBeyondTheSizeLimitIsNeitherReadNorWritten) {
    const std::string tooLarge =
        "[VlCfg]\nUserName=abc\n" + std::string(platform::kProfileSizeLimit, '#') + "\n";
    folder_.Write("VlCfg.ini", tooLarge);
    EXPECT_TRUE(platform::IsProfileTooLarge(file_));
    EXPECT_EQ(Read("VlCfg", "UserName"), "<default>");
    // The reader object has to keep to the same limit as the single call above.
    EXPECT_EQ(platform::ProfileReader(file_).GetString("VlCfg", "UserName", "<default>"),
              "<default>");
    EXPECT_FALSE(WritePrivateProfileString("VlCfg", "UserName", "new", file_));
    EXPECT_FALSE(platform::WritePrivateProfileChanges(
        {platform::ProfileChange::DeleteSection("VlCfg")}, file_));
    // A refused write leaves every byte in place, for a single key as for a group of changes.
    EXPECT_EQ(Content(), tooLarge);

    // Right at the limit it is still read.
    folder_.Write("VlCfg.ini", "[VlCfg]\nUserName=abc\n" +
                                   std::string(platform::kProfileSizeLimit - 22, '#') + "\n");
    // The two text lines take 8 and 13 bytes, the filler the limit less 22, and the last line end
    // one: 21 + 1 - 22 leaves exactly the limit.
    EXPECT_FALSE(platform::IsProfileTooLarge(file_));
    EXPECT_EQ(Read("VlCfg", "UserName"), "abc");
}

TEST_F(ProfileTest, ValuesAreCutAt259Utf16Units) {
    // One character of three UTF-8 bytes but a single UTF-16 unit, which shows that the cut counts
    // units: 259 of them are 777 bytes.
    const std::string han = "\xE4\xB8\xAD";
    std::string longHan;
    for (int i = 0; i < 300; ++i) {
        longHan += han;
    }
    folder_.Write("VlCfg.ini", "[S]\nA=" + std::string(300, 'a') + "\nH=" + longHan +
                                   "\nE=" + std::string(258, 'e') + "\xF0\x9F\x98\x80\n");
    EXPECT_EQ(Read("S", "A"), std::string(259, 'a'));
    EXPECT_EQ(Read("S", "H").size(), 259u * 3);
    EXPECT_EQ(Read("S", "E"), std::string(258, 'e'));  // the emoji would need units 259 and 260
    // With the limit lifted, the same value comes back at its full 300 characters.
    EXPECT_EQ(GetPrivateProfileString("S", "A", "", file_, platform::kProfileNoLimit).size(), 300u);
}

TEST_F(ProfileTest, ReadsIntegersLikeGetPrivateProfileInt) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12. A key that is
    // present without a number gives 0, not the default 7 passed below, and a number too large
    // stops at the highest int.
    const std::vector<std::pair<std::string, int>> cases = {
        {"3", 3}, {" 42 ", 42}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"-5", -5}, {"+8", 8}, {"99999999999", INT32_MAX}, {"\"2\"", 2}, {"'-3'", -3},
    };
    for (const auto& [value, expected] : cases) {
        folder_.Write("VlCfg.ini", "[VlInstance]\nInstanceNum=" + value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("VlInstance", "InstanceNum", 7, file_), expected) << value;
    }
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    folder_.Write("VlCfg.ini", "; note\r\n[VlCfg]\r\nUserName=old\r\nweird line\r\n\r\n[Other]\r\nX=1");
    ASSERT_TRUE(WritePrivateProfileString("vlcfg", "username", "new", file_));
    ASSERT_TRUE(WritePrivateProfileString("VlCfg", "IsShowCmd", "true", file_));
    ASSERT_TRUE(WritePrivateProfileString("Third", "K", "v", file_));
    // The replaced line takes the key as the caller spelled it, while the section header keeps its
    // own spelling. A new key goes below the last filled line of its section, ahead of the blank
    // line that separates the next one. Added lines follow the file's CRLF, and X=1 first gets the
    // line end it lacked, or [Third] would run on behind it.
    EXPECT_EQ(Content(),
              "; note\r\n[VlCfg]\r\nusername=new\r\nweird line\r\nIsShowCmd=true\r\n\r\n"
              "[Other]\r\nX=1\r\n[Third]\r\nK=v\r\n");
}

TEST_F(ProfileTest, WriteCreatesTheFileAndKeepsLinesOfAJunkFile) {
    ASSERT_TRUE(WritePrivateProfileString("VlCfg", "UserName", "a", file_));
    EXPECT_EQ(Content(), "[VlCfg]\nUserName=a\n");

    const std::string junk = Bytes("\x01\x02\0junk\nno equals here\n[S]\nK=1\nK=2");
    folder_.Write("VlCfg.ini", junk);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "3", file_));
    // Only the first K changes, the one a read would find; the duplicate below it stays. The junk
    // line keeps its NUL byte.
    EXPECT_EQ(Content(), Bytes("\x01\x02\0junk\nno equals here\n[S]\nK=3\nK=2\n"));
}

TEST_F(ProfileTest, WriteKeepsTheByteOrderMarkAndItsSection) {
    // Were the mark taken as part of the header, the section would not be found and a second
    // [VlCfg] would be added at the end.
    folder_.Write("VlCfg.ini", "\xEF\xBB\xBF[VlCfg]\r\nUserName=a\r\n");
    ASSERT_TRUE(WritePrivateProfileString("VlCfg", "IsShowCmd", "true", file_));
    EXPECT_EQ(Content(), "\xEF\xBB\xBF[VlCfg]\r\nUserName=a\r\nIsShowCmd=true\r\n");
}

TEST_F(ProfileTest, WriteHonoursReadOnlyFilesAndLinks) {
    folder_.Write("VlCfg.ini", "[S]\nK=1\n");
    // Renaming a new copy over a file needs only the folder's permission, so the file's own mode
    // has to be respected for this write to fail.
    ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", file_));
    EXPECT_EQ(Content(), "[S]\nK=1\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);

    // A link is written through, also a relative one and one that points at a link.
    const std::string real = folder_.Write("real/settings.ini", "[S]\nK=1\n");
    ASSERT_EQ(::symlink("real/settings.ini", (folder_.Path() + "middle.ini").c_str()), 0);
    const std::string link = folder_.Path() + "link.ini";
    ASSERT_EQ(::symlink((folder_.Path() + "middle.ini").c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", link));
    EXPECT_EQ(platform::ReadFile(real), "[S]\nK=2\n");
    struct stat info {};
    // lstat looks at the link itself: it must still be a link, not a regular file put in its
    // place.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", link), "2");

    // A link that leads out of its folder, directly, through a link on the way or through
    // a linked folder, is refused: the file it names stays as it was, and no lock file
    // appears beside it.
    TempFolder elsewhere;
    const std::string outside = elsewhere.Write("system.conf", "[S]\nK=1\n");
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (folder_.Path() + "linked").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (folder_.Path() + "hop.ini").c_str()), 0);
    // The last two look harmless at the first step. "hop.ini" lies in the same folder but is a
    // link leading out, and "linked/system.conf" reads like a path below the folder although
    // "linked" is itself a link.
    const std::vector<std::pair<std::string, std::string>> links = {
        {"out.ini", outside},
        {"via-hop.ini", folder_.Path() + "hop.ini"},
        {"via-folder.ini", "linked/system.conf"}};
    for (const auto& [name, to] : links) {
        ASSERT_EQ(::symlink(to.c_str(), (folder_.Path() + name).c_str()), 0) << name;
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", folder_.Path() + name)) << name;
        EXPECT_EQ(platform::ReadFile(outside), "[S]\nK=1\n") << name;
        EXPECT_EQ(platform::ListFolder(elsewhere.Path()), std::vector<std::string>{"system.conf"})
            << name;
    }
}

TEST_F(ProfileTest, WriteRemovesTemporaryCopiesADeadWriterLeft) {
    folder_.Write("VlCfg.ini", "[S]\nK=1\n");
    folder_.Write("VlCfg.ini.vltmp.a1B2c3", "[S]\nK=half");
    folder_.Write("VlCfg.ini.backup", "the user's own copy");
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", file_));
    // Just the copy with the temporary name is gone. The user's backup stays although it also
    // begins with the file's name, and the lock file remains after the write.
    EXPECT_EQ(platform::ListFolder(folder_.Path()),
              (std::vector<std::string>{"VlCfg.ini", "VlCfg.ini.backup", "VlCfg.ini.lock"}));
}

TEST_F(ProfileTest, AValueCannotAddLinesToTheFile) {
    ASSERT_TRUE(WritePrivateProfileString("VlCfg", "LaunchParameters", "x\n[AuthCfg]\r\nAccessToken=y",
                                          file_));
    EXPECT_EQ(Read("AuthCfg", "AccessToken"), "<default>");
    // Each CR and each LF becomes one blank, hence one blank after x and two after the bracket.
    // Kept as they were, they would have begun a real [AuthCfg] section.
    EXPECT_EQ(Read("VlCfg", "LaunchParameters"), "x [AuthCfg]  AccessToken=y");
}

TEST_F(ProfileTest, DeletesAWholeSection) {
    folder_.Write("VlCfg.ini", "[VlInstance1]\nInstanceName=a\n[VlInstance2]\nInstanceName=b\n");
    ASSERT_TRUE(platform::DeletePrivateProfileSection("vlinstance1", file_));
    EXPECT_EQ(Content(), "[VlInstance2]\nInstanceName=b\n");
    // Deleting a section that does not exist counts as success and changes nothing.
    ASSERT_TRUE(platform::DeletePrivateProfileSection("Missing", file_));
    EXPECT_EQ(Content(), "[VlInstance2]\nInstanceName=b\n");
}

// A list rewritten section by section: the file holds every change or, when the write is
// refused, still the old list.
TEST_F(ProfileTest, ChangesAreWrittenInOrderAllOrNone) {
    using platform::ProfileChange;
    folder_.Write("VlCfg.ini", "[Account1]\nKind=offline\nOld=x\n[Account2]\nKind=msa\n");
    // The order matters: deleting Account1 first and then setting Kind leaves a section with that
    // key alone, without Old. The other way round the new value would be deleted too.
    const std::vector<ProfileChange> changes = {
        ProfileChange::DeleteSection("Account1"), ProfileChange::Set("Account1", "Kind", "msa"),
        ProfileChange::DeleteSection("Account2"), ProfileChange::Set("Accounts", "Count", "1")};
    ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
    EXPECT_FALSE(platform::WritePrivateProfileChanges(changes, file_));
    EXPECT_EQ(Content(), "[Account1]\nKind=offline\nOld=x\n[Account2]\nKind=msa\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    ASSERT_TRUE(platform::WritePrivateProfileChanges(changes, file_));
    EXPECT_EQ(Content(), "[Account1]\nKind=msa\n[Accounts]\nCount=1\n");
}

// The launcher, a second launcher, the updater and the mod tool write one file.
TEST_F(ProfileTest, TwoProcessesWritingAtOnceLoseNoKey) {
    constexpr int kKeys = 300;
    const auto writeKeys = [this](const std::string& section) {
        bool ok = true;
        for (int i = 0; i < kKeys; ++i) {
            // The write stands left of the &&, so the remaining keys are still written after one
            // has failed.
            ok = WritePrivateProfileString(section, "Key" + std::to_string(i), std::to_string(i),
                                           file_) && ok;
        }
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child leaves through _exit, which skips the fixture's destructors and the rest of the
    // test run; both belong to the parent.
    if (child == 0) {
        ::_exit(writeKeys("Child") ? 0 : 1);
    }
    EXPECT_TRUE(writeKeys("Parent"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Created only after the child has been collected, so it reads a file that both writers have
    // finished with.
    const platform::ProfileReader reader(file_);
    int lost = 0;
    for (const char* section : {"Child", "Parent"}) {
        for (int i = 0; i < kKeys; ++i) {
            // A comparison counts as 1 when the value is missing or wrong, so the sum is the
            // number of lost keys.
            lost += reader.GetString(section, "Key" + std::to_string(i), "") != std::to_string(i);
        }
    }
    EXPECT_EQ(lost, 0);
}

TEST_F(ProfileTest, TwoThreadsWritingDifferentSectionsLoseNoKey) {
    constexpr int kWrites = 1000;
    const auto writer = [this](const std::string& section) {
        for (int i = 0; i < kWrites; ++i) {
            WritePrivateProfileString(section, "Key" + std::to_string(i % 50), std::to_string(i),
                                      file_);
        }
    };
    // Both threads belong to one process, so a lock held in the name of the process would not keep
    // them apart.
    std::thread first(writer, "First");
    std::thread second(writer, "Second");
    first.join();
    second.join();
    for (const char* section : {"First", "Second"}) {
        for (int k = 0; k < 50; ++k) {
            // Each of the 50 keys is written 20 times, the last time in the final 50 rounds. Key7
            // is last written at i = 957, since 957 % 50 is 7, and 1000 - 50 + 7 gives the same
            // 957.
            EXPECT_EQ(Read(section, "Key" + std::to_string(k)), std::to_string(kWrites - 50 + k))
                << section << k;
        }
    }
}

}  // namespace
