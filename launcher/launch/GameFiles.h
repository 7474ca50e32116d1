#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/Endpoints.h"
#include "launcher/net/RetryPolicy.h"

// Making sure a version's files are in the game folder: the two JSON files are refreshed
// when their length differs from the mirror's copy; everything else is listed for
// download when it is missing. Nothing is compared by content.

// Refreshes versions/<id>/<id>.json with a copy that loads as a descriptor, trying as
// often as retry says. False for an id that is empty or not one safe file-name step (it
// arrives from the mirror), or when every try failed (the local copy is then kept). Each
// request has the size and time limits of a version file, and the refresh ends (false,
// the local copy kept) soon after the optional flag becomes non-zero.
bool RefreshVersionFile(const std::string& gamePath, const std::string& versionId,
                        const Endpoints& endpoints, const RetryPolicy& retry = {},
                        const std::atomic<int>* cancel = nullptr);

// Refreshes assets/indexes/<id>.json the same way with a copy that loads as an index.
// False for an empty or unsafe id; otherwise true when nothing was needed or the refresh succeeded.
bool RefreshAssetIndexFile(const std::string& gamePath, const std::string& indexId,
                           const Endpoints& endpoints, const RetryPolicy& retry = {},
                           const std::atomic<int>* cancel = nullptr);

// What a launch still needs: missing libraries, then the client jar, then the legacy
// assets archive (legacy instance versions) or the missing asset objects.
struct LaunchFiles {
    std::string gamePath;
    std::string instanceVersion;
    const VersionDescriptor& descriptor;
    const std::vector<AssetObject>& assetObjects;
};
// Fills list with what is missing. False, with an empty list and the reason for the user
// in failure, when the descriptor or the index names a file that would land outside the
// game folder (unsafe names, or paths too long to handle): nothing may be fetched then.
bool BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints, DownloadList& list,
                       std::string& failure, const HostOs& host = HostOs::Current());
