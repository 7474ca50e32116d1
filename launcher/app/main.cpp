#include <cstdio>

#include "launcher/store/CLauncherConfig.h"

// The launcher's window comes with the UI layer; until then the program reports the
// settings it would start with, so the build can be run end to end.
int main() {
    CLauncherConfig config;
    config.Load();
    std::printf("Vorlane: the launcher window is not there yet.\n");
    std::printf("Settings file: %s\n", config.File().c_str());
    std::printf("Player: %s\nGame folder: %s\nJava: %s (%s)\n", config.UserName().c_str(),
                config.GamePath().c_str(),
                config.JavaPath().empty() ? "none found" : config.JavaPath().c_str(),
                config.JavaVer().c_str());
    return 0;
}
