#pragma once

#include <optional>
#include <string>

#include "common/ProgramFolder.h"

// The main window's place on the screen and whether it was maximised, kept between runs in
// the settings' "VlCfg" section. The keys are new; older versions never read them, and
// their writes leave them alone.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The placement the last run saved; nothing when a key is missing or, edited by hand, is
// not a plain number, or the size is not a plausible one.
std::optional<WindowPlacement> LoadWindowPlacement(
    const std::string& programFolder = GetProgramFolder());

// False when the settings file could not be written.
bool SaveWindowPlacement(const WindowPlacement& placement,
                         const std::string& programFolder = GetProgramFolder());
