#include "launcher/launch/GameFiles.h"

#include <optional>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/Path.h"

namespace {

// Fetches the file when its length differs from the mirror's; true when nothing was
// needed or the download succeeded.
bool RefreshWhenLengthDiffers(const std::string& localPath, const std::string& url) {
    const double local = double(FileLength(localPath));
    const double remote = QueryRemoteSize(url);
    if (remote == -1.0 || local == remote) {
        return true;
    }
    if (!DownloadToFile(localPath, url)) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "Refresh failed: %s", url.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool RefreshVersionFile(const std::string& gamePath, const std::string& versionId,
                        const Endpoints& endpoints) {
    if (versionId.empty()) {
        return false;
    }
    return RefreshWhenLengthDiffers(VersionDescriptorPath(gamePath, versionId),
                                    endpoints.VersionDescriptorUrl(versionId));
}

bool RefreshAssetIndexFile(const std::string& gamePath, const std::string& indexId,
                           const Endpoints& endpoints) {
    if (indexId.empty()) {
        return false;
    }
    return RefreshWhenLengthDiffers(AssetIndexPath(gamePath, indexId),
                                    endpoints.AssetIndexUrl(indexId));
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
        wanted.push_back({jar, jar, endpoints.ClientJarUrl(id), false, "", "", ""});
    }

    if (IsLegacyVersion(launch.instanceVersion)) {
        const std::string folder = game + "/assets/virtual/legacy/";
        const std::string archive = folder + kLegacyAssetsArchive;
        if (!FileExists(archive)) {
            wanted.push_back({kLegacyAssetsArchive, archive, endpoints.LegacyAssetsUrl(), true,
                              archive, folder, ""});
        }
    } else {
        for (const AssetObject& asset : launch.assetObjects) {
            const std::string path =
                game + "/assets/objects/" + asset.hash.substr(0, 2) + "/" + asset.hash;
            if (!FileExists(path)) {
                // An object is stored under the SHA-1 of its content, so the name checks it.
                wanted.push_back({asset.name, path, endpoints.AssetObjectUrl(asset.hash), false,
                                  "", "", asset.hash});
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
