#pragma once

#include <cstdint>
#include <optional>
#include <string>

// File helpers shared by the launcher and the updater. Paths may use either separator.

// True when a file or folder exists at the path.
bool FileExists(const std::string& path);

// The file's length in bytes; 0 when it cannot be opened.
std::uint64_t FileLength(const std::string& path);

// Creates every missing folder of the path's folder part (a last element without a
// trailing separator is a file name and is not created). True when that folder exists
// afterwards.
bool MakeDirectories(const std::string& path);

// A path split into its folder part (ending with the last separator) and its file part
// (name and extension).
struct PathParts {
    std::string folder;
    std::string file;
};

// Refuses (nothing) a path with a name (one step between separators) longer than 255
// characters, or longer as a whole than the system's limit of 4095 bytes.
std::optional<PathParts> SplitPath(const std::string& path);

// The whole file's bytes; nothing when it cannot be read or is empty.
std::optional<std::string> ReadWholeFile(const std::string& path);
