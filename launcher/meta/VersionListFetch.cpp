#include "launcher/meta/VersionListFetch.h"

#include <thread>

#include "common/RemoteSize.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"

std::string VersionListPath(const std::string& gamePath) {
    return gamePath + "/versions/versions.json";
}

void FetchVersionList(const Endpoints& endpoints, const std::string& localPath,
                      std::chrono::milliseconds pause) {
    const std::string url = endpoints.VersionManifestUrl();
    const double size = QueryRemoteSize(url);
    std::this_thread::sleep_for(pause);
    if (size == -1.0) {
        return;
    }
    const std::string fetched = localPath + ".fetched";
    if (!DownloadToFile(fetched, url, transfer_limits::kVersionList) || !IsVersionList(fetched) ||
        !platform::ReplacePath(fetched, localPath)) {
        platform::RemoveAll(fetched);
    }
}
