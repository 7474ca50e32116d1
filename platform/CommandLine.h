#pragma once

#include <string>
#include <string_view>
#include <vector>

// One text for a whole command line, split into arguments by the Windows rules: blanks
// separate arguments, double quotes group, 2n backslashes before a quote give n
// backslashes and a grouping quote, 2n+1 give n backslashes and a literal quote, and two
// quotes inside a group give one literal quote. Process start splits with these rules
// on every system, so a line built with QuoteArgument means the same everywhere.
namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument as it must stand in a command line to come back unchanged from
// SplitCommandLine: unchanged when it holds no blank or quote and is not empty.
std::string QuoteArgument(std::string_view argument);

}  // namespace platform
