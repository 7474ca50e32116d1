#pragma once

#include <string>
#include <vector>

// One element of a library's "rules".
struct LibraryRule {
    std::string action;
    std::string osName;
};

// One element of a descriptor's "libraries".
struct LibraryEntry {
    std::string name;
    std::vector<LibraryRule> rules;
    std::string nativesLinux;
    std::string nativesWindows;
    std::string nativesOsx;
    std::vector<std::string> extractExclude;
};

// The members of a version's JSON file that the launch reads.
struct VersionDescriptor {
    std::string id;
    std::string time;
    std::string releaseTime;
    std::string type;
    std::string minecraftArguments;
    int minimumLauncherVersion = 0;
    std::string assets;
    std::vector<LibraryEntry> libraries;
    std::string mainClass;
};

// The descriptor file of a version inside a game folder.
std::string VersionDescriptorPath(const std::string& gamePath, const std::string& versionId);

// Loads gamePath/versions/<id>/<id>.json. False for an id that is not one safe file name
// (see IsSafeFileId), and when the file is missing, empty, not JSON
// or holds a member of the wrong type; the descriptor is then unchanged, or cleared when
// the failure was a member's type.
bool LoadVersionDescriptor(const std::string& gamePath, const std::string& versionId,
                           VersionDescriptor& descriptor);

// Versions whose assets come as the single legacy archive: ids containing "1.6" or
// "1.7.2" (plain substring tests, so "1.6.4-Forge" counts too).
bool IsLegacyVersion(const std::string& versionId);
