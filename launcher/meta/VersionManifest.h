#pragma once

#include <optional>
#include <string>
#include <vector>

// One game version the mirror offers.
struct ManifestVersion {
    std::string id;
    std::string time;
    std::string releaseTime;
    std::string type;
    // Where the version file is and its SHA-1; the build's own mirror lists neither.
    std::string url{};
    std::string sha1{};
};

// The mirror's list of game versions.
struct VersionManifest {
    std::string latestSnapshot;
    std::string latestRelease;
    std::vector<ManifestVersion> versions;
};

// Replaces the manifest with the file's content; a missing, empty or unreadable file
// leaves it unchanged.
void LoadVersionManifest(const std::string& path, VersionManifest& manifest);

// True when the file reads as a version list naming at least one version: a real list is
// never empty, while a captive portal's page or an empty object would read as one.
bool IsVersionList(const std::string& path);

// The entry of a version in the version list file at path, or nothing.
std::optional<ManifestVersion> ListedVersion(const std::string& manifestPath,
                                             const std::string& versionId);
