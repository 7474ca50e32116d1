#pragma once

#include <string_view>

namespace platform {

// A line for a developer watching the program (the debugger output on Windows, standard
// error elsewhere). Never given secrets.
void DebugOutput(std::string_view text);

}  // namespace platform
