#pragma once

#include <map>
#include <string>
#include <vector>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/VersionDescriptor.h"

class CLauncherConfig;

// Everything the command line needs besides the settings: the version and the identity
// the launch chose (offline name, or the account of the last login), and where the
// launch put the files the game reads.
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
    std::string xuid;
    // ${game_assets}: the index's virtual or resources folder; empty: the assets folder.
    std::string gameAssetsFolder;
    // The version's log configuration file; empty: the game logs its own way.
    std::string logConfigPath;
    // JVM options of the account's login (the authlib-injector agent), placed before the
    // main class as they are, never searched for placeholders.
    std::vector<std::string> agentOptions;
};

// The launcher's own name and the features its command lines support, as version files'
// rules ask for them: no custom window size is set, and no demo account exists.
inline constexpr const char* kLauncherBrand = "Vorlane";
const std::map<std::string, bool>& SupportedFeatures();

// Fills every "${name}" in text whose name values has; an unknown one stays as it is.
// Only the text is searched, never an inserted value, so a value that looks like a
// placeholder (an offline name, say) is never filled in again.
std::string FillPlaceholders(const std::string& text,
                             const std::map<std::string, std::string>& values);

// The one text that starts the game: java, heap options and the user's own launch
// parameters, the version's JVM arguments (native folder, class path ...; for older
// version files the native folder and the class path), the log configuration, the main
// class and the version's game arguments, each filled in and kept to exactly one argument
// when the line is split.
std::string BuildCommandLine(const LaunchArguments& arguments, const CLauncherConfig& settings,
                             const HostOs& host = HostOs::Current());
