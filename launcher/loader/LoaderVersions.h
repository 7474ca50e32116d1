#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "launcher/loader/LoaderKind.h"
#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"

// The versions of a loader that exist for one game version, as the loader's service or
// maven repository lists them.

struct LoaderVersion {
    // As the loader names it: "0.19.3" for Fabric and Quilt, the maven version
    // "1.20.1-47.4.10" for Forge, "21.1.77" for NeoForge.
    std::string version;
    bool stable = true;
};

// A loader's version list is at most a few hundred kB (Forge's maven metadata, every game
// version together); anything far longer is not a list.
inline constexpr std::size_t kMaxLoaderListBytes = 4 * 1024 * 1024;

// The address of the list that names the loader's versions for the game version: Fabric's
// and Quilt's per-game list, Forge's index of its maven by game version, NeoForge's maven
// metadata (all game versions).
std::string LoaderVersionListUrl(LoaderKind kind, const std::string& gameVersion,
                                 const Endpoints& endpoints);

// Reads a list fetched from LoaderVersionListUrl into the versions for the game version,
// newest stable first, then the others newest first. A version that is not one safe
// name step (it becomes part of paths and addresses) is left out. False, with the reason
// for the user, when the text is not such a list.
bool ParseLoaderVersions(LoaderKind kind, const std::string& gameVersion, const std::string& text,
                         std::vector<LoaderVersion>& versions, std::string& failure);

// Fetches and reads the list from the source's addresses in order. False, with the reason
// for the user, when none answered with a list, or soon after the flag becomes non-zero.
bool FetchLoaderVersions(LoaderKind kind, const std::string& gameVersion, DownloadSource source,
                         const Endpoints& endpoints, std::vector<LoaderVersion>& versions,
                         std::string& failure, const std::atomic<int>* cancel = nullptr);

// -1, 0 or 1 as a is older than, the same as or newer than b, comparing runs of digits as
// numbers ("47.4.10" after "47.4.9") and a release after its "-beta" builds.
int CompareLoaderVersions(const std::string& a, const std::string& b);
