/*
 * Loads a version list file all or nothing: the JSON is read into a local manifest, and the
 * caller's one is replaced only after the last field. The check and the lookup both start from an
 * empty manifest, so to them a file that fails to load is a list without versions.
 */
#include "launcher/meta/VersionManifest.h"

#include "common/FileUtil.h"
#include "launcher/meta/JsonFields.h"

void LoadVersionManifest(const std::string& path, VersionManifest& manifest) {
    using namespace json_fields;
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        return;
    }
    const auto root = Parse(*bytes);
    if (!root) {
        return;
    }
    VersionManifest loaded;
    try {
        const Json::Value& latest = Object(*root, "latest");
        loaded.latestSnapshot = Text(latest, "snapshot");
        loaded.latestRelease = Text(latest, "release");
        const Json::Value& versions = Array(*root, "versions");
        for (Json::ArrayIndex i = 0; i < versions.size(); ++i) {
            const Json::Value& version = ObjectElement(versions, i);
            // The values follow the member order of ManifestVersion; all are strings, so a swapped
            // pair would still compile.
            loaded.versions.push_back({Text(version, "id"), Text(version, "time"),
                                       Text(version, "releaseTime"), Text(version, "type"),
                                       Text(version, "url"), Text(version, "sha1")});
        }
    } catch (const JsonTypeError&) {
        // One field of the wrong type drops the whole list, entries already read included.
        return;
    }
    manifest = std::move(loaded);
}

bool IsVersionList(const std::string& path) {
    VersionManifest manifest;
    LoadVersionManifest(path, manifest);
    return !manifest.versions.empty();
}

std::optional<ManifestVersion> ListedVersion(const std::string& manifestPath,
                                             const std::string& versionId) {
    VersionManifest manifest;
    LoadVersionManifest(manifestPath, manifest);
    for (ManifestVersion& version : manifest.versions) {
        if (version.id == versionId) {
            // The first entry with the id wins.
            return std::move(version);
        }
    }
    return std::nullopt;
}
