#include "launcher/meta/VersionListFetch.h"

#include <algorithm>
#include <thread>

#include "common/RemoteSize.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/GuiThreadCheck.h"

std::string VersionListPath(const std::string& gamePath) {
    return gamePath + "/versions/versions.json";
}

void FetchVersionList(const Endpoints& endpoints, const std::string& localPath,
                      std::chrono::milliseconds pause, const std::atomic<int>* cancel) {
    platform::ExpectOffGuiThread("version list fetch");
    const std::string url = endpoints.VersionManifestUrl();
    const double size = QueryRemoteSize(url, cancel);
    // The pause is cut into short sleeps, so a cancel is noticed at once.
    constexpr std::chrono::milliseconds kStep{20};
    const auto cancelled = [cancel] { return cancel != nullptr && *cancel != 0; };
    for (auto left = pause; left.count() > 0 && !cancelled(); left -= kStep) {
        std::this_thread::sleep_for(std::min(left, kStep));
    }
    if (size == -1.0 || cancelled()) {
        return;
    }
    const std::string fetched = localPath + ".fetched";
    if (!DownloadToFile(fetched, url, transfer_limits::kVersionList, cancel) ||
        !IsVersionList(fetched) || !platform::ReplacePath(fetched, localPath)) {
        platform::RemoveAll(fetched);
    }
}
