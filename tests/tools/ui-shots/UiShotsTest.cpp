#include <gtest/gtest.h>

#include <memory>

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/TempFolder.h"

namespace {

// The screenshot tool's command line: options are answered or refused before any window
// appears, and never taken for the folder that the pictures go to.
TEST(UiShotsTest, OptionsAreAnsweredAndNeverTakenForTheFolder) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* outputStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: ui-shots <folder>"},
        {{"-h"}, 0, "usage: ui-shots <folder>"},
        {{"--bogus"}, 2, "ui-shots: unknown option --bogus"},
        {{"--help", "pictures"}, 2, "ui-shots: unknown option --help"},
        {{}, 2, "usage: ui-shots <folder>"},
    };
    for (const Case& c : cases) {
        const TempFolder work;
        std::string line = platform::QuoteArgument(UI_SHOTS_PROGRAM);
        for (const std::string& argument : c.arguments) {
            line += " " + platform::QuoteArgument(argument);
        }
        SCOPED_TRACE(line);
        const std::unique_ptr<platform::Process> process =
            platform::Process::Start(line, work.Path());
        ASSERT_NE(process, nullptr);
        std::string output;
        std::string chunk;
        while (process->ReadOutput(chunk)) {
            output += chunk;
        }
        EXPECT_EQ(process->Wait(), c.exitCode);
        EXPECT_EQ(output.rfind(c.outputStart, 0), 0u) << output;
        // Nothing was written where the tool ran.
        EXPECT_TRUE(platform::ListFolder(work.Path()).empty());
    }
}

}  // namespace
