#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Length of UTF-8 text in UTF-16 code units, the unit in which the program's text limits
// are counted. A byte that does not start a valid sequence counts as one unit.
std::size_t Utf16Length(std::string_view text);

// The longest prefix of text that fits into maxUnits UTF-16 code units without splitting
// a character.
std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Replaces every occurrence of from by to, scanning left to right once.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace platform
