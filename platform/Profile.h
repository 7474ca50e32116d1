#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The profile (INI) functions with the behaviour of their Windows namesakes: section and
// key names match without regard to case, the first of duplicate sections or keys counts,
// a missing file, section or key gives the caller's default, a value in one pair of
// matching quotes reads without them, a leading UTF-8 byte-order mark is ignored, a write
// replaces the key's line in place (or creates file, section and line), and lines the
// call does not own stay as they are. Writes are atomic, go through a link to the file it
// names when that file lies in the link's folder or below (a link that leads elsewhere
// makes every write fail), fail on a read-only file, and are serialised within the
// process and, through
// the lock file "<file>.lock", between processes, so concurrent writers lose no key.
namespace platform {

// What a value buffer of 260 characters returns: at most 259 UTF-16 code units.
inline constexpr std::size_t kProfileValueLimit = 259;
inline constexpr std::size_t kProfileNoLimit = static_cast<std::size_t>(-1);

// A profile file larger than this is not one the programs wrote (theirs hold a few KB): it
// reads as if it were missing, every write to it fails and it is left as it is, so a file
// of hundreds of MB neither stalls the program nor is replaced by a copy of itself.
inline constexpr std::uint64_t kProfileSizeLimit = 1 << 20;
bool IsProfileTooLarge(const std::string& file);

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t maxUnits = kProfileValueLimit);

// Like GetPrivateProfileInt: the leading decimal number of the value, 0 when the value
// has none, the default when the key is missing.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file);

// One reading of a profile file, for callers that need many of its values: it answers
// as the functions below would have at the moment it was made.
class ProfileReader {
public:
    explicit ProfileReader(const std::string& file);
    ~ProfileReader();
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue,
                          std::size_t maxUnits = kProfileValueLimit) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;

    // Every section header's name, in file order.
    std::vector<std::string> SectionNames() const;

private:
    struct Lines;
    std::unique_ptr<const Lines> lines_;
};

// Sets key to value. Line breaks inside the value become spaces, so no value can add
// lines of its own to the file.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

// Removes the whole section (its header and its lines).
bool DeletePrivateProfileSection(const std::string& section, const std::string& file);

// One change of a profile file, as the two functions above make it.
struct ProfileChange {
    static ProfileChange Set(std::string section, std::string key, std::string value) {
        return {std::move(section), std::move(key), std::move(value), false};
    }
    static ProfileChange DeleteSection(std::string section) {
        return {std::move(section), {}, {}, true};
    }

    std::string section;
    std::string key;
    std::string value;
    bool deletesSection = false;
};

// Makes the changes in order in one write, so the file holds all of them or, when the
// write fails (or the program dies meanwhile), none.
bool WritePrivateProfileChanges(const std::vector<ProfileChange>& changes, const std::string& file);

}  // namespace platform
