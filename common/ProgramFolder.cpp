/*
 * Derives the program's folder from the executable's path and names the settings file in it.
 */
#include "common/ProgramFolder.h"

#include "platform/System.h"

std::string GetProgramFolder() {
    const std::string executable = platform::ExecutablePath();
    // Without a slash, npos + 1 wraps to 0 and the folder is empty.
    return executable.substr(0, executable.rfind('/') + 1);
}

std::string SettingsFilePath(const std::string& programFolder) {
    return programFolder + "VlCfg.ini";
}
