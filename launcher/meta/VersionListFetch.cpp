#include "launcher/meta/VersionListFetch.h"

#include <algorithm>
#include <thread>

#include "common/RemoteSize.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "platform/GuiThreadCheck.h"

namespace {

bool Cancelled(const std::atomic<int>* cancel) {
    return cancel != nullptr && *cancel != 0;
}

// The pause is cut into short sleeps, so a cancel is noticed at once.
void Pause(std::chrono::milliseconds pause, const std::atomic<int>* cancel) {
    constexpr std::chrono::milliseconds kStep{20};
    for (auto left = pause; left.count() > 0 && !Cancelled(cancel); left -= kStep) {
        std::this_thread::sleep_for(std::min(left, kStep));
    }
}

// Downloads url beside the copy and puts it in place when it reads as a version list. The
// copy being fetched is this process's own: the version picker of a second launcher may
// fetch the same list at the same time.
bool Replace(const std::string& url, const std::string& localPath, const std::atomic<int>* cancel) {
    const std::string fetched =
        localPath + ".fetched." + std::to_string(platform::CurrentProcessId());
    if (DownloadToFile(fetched, url, transfer_limits::kVersionList, cancel) &&
        IsVersionList(fetched) && platform::ReplacePath(fetched, localPath)) {
        return true;
    }
    platform::RemoveAll(fetched);
    return false;
}

}  // namespace

std::string VersionListPath(const std::string& gamePath, DownloadSource source) {
    return gamePath + (source == DownloadSource::kMirror ? "/versions/versions.json"
                                                         : "/versions/version_manifest_v2.json");
}

void FetchVersionList(const VersionListSource& from, const std::atomic<int>* cancel) {
    platform::ExpectOffGuiThread("version list fetch");
    bool paused = false;
    for (const std::string& url : from.endpoints.VersionManifestUrls(from.source)) {
        const double size = QueryRemoteSize(url, cancel);
        if (!paused) {
            Pause(from.pause, cancel);
            paused = true;
        }
        if (Cancelled(cancel)) {
            return;
        }
        if (size != -1.0 && Replace(url, from.localPath, cancel)) {
            return;
        }
    }
}
