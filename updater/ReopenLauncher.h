#pragma once

#include <string>

// Starts the launcher of folder (ending with "/") on its own, in that folder, as the
// launcher itself is started: the updater calls it on its way out after a failed update,
// because the launcher quit when it handed over. False, and the log says why, when it
// cannot be started.
bool ReopenLauncher(const std::string& folder);
