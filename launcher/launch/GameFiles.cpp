#include "launcher/launch/GameFiles.h"

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/launch/Libraries.h"
#include "launcher/net/HttpTransfer.h"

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

DownloadList BuildDownloadList(const LaunchFiles& launch, const Endpoints& endpoints,
                               const HostOs& host) {
    DownloadList list;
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
        list.push_back(std::move(entry));
    }

    const std::string& id = launch.descriptor.id;
    const std::string jar = game + "/versions/" + id + "/" + id + ".jar";
    if (!id.empty() && !FileExists(jar)) {
        list.push_back({jar, jar, endpoints.ClientJarUrl(id), false, "", "", ""});
    }

    if (IsLegacyVersion(launch.instanceVersion)) {
        const std::string folder = game + "/assets/virtual/legacy/";
        const std::string archive = folder + kLegacyAssetsArchive;
        if (!FileExists(archive)) {
            list.push_back({kLegacyAssetsArchive, archive, endpoints.LegacyAssetsUrl(), true, archive,
                            folder, ""});
        }
        return list;
    }
    for (const AssetObject& asset : launch.assetObjects) {
        const std::string path =
            game + "/assets/objects/" + asset.hash.substr(0, 2) + "/" + asset.hash;
        if (!FileExists(path)) {
            // An object is stored under the SHA-1 of its content, so the name checks it.
            list.push_back({asset.name, path, endpoints.AssetObjectUrl(asset.hash), false, "", "",
                            asset.hash});
        }
    }
    return list;
}
