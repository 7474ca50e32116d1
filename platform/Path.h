#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host's path form of a path written with either separator: "\" becomes "/", doubled
// separators collapse, and "." and ".." steps are resolved lexically, as Windows does,
// so "Game/../Instance" names the folder beside "Game" even when "Game" is missing or a
// link. A trailing separator is kept; ".." above the start of a relative path is kept.
std::string NormalizePath(std::string_view path);

// True when the path, after lexical normalisation, lies strictly below the folder (also
// normalised). Links are not followed: this is the check made before anything is
// written from names that came from outside.
bool IsPathInside(std::string_view path, std::string_view folder);

}  // namespace platform
