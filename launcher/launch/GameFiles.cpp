#include "launcher/launch/GameFiles.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "common/DiagnosticLog.h"
#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/launch/Libraries.h"
#include "launcher/launch/VerifiedFiles.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/System.h"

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
    // The refresh runs beside a game, when another launch may refresh the same file.
    const std::string staging =
        gamePath + "/.refresh-" + std::to_string(platform::CurrentProcessId());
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

namespace {

// An entry for a file, its first address and the others to fall back on.
DownloadEntry EntryFor(std::string name, std::string path, const std::vector<std::string>& urls,
                       std::string sha1, std::int64_t size) {
    DownloadEntry entry;
    entry.name = std::move(name);
    entry.path = std::move(path);
    entry.url = urls.front();
    entry.fallbackUrls.assign(urls.begin() + 1, urls.end());
    entry.sha1 = std::move(sha1);
    entry.size = size;
    return entry;
}

std::string NoAddress(const std::string& name) {
    return "缺少文件 " + name + "，版本文件没有给出它的下载地址，请重新安装这个版本。";
}

void ListAssets(const LaunchFiles& launch, const Endpoints& endpoints, DownloadList& wanted) {
    const std::string& game = launch.gamePath;
    const bool named = launch.assetKind.isVirtual || launch.assetKind.mapToResources;
    if (launch.source == DownloadSource::kMirror && named) {
        // The build's own mirror serves the assets of these eras as one archive.
        const std::string folder = game + "/assets/virtual/legacy/";
        const std::string archive = folder + kLegacyAssetsArchive;
        if (!FileExists(archive)) {
            wanted.push_back({kLegacyAssetsArchive, archive, endpoints.LegacyAssetsUrl(), true,
                              archive, folder, ""});
        }
        return;
    }
    ObjectFolders present(game + "/assets/objects/");
    for (const AssetObject& asset : launch.assetObjects) {
        const std::string relative = asset.hash.substr(0, 2) + "/" + asset.hash;
        const std::string path = game + "/assets/objects/" + relative;
        // An object is stored under the SHA-1 of its content, which its download checked
        // before it was moved into place whole: its name stands for its content. Looking
        // at each object's size would cost a start one look-up per object (4,000 for 1.21).
        if (present.Holds(asset.hash)) {
            continue;
        }
        const std::vector<std::string> urls =
            launch.source == DownloadSource::kMirror
                ? std::vector<std::string>{endpoints.AssetObjectUrl(asset.hash)}
                : CandidateUrls(endpoints.sources.resources + "/" + relative, launch.source,
                                endpoints);
        // An index without a size leaves the limit for files of unknown size.
        wanted.push_back(EntryFor(asset.name, path, urls, asset.hash, asset.size > 0 ? asset.size : -1));
    }
}

}  // namespace

bool BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints, DownloadList& list,
                       std::string& failure, const HostOs& host) {
    list.clear();
    DownloadList wanted;
    const std::string& game = launch.gamePath;
    const VersionDescriptor& descriptor = launch.descriptor;
    VerifiedFiles verified(game);
    for (const LibraryFile& file :
         ResolveLibraries(descriptor, game, host, launch.source, endpoints)) {
        if (verified.Holds(file.localPath, file.sha1, file.size)) {
            continue;
        }
        if (file.urls.empty()) {
            failure = NoAddress(file.fileName);
            return false;
        }
        wanted.push_back(EntryFor(file.fileName, file.localPath, file.urls, file.sha1, file.size));
    }

    const std::string& jarId = descriptor.jar.empty() ? descriptor.id : descriptor.jar;
    const std::string jar = ClientJarPath(game, jarId);
    if (!jarId.empty() && !verified.Holds(jar, descriptor.client.sha1, descriptor.client.size)) {
        std::vector<std::string> urls;
        if (launch.source == DownloadSource::kMirror) {
            urls = {endpoints.ClientJarUrl(jarId)};
        } else if (!descriptor.client.url.empty()) {
            urls = CandidateUrls(descriptor.client.url, launch.source, endpoints);
        } else {
            failure = NoAddress(jarId + ".jar");
            return false;
        }
        wanted.push_back(EntryFor(jarId + ".jar", jar, urls, descriptor.client.sha1,
                                  descriptor.client.size));
    }

    if (!descriptor.loggingFileId.empty() && !descriptor.loggingFile.url.empty()) {
        const std::string path = LogConfigPath(game, descriptor.loggingFileId);
        if (!verified.Holds(path, descriptor.loggingFile.sha1, descriptor.loggingFile.size)) {
            const DownloadSource source = launch.source == DownloadSource::kMirror
                                              ? DownloadSource::kOfficial
                                              : launch.source;
            wanted.push_back(EntryFor(descriptor.loggingFileId, path,
                                      CandidateUrls(descriptor.loggingFile.url, source, endpoints),
                                      descriptor.loggingFile.sha1, descriptor.loggingFile.size));
        }
    }
    verified.Save();

    ListAssets(launch, endpoints, wanted);
    if (const auto reason = EntryOutsideGame(wanted, game)) {
        failure = *reason;
        return false;
    }
    list = std::move(wanted);
    return true;
}

std::string LogConfigPath(const std::string& gamePath, const std::string& fileId) {
    return gamePath + "/assets/log_configs/" + fileId;
}

bool FetchPublishedFile(const std::string& localPath, const std::vector<std::string>& urls,
                        const std::string& sha1, std::int64_t size, const TransferLimit& limit,
                        const RetryPolicy& retry, const std::atomic<int>* cancel) {
    if (sha1.empty() || urls.empty()) {
        return false;
    }
    const auto matches = [&](const std::string& path) {
        return (size < 0 || platform::FileSize(path) == std::uint64_t(size)) &&
               FileSha1(path) == sha1;
    };
    if (matches(localPath)) {
        return true;
    }
    const auto parts = SplitPath(localPath);
    if (!parts || !MakeDirectories(localPath)) {
        return false;
    }
    const std::string fetched = localPath + ".fetched";
    std::chrono::milliseconds pause = retry.firstPause;
    for (int attempt = 1;; ++attempt) {
        for (const std::string& url : urls) {
            if (cancel != nullptr && *cancel != 0) {
                return false;
            }
            if (DownloadToFile(fetched, url, limit, cancel) && matches(fetched) &&
                platform::ReplacePath(fetched, localPath)) {
                return true;
            }
            platform::RemoveAll(fetched);
            DiagnosticLog::Instance().Write(DiagnosticLog::kError, "Fetch failed: %s", url.c_str());
        }
        if (attempt >= retry.tries || (cancel != nullptr && *cancel != 0)) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = RetryPolicy::NextPause(pause);
    }
}

bool ExtractNatives(const std::vector<LibraryFile>& files, const std::string& folder,
                    std::string& failure, const std::atomic<int>* cancel) {
    std::string stamp;
    for (const LibraryFile& file : files) {
        if (file.native) {
            stamp += std::to_string(platform::FileSize(file.localPath).value_or(0)) + " " +
                     file.localPath + "\n";
        }
    }
    if (stamp.empty()) {
        return true;
    }
    const std::string stampPath = folder + "/.unpacked";
    if (platform::ReadFile(stampPath) == stamp) {
        return true;
    }
    platform::RemoveAll(folder);
    UnpackLimits limits;
    limits.cancel = cancel;
    for (const LibraryFile& file : files) {
        if (file.native && !ExtractArchive(file.localPath, folder + "/", limits, file.extractExclude)) {
            platform::RemoveAll(folder);
            failure = "无法解压本地库 " + file.fileName + " 到 " + platform::NormalizePath(folder);
            return false;
        }
    }
    platform::WriteFileAtomic(stampPath, stamp, 0644);
    return true;
}

std::string GameAssetsFolder(const std::string& gamePath, const std::string& indexId,
                             const AssetIndexKind& kind, const std::string& instanceFolder) {
    if (kind.mapToResources) {
        return instanceFolder + "/resources";
    }
    if (kind.isVirtual) {
        return gamePath + "/assets/virtual/" + indexId;
    }
    return gamePath + "/assets";
}

bool PlaceNamedAssets(const std::string& gamePath, const std::string& indexId,
                      const std::vector<AssetObject>& objects, const AssetIndexKind& kind,
                      const std::string& instanceFolder, std::string& failure) {
    if (!kind.isVirtual && !kind.mapToResources) {
        return true;
    }
    const std::string folder = GameAssetsFolder(gamePath, indexId, kind, instanceFolder);
    for (const AssetObject& asset : objects) {
        // The names were checked when the index was read.
        const std::string target = folder + "/" + asset.name;
        const std::string source =
            gamePath + "/assets/objects/" + asset.hash.substr(0, 2) + "/" + asset.hash;
        if (platform::FileSize(target) == platform::FileSize(source) && FileExists(target)) {
            continue;
        }
        const auto content = platform::ReadFile(source);
        if (!content || !MakeDirectories(target) || !platform::WriteFileAtomic(target, *content, 0644)) {
            failure = "无法复制资源文件 " + asset.name + " 到 " + platform::NormalizePath(folder);
            return false;
        }
    }
    return true;
}
