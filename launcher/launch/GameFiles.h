#pragma once

#include <string>
#include <vector>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/Endpoints.h"

// Making sure a version's files are in the game folder: the two JSON files are refreshed
// when their length differs from the mirror's copy; everything else is listed for
// download when it is missing. Nothing is compared by content.

// Refreshes versions/<id>/<id>.json. False for an empty id or a failed download (the
// local copy is then kept).
bool RefreshVersionFile(const std::string& gamePath, const std::string& versionId,
                        const Endpoints& endpoints);

// Refreshes assets/indexes/<id>.json. False for an empty id; otherwise true when nothing
// was needed, else the download's result.
bool RefreshAssetIndexFile(const std::string& gamePath, const std::string& indexId,
                           const Endpoints& endpoints);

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
