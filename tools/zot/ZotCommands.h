#pragma once

#include <string>
#include <vector>

// The commands of the mod tool, as the launcher runs them: the verb, then the instance
// name and the verb's arguments. programFolder holds the settings file that names the game
// folder. Each returns an empty text on success, else why it failed; notes receives
// remarks for a successful run that the launcher need not act on.
std::string RunZotCommand(const std::string& programFolder, const std::vector<std::string>& args,
                          std::vector<std::string>& notes);
