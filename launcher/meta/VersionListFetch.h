#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "launcher/net/Endpoints.h"

// The local copy of the mirror's version list: the game folder followed by
// "/versions/versions.json".
std::string VersionListPath(const std::string& gamePath);

// Where a version list comes from, where its local copy lives and the least time a fetch
// takes (see FetchVersionList).
struct VersionListSource {
    Endpoints endpoints;
    std::string localPath;
    std::chrono::milliseconds pause{0};
};

// Refreshes the local copy from the mirror: asks the size, waits `pause` (the busy
// indicator stays up at least that long, so it never merely flickers), then downloads,
// unless the mirror answered with no length. The copy is replaced only by a file that
// reads as a version list; a failed download or anything else keeps the earlier copy.
// The optional flag ends the requests and the pause early. Blocks; any thread but the
// GUI thread.
void FetchVersionList(const Endpoints& endpoints, const std::string& localPath,
                      std::chrono::milliseconds pause, const std::atomic<int>* cancel = nullptr);
