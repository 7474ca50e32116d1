#pragma once

#include <string>

// The folder of the running executable, ending with a separator: the base of the settings
// file, the default game folder and the companion programs.
std::string GetProgramFolder();

// The settings file "VlCfg.ini" of a program folder.
std::string SettingsFilePath(const std::string& programFolder = GetProgramFolder());
