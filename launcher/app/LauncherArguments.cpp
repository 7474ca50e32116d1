/*
 * Turns the command line into one result in two passes: the first looks only for help, the second
 * reads the launch option and stops at the first error. A caller must check the error before the
 * instance name, since "--launch a b" leaves both set.
 */
#include "launcher/app/LauncherArguments.h"

#include <algorithm>

const char* const kLauncherUsage =
    "用法: Vorlane [--launch \"<游戏实例名称>\"]\n"
    "\n"
    "  --launch \"<名称>\"  打开启动器并启动这个游戏实例, 和选中它后点击\"启动游戏\"一样。\n"
    "                     游戏实例菜单中的\"创建桌面快捷方式\"就是这样启动游戏的。\n"
    "  --help             显示这段说明。\n";

LauncherArguments ParseLauncherArguments(const std::vector<std::string>& arguments) {
    LauncherArguments result;
    // Searched before anything is parsed, so help wins even over a faulty line or as the value in
    // "--launch --help".
    if (std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
            return argument == "--help" || argument == "-h";
        })) {
        result.help = true;
        return result;
    }
    bool launchSeen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name;
        if (argument == "--launch") {
            if (i + 1 == arguments.size()) {
                result.error = "参数 --launch 后面缺少游戏实例的名称。";
                return result;
            }
            // The next argument is taken as the name whatever it looks like, and the increment
            // keeps the loop from reading it again.
            name = arguments[++i];
        } else if (argument.starts_with("--launch=")) {
            name = argument.substr(std::string("--launch=").size());
        } else {
            result.error = "无法识别的参数: " + argument;
            return result;
        }
        // An empty name would be indistinguishable from no launch request.
        if (name.empty()) {
            result.error = "参数 --launch 后面的游戏实例名称是空的。";
            return result;
        }
        if (launchSeen) {
            result.error = "参数 --launch 只能给一次。";
            return result;
        }
        launchSeen = true;
        result.instanceToLaunch = name;
    }
    return result;
}
