#pragma once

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
// often as retry says. False for an empty id or when every try failed (the local copy is
// then kept).
bool RefreshVersionFile(const std::string& gamePath, const std::string& versionId,
                        const Endpoints& endpoints, const RetryPolicy& retry = {});

// Refreshes assets/indexes/<id>.json the same way with a copy that loads as an index.
// False for an empty id; otherwise true when nothing was needed or the refresh succeeded.
bool RefreshAssetIndexFile(const std::string& gamePath, const std::string& indexId,
                           const Endpoints& endpoints, const RetryPolicy& retry = {});

// What a launch still needs: missing libraries, then the client jar, then the legacy
// assets archive (legacy instance versions) or the missing asset objects.
struct LaunchFiles {
    std::string gamePath;
    std::string instanceVersion;
    const VersionDescriptor& descriptor;
    const std::vector<AssetObject>& assetObjects;
};
DownloadList BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints,
                               const HostOs& host = HostOs::Current());
