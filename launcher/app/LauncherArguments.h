#pragma once

#include <string>
#include <vector>

// What the launcher's command line asks for. The launcher knows two options: "--launch
// <instance>" (a desktop shortcut starts an instance as the start button would) and
// "--help".
struct LauncherArguments {
    bool help = false;
    // The instance to start once the main window is up; empty for none.
    std::string instanceToLaunch;
    // Not empty when the line could not be read: what to tell the user.
    std::string error;
};

// The usage text "--help" prints.
extern const char* const kLauncherUsage;

// Reads the arguments after the program name (Qt's own options already removed). "--help"
// anywhere wins; anything unknown is an error, never ignored.
LauncherArguments ParseLauncherArguments(const std::vector<std::string>& arguments);
