#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/net/DownloadEntry.h"
#include "launcher/net/DownloadSource.h"

struct Endpoints;
struct HostOs;

// Mojang's Java runtimes: its index names, per system, a file manifest for each runtime
// ("component"); the manifest lists the runtime's files with their digests, its folders
// and its links.

// The index's key for this machine's runtimes ("linux", "linux-i386"); empty where Mojang
// publishes none.
std::string RuntimePlatform(const HostOs& host);

// A component name as it may become a folder name ("java-runtime-delta").
bool IsSafeComponentName(std::string_view component);

// Where the index says a runtime's file manifest is.
struct RuntimeManifestRef {
    std::string url;
    std::string sha1;
    std::int64_t size = -1;
    std::string versionName;  // "21.0.7"
};

// The manifest of the component for the platform; nothing when the index has none (or the
// index does not read as one).
std::optional<RuntimeManifestRef> FindRuntimeManifest(std::string_view index,
                                                      const std::string& platform,
                                                      const std::string& component);

struct RuntimeFile {
    enum class Kind { kFile, kDirectory, kLink };
    std::string path;  // relative to the runtime's folder, "/"-separated
    Kind kind = Kind::kFile;
    bool executable = false;
    // Files: the raw download.
    std::string url;
    std::string sha1;
    std::int64_t size = -1;
    // Links: the target, relative to the link's folder.
    std::string target;
};

// The manifest's entries; nothing and the reason when it does not read as one or when any
// entry could reach outside the runtime's folder: a path that is absolute or has "..", a
// link whose target leaves the folder (by its text, or once the manifest's other links on
// its way are followed), an entry below a link, a path listed twice. One
// bad entry refuses the whole manifest, since a runtime with a file left out is broken.
std::optional<std::vector<RuntimeFile>> ParseRuntimeManifest(std::string_view manifest,
                                                             std::string& failure);

// One component's install into "<runtime root>/<component>/". The files are fetched into
// the hidden folder "<runtime root>/.<component>.partial/", which keeps what was verified
// when the download stops; only a complete runtime takes the component's name, so the
// runtimes the launcher lists are never half there.
class RuntimeInstall {
public:
    RuntimeInstall(std::string runtimeRoot, std::string component);

    const std::string& StageFolder() const { return stage_; }
    const std::string& FinalFolder() const { return final_; }
    // Where the manifest is kept while the install runs.
    std::string ManifestPath() const;
    // The installed runtime's java executable.
    std::string JavaPath() const { return final_ + "bin/java"; }

    // The files still to fetch into the stage folder (those not yet there with their
    // digest), each from its address on the source. Links left in the stage folder by an
    // install that ended before its end are removed first, so no download goes through one.
    DownloadList MissingFiles(const std::vector<RuntimeFile>& files, DownloadSource source,
                              const Endpoints& endpoints);

    // Once every file is there: folders, executable bits and links as listed, then the stage
    // folder becomes the runtime's folder (replacing an earlier one of that name). False and
    // the reason when a step fails or a link, followed through what is then on disk, leads
    // outside the folder; the stage is then removed, so nothing half done stays.
    bool Finish(const std::vector<RuntimeFile>& files, std::string& failure);

private:
    std::string stage_;
    std::string final_;
    std::string component_;
};
