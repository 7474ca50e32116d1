#include "launcher/launch/GameFiles.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// One of the two JSON files a launch refreshes: where it lies in a game folder, whether
// its loader accepts the file there, and the limits of its download.
struct JsonFile {
    std::string (*path)(const std::string& gamePath, const std::string& id);
    bool (*loads)(const std::string& gamePath, const std::string& id);
    TransferLimit limit;
};

bool DescriptorLoads(const std::string& gamePath, const std::string& versionId) {
    VersionDescriptor descriptor;
    return LoadVersionDescriptor(gamePath, versionId, descriptor);
}

bool AssetIndexLoads(const std::string& gamePath, const std::string& indexId) {
    // The index loader reads text that is not JSON as an index it leaves alone, so a
    // captive portal's page would pass it.
    const auto text = ReadWholeFile(AssetIndexPath(gamePath, indexId));
    std::vector<AssetObject> objects;
    return text && json_fields::Parse(*text) && LoadAssetIndex(gamePath, indexId, objects);
}

// Fetches the file when its length differs from the mirror's. The copy is fetched into a
// staging game folder beside the real folders (so the final move stays on one file
// system) and replaces the local file only when its loader accepts it; a failed attempt
// is tried again like any download. True when nothing was needed or a good copy is in
// place; the local copy is kept otherwise.
bool RefreshWhenLengthDiffers(const std::string& gamePath, const std::string& id,
                              const JsonFile& file, const std::string& url,
                              const RetryPolicy& retry, const std::atomic<int>* cancel) {
    const std::string local = file.path(gamePath, id);
    const std::string staging = gamePath + "/.refresh";
    std::chrono::milliseconds pause = retry.firstPause;
    for (int attempt = 1;; ++attempt) {
        const double remote = QueryRemoteSize(url, cancel);
        if (cancel != nullptr && *cancel != 0) {
            return false;
        }
        // An unreachable mirror leaves the local copy in use, unless an earlier attempt
        // already showed that it is out of date.
        if (remote == -1.0) {
            return attempt == 1;
        }
        if (double(FileLength(local)) == remote) {
            return true;
        }
        const std::string fetched = file.path(staging, id);
        const bool replaced = DownloadToFile(fetched, url, file.limit, cancel) &&
                              file.loads(staging, id) && MakeDirectories(local) &&
                              platform::ReplacePath(fetched, local);
        platform::RemoveAll(staging);
        if (replaced) {
            return true;
        }
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "Refresh failed: %s", url.c_str());
        if (attempt >= retry.tries || (cancel != nullptr && *cancel != 0)) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = RetryPolicy::NextPause(pause);
    }
}

}  // namespace

bool RefreshVersionFile(const std::string& gamePath, const std::string& versionId,
                        const Endpoints& endpoints, const RetryPolicy& retry,
                        const std::atomic<int>* cancel) {
    if (!IsSafeFileId(versionId)) {
        return false;
    }
    return RefreshWhenLengthDiffers(
        gamePath, versionId,
        {VersionDescriptorPath, DescriptorLoads, transfer_limits::kVersionFile},
        endpoints.VersionDescriptorUrl(versionId), retry, cancel);
}

bool RefreshAssetIndexFile(const std::string& gamePath, const std::string& indexId,
                           const Endpoints& endpoints, const RetryPolicy& retry,
                           const std::atomic<int>* cancel) {
    if (!IsSafeFileId(indexId)) {
        return false;
    }
    return RefreshWhenLengthDiffers(gamePath, indexId,
                                    {AssetIndexPath, AssetIndexLoads, transfer_limits::kAssetIndex},
                                    endpoints.AssetIndexUrl(indexId), retry, cancel);
}

namespace {

// The reason a descriptor or index cannot be trusted with paths, or nothing.
std::optional<std::string> UnsafeName(const LaunchFiles& launch, const HostOs& host) {
    const VersionDescriptor& descriptor = launch.descriptor;
    if (!descriptor.id.empty() && !IsSafeFileId(descriptor.id)) {
        return "版本文件中的版本号无效: " + descriptor.id;
    }
    if (!descriptor.assets.empty() && !IsSafeFileId(descriptor.assets)) {
        return "版本文件中的资源索引名无效: " + descriptor.assets;
    }
    for (const LibraryEntry& library : descriptor.libraries) {
        if (host.Includes(library) &&
            (!IsSafeLibraryName(library.name) || !IsSafeClassifier(host.Classifier(library)))) {
            return "版本文件中的库名无效: " + library.name;
        }
    }
    if (!IsLegacyVersion(launch.instanceVersion)) {
        for (const AssetObject& asset : launch.assetObjects) {
            if (!IsAssetHash(asset.hash)) {
                return "资源索引中的校验值无效: " + asset.hash;
            }
        }
    }
    return std::nullopt;
}

// Every place an entry writes, checked after normalisation; the names were checked
// already, so this catches what an odd game folder path does to them.
std::optional<std::string> EntryOutsideGame(const DownloadList& list, const std::string& game) {
    for (const DownloadEntry& entry : list) {
        if (!SplitPath(entry.path)) {
            return "文件路径太长: " + entry.path;
        }
        const bool inside =
            platform::IsPathInside(entry.path, game) &&
            (entry.archivePath.empty() || platform::IsPathInside(entry.archivePath, game)) &&
            (!entry.extract || platform::IsPathInside(entry.extractFolder, game));
        if (!inside) {
            return "文件路径超出游戏文件夹: " + entry.path;
        }
    }
    return std::nullopt;
}

// The asset objects already in the game folder. A version has thousands of them in at most
// 256 folders named after the hash's first two digits: reading each folder once costs far
// fewer system calls than one look-up per object.
class ObjectFolders {
public:
    explicit ObjectFolders(std::string root) : root_(std::move(root)) {}

    bool Holds(const std::string& hash) {
        const std::string prefix = hash.substr(0, 2);
        auto listed = folders_.find(prefix);
        if (listed == folders_.end()) {
            listed = folders_.emplace(prefix, platform::ListFolder(root_ + prefix)).first;
        }
        return std::binary_search(listed->second.begin(), listed->second.end(), hash);
    }

private:
    std::string root_;
    std::map<std::string, std::vector<std::string>> folders_;  // names sorted
};

}  // namespace

bool BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints, DownloadList& list,
                       std::string& failure, const HostOs& host) {
    list.clear();
    if (const auto reason = UnsafeName(launch, host)) {
        failure = *reason;
        return false;
    }
    DownloadList wanted;
    const std::string& game = launch.gamePath;
    for (const LibraryEntry& library : launch.descriptor.libraries) {
        if (!host.Includes(library)) {
            continue;
        }
        const std::string classifier = host.Classifier(library);
        const std::string path = LibraryLocalPath(game, library.name, classifier, host);
        if (FileExists(path)) {
            continue;
        }
        DownloadEntry entry;
        entry.name = SplitPath(path).value_or(PathParts{}).file;
        entry.path = path;
        entry.url = LibraryUrl(library.name, classifier, endpoints, host);
        entry.extractFolder = ExtractFolder(path);
        entry.extract = !classifier.empty();
        entry.archivePath = entry.extract ? path : "";
        wanted.push_back(std::move(entry));
    }

    const std::string& id = launch.descriptor.id;
    const std::string jar = game + "/versions/" + id + "/" + id + ".jar";
    if (!id.empty() && !FileExists(jar)) {
        wanted.push_back({id + ".jar", jar, endpoints.ClientJarUrl(id), false, "", "", ""});
    }

    if (IsLegacyVersion(launch.instanceVersion)) {
        const std::string folder = game + "/assets/virtual/legacy/";
        const std::string archive = folder + kLegacyAssetsArchive;
        if (!FileExists(archive)) {
            wanted.push_back({kLegacyAssetsArchive, archive, endpoints.LegacyAssetsUrl(), true,
                              archive, folder, ""});
        }
    } else {
        ObjectFolders present(game + "/assets/objects/");
        for (const AssetObject& asset : launch.assetObjects) {
            const std::string path =
                game + "/assets/objects/" + asset.hash.substr(0, 2) + "/" + asset.hash;
            if (!present.Holds(asset.hash)) {
                // An object is stored under the SHA-1 of its content, so the name checks it;
                // its size in the index bounds the download (an index without one leaves
                // the limit for files of unknown size).
                wanted.push_back({asset.name, path, endpoints.AssetObjectUrl(asset.hash), false, "",
                                  "", asset.hash, asset.size > 0 ? asset.size : -1});
            }
        }
    }
    if (const auto reason = EntryOutsideGame(wanted, game)) {
        failure = *reason;
        return false;
    }
    list = std::move(wanted);
    return true;
}
