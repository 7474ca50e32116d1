/*
 * Checks that the log lands under the program folder even when the process runs from another
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "common/DiagnosticLog.h"
#include "common/ProgramFolder.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(DiagnosticLogTest, WritesBelowTheProgramFolderWhateverTheCurrentFolder) {
    TempFolder elsewhere;
    char* current = ::getcwd(nullptr, 0);
    ASSERT_NE(current, nullptr);
    const std::string before(current);
    std::free(current);
    ASSERT_EQ(::chdir(elsewhere.Path().c_str()), 0);

    DiagnosticLog::Instance().Write(DiagnosticLog::kError, "entry %d", 42);

    // The old folder comes back before the checks, since the whole process shares the current
    // folder and a failed ASSERT leaves the test at once.
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_FALSE(platform::PathExists(elsewhere.Path() + "log"));
    const auto text = platform::ReadFile(GetProgramFolder() + "log/log.log");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[2] entry 42\n"), std::string::npos);
}

}  // namespace
