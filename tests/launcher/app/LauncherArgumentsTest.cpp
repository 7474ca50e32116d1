/*
 * Runs a table of command lines, without the program name, through the argument parser and
 * compares the help flag, the instance name and the error text. A request for help wins even after
 * an unknown argument.
 */
#include <gtest/gtest.h>

#include "launcher/app/LauncherArguments.h"

namespace {

TEST(LauncherArgumentsTest, ReadsLaunchAndHelpAndTellsEverythingElse) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        std::string instance;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, false, "", ""},
        {{"--launch", "我的世界 1.7.10"}, false, "我的世界 1.7.10", ""},
        {{"--launch=Survival"}, false, "Survival", ""},
        // A name that looks like an option is still the name: the shortcut quotes it.
        {{"--launch", "--help-me"}, false, "--help-me", ""},
        {{"--help"}, true, "", ""},
        {{"-h"}, true, "", ""},
        {{"--bogus", "--help"}, true, "", ""},
        {{"--bogus"}, false, "", "无法识别的参数: --bogus"},
        {{"Survival"}, false, "", "无法识别的参数: Survival"},
        {{"--launch"}, false, "", "参数 --launch 后面缺少游戏实例的名称。"},
        {{"--launch", ""}, false, "", "参数 --launch 后面的游戏实例名称是空的。"},
        {{"--launch=", "x"}, false, "", "参数 --launch 后面的游戏实例名称是空的。"},
        {{"--launch", "A", "--launch", "B"}, false, "", "参数 --launch 只能给一次。"},
        {{"--launch", "A", "extra"}, false, "", "无法识别的参数: extra"},
    };
    for (const Case& c : cases) {
        const LauncherArguments parsed = ParseLauncherArguments(c.arguments);
        // Rows have no names, so the whole argument list goes into the failure message.
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.help, c.help) << line;
        EXPECT_EQ(parsed.error, c.error) << line;
        // After an error the instance name is left open: for "--launch A extra" it may or may not
        // be "A", so a caller has to look at the error first.
        if (c.error.empty()) {
            EXPECT_EQ(parsed.instanceToLaunch, c.instance) << line;
        }
    }
}

}  // namespace
