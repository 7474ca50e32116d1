#pragma once

#include <cstddef>
#include <string>

// The profile (INI) functions with the behaviour of their Windows namesakes: section and
// key names match without regard to case, the first of duplicate sections or keys counts,
// a missing file, section or key gives the caller's default, a write replaces the key's
// line in place (or creates file, section and line), and lines the call does not own stay
// as they are. Writes are atomic and serialised within the process.
namespace platform {

// What a value buffer of 260 characters returns: at most 259 UTF-16 code units.
inline constexpr std::size_t kProfileValueLimit = 259;
inline constexpr std::size_t kProfileNoLimit = static_cast<std::size_t>(-1);

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t maxUnits = kProfileValueLimit);

// Like GetPrivateProfileInt: the leading decimal number of the value, 0 when the value
// has none, the default when the key is missing.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file);

// Sets key to value. Line breaks inside the value become spaces, so no value can add
// lines of its own to the file.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

// Removes the whole section (its header and its lines).
bool DeletePrivateProfileSection(const std::string& section, const std::string& file);

}  // namespace platform
