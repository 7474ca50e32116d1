#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host's path form of a path written with either separator: "\" becomes "/", doubled
// separators collapse, and "." and ".." steps are resolved lexically, as Windows does,
// so "Game/../Instance" names the folder beside "Game" even when "Game" is missing or a
// link. A trailing separator is kept; ".." above the start of a relative path is kept.
std::string NormalizePath(std::string_view path);

}  // namespace platform
