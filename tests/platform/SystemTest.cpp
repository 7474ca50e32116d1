/*
 * Checks how OpenWithDesktop passes a path to the desktop's opener and reports the result. The
 * fixture changes PATH for the whole process during each test, and the tests read back what the
 * script recorded. The script ends by testing that its first argument exists, so its exit status
 * is a failure for a missing path.
 */
#include "platform/System.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// Puts a stand-in "xdg-open" first in PATH that writes its arguments, one per line, beside
// itself; the real PATH comes back afterwards.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script = bin_.Write(
            "xdg-open",
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
            "[ -e \"$1\" ]\n");
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        // The value is copied before setenv runs, as changing the environment may invalidate the
        // pointer from getenv.
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        ::setenv("PATH", (bin_.Path() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    // Gives an empty text when the script never ran, so the comparison fails instead of the read.
    std::string Arguments() const { return platform::ReadFile(bin_.Path() + "args").value_or(""); }

    TempFolder bin_;
    std::string savedPath_;
};

TEST_F(DesktopOpenerTest, ThePathIsOneArgumentWhateverItHolds) {
    const TempFolder files;
    const std::string odd = files.Write("a b \"c\" $(touch pwned) ;x.txt", "report");
    EXPECT_TRUE(platform::OpenWithDesktop(odd));
    EXPECT_EQ(Arguments(), odd + "\n");
    // A shell expanding the name would have run touch and left this file behind.
    EXPECT_FALSE(platform::PathExists("pwned"));
}

TEST_F(DesktopOpenerTest, APathLikeAnOptionStaysAPathAndFailuresAreReported) {
    EXPECT_FALSE(platform::OpenWithDesktop("-missing"));
    // The added "./" keeps the leading dash from being read as an option.
    EXPECT_EQ(Arguments(), "./-missing\n");
}

}  // namespace
