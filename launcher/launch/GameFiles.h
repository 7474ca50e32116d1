#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "launcher/launch/HostOs.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/DownloadSource.h"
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

// Makes sure localPath holds the file Mojang publishes with this SHA-1 (and size, unless
// -1): a local copy that holds it is kept; otherwise each address is tried in order, as
// often as retry says, and a copy replaces the local file only once its SHA-1 and size
// match. False when no copy could be had (the local file is then as it was), at once for
// an empty SHA-1 (nothing to check a copy against) or soon after the flag is set.
bool FetchPublishedFile(const std::string& localPath, const std::vector<std::string>& urls,
                        const std::string& sha1, std::int64_t size, const TransferLimit& limit,
                        const RetryPolicy& retry = {}, const std::atomic<int>* cancel = nullptr);

// What a launch still needs: missing or changed libraries, then the client jar and its
// log configuration, then the asset objects (or, from the build's own mirror, its archive
// of the assets of versions whose index is virtual or maps to resources).
struct LaunchFiles {
    std::string gamePath;
    std::string instanceVersion;
    const VersionDescriptor& descriptor;
    const std::vector<AssetObject>& assetObjects;
    AssetIndexKind assetKind{};
    DownloadSource source = DownloadSource::kMirror;
};
// Fills list with what is missing or does not match its version file. False, with an
// empty list and the reason for the user in failure, when a file would land outside the
// game folder (paths too long to handle, an odd game folder) or a missing file has no
// address: nothing may be fetched then.
bool BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints, DownloadList& list,
                       std::string& failure, const HostOs& host = HostOs::Current());

// Where a version's log configuration is kept.
std::string LogConfigPath(const std::string& gamePath, const std::string& fileId);

// Unpacks the native archives among files into folder, leaving out each archive's
// excluded items; nothing is done when the folder already holds exactly these archives
// (a stamp file names them with their sizes). False, with the reason, when one cannot be
// unpacked.
bool ExtractNatives(const std::vector<LibraryFile>& files, const std::string& folder,
                    std::string& failure, const std::atomic<int>* cancel = nullptr);

// Where the game of an index's kind reads its assets (${game_assets}): the virtual folder
// of the index, the instance's resources folder, or the assets folder.
std::string GameAssetsFolder(const std::string& gamePath, const std::string& indexId,
                             const AssetIndexKind& kind, const std::string& instanceFolder);

// Copies the objects of a virtual or map_to_resources index under their names into
// GameAssetsFolder, where a copy of that size is not there yet (the build's own mirror's
// archive unpacks there itself). False, with the reason, when one cannot be
// copied.
bool PlaceNamedAssets(const std::string& gamePath, const std::string& indexId,
                      const std::vector<AssetObject>& objects, const AssetIndexKind& kind,
                      const std::string& instanceFolder, std::string& failure);
