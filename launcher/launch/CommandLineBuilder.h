#pragma once

#include <string>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/VersionDescriptor.h"

class CLauncherConfig;

// Everything the command line needs besides the settings: the version and the identity
// the launch chose (offline name, or the account of the last login).
struct LaunchArguments {
    VersionDescriptor descriptor;
    std::string javaPath;
    std::string playerName;
    std::string gameFolder;
    std::string instanceName;
    std::string uuid;
    std::string accessToken;
    std::string userProperties;
    std::string userType;
};

// The one text that starts the game: java, heap options and the user's own launch
// parameters, native folders, class path, main class and the filled-in game arguments.
// Every inserted value stays exactly one argument when the line is split.
std::string BuildCommandLine(const LaunchArguments& arguments, const CLauncherConfig& settings,
                             const HostOs& host = HostOs::Current());
