#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One file of a mod as the catalogue offers it.
struct CatalogueFile {
    std::string url;   // absolute, or relative to the catalogue's base URL
    std::string name;  // below the instance's mods folder
    std::uint64_t size = 0;
    std::string sha1;  // lowercase hex
};

// One mod of a catalogue index (the format is described in CATALOGUE.md).
struct CatalogueEntry {
    std::string id;
    std::string version;
    std::string variant;
    std::vector<std::pair<std::string, std::string>> branches;  // branch, mcversion
    std::vector<std::string> authors;
    std::string modType;
    std::string modChn;
    std::string icon;
    std::vector<CatalogueFile> files;
};

// True for a name that stays inside the folder it is taken below: relative, no "." or
// ".." or empty step, no backslash, colon or control character. With allowSubfolders the
// name may have several steps joined by "/", otherwise it is a single file name.
bool IsSafeRelativeName(std::string_view name, bool allowSubfolders);

// True for a game version that can stand as one step of a URL and a path.
bool IsSafeGameVersion(std::string_view mcVersion);

// The mods of the index text for the game version, every name and number checked; nothing,
// and why in error, when any of it is malformed or unsafe.
std::optional<std::vector<CatalogueEntry>> ParseCatalogueIndex(std::string_view text,
                                                               const std::string& mcVersion,
                                                               std::string& error);
