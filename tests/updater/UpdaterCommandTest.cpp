#include <gtest/gtest.h>

#include "updater/UpdaterCommand.h"

namespace {

TEST(UpdaterCommandTest, ReadsTheArgumentsAfterTheProgramName) {
    struct Case {
        std::vector<std::string> arguments;
        bool endAtOnce;
        bool javaMode;
        std::string version;
    };
    const Case cases[] = {
        {{"Update:0.1.4"}, false, false, "0.1.4"},
        {{"DownLoadJava"}, false, true, ""},
        // Started from a file manager or a shell without the launcher's hand-off.
        {{}, true, false, ""},
        // A Windows shell repeats the program's path.
        {{"C:\\Vorlane\\Update.exe", "Update:0.1.4"}, true, false, ""},
        {{"Update"}, false, false, "Update"},
        {{"something", "else"}, false, false, ""},
        // The arguments are searched as one text joined by single blanks.
        {{"Update:0.1.4", "beta"}, false, false, "0.1.4 beta"},
        {{"Update:1:2"}, false, false, "1:2"},
        {{"Update:"}, false, false, ""},
        // Keywords are case-sensitive.
        {{"update:0.1.4"}, false, false, ""},
        {{"downloadjava"}, false, false, ""},
        {{"DownLoadJava", "Update:0.1.4"}, false, true, "0.1.4"},
    };
    for (const Case& c : cases) {
        const UpdaterCommand command = ReadUpdaterCommand(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.endAtOnce, c.endAtOnce) << line;
        EXPECT_EQ(command.javaMode, c.javaMode) << line;
        EXPECT_EQ(command.version, c.version) << line;
    }
}

}  // namespace
