#include <gtest/gtest.h>

#include "launcher/app/LauncherArguments.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "tests/support/TempFolder.h"

namespace {

// The installed program's "--help": the usage on standard output, without a display and
// without touching the program folder.
TEST(LauncherProgramTest, HelpPrintsTheUsageAndEndsWithoutAWindow) {
    const TempFolder folder;
    for (const char* help : {"--help", "-h"}) {
        const auto program = platform::Process::Start(
            platform::QuoteArgument(VORLANE_PROGRAM) + " " + help, folder.Path(), nullptr);
        ASSERT_TRUE(program);
        std::string output;
        std::string chunk;
        while (program->ReadOutput(chunk)) {
            output += chunk;
        }
        EXPECT_EQ(program->Wait(), 0) << help;
        EXPECT_EQ(output, kLauncherUsage) << help;
    }
}

}  // namespace
