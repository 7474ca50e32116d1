#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"

// The local copy of the source's version list, in the game folder: the build's own mirror
// keeps its list at "versions/versions.json", Mojang's list (also from BMCLAPI) lives at
// "versions/version_manifest_v2.json", so switching sources never reads one as the other.
std::string VersionListPath(const std::string& gamePath, DownloadSource source);

// Where a version list comes from (the hosts and the source among them), where its local
// copy lives and the least time a fetch takes (see FetchVersionList).
struct VersionListSource {
    Endpoints endpoints;
    std::string localPath;
    std::chrono::milliseconds pause{0};
    DownloadSource source = DownloadSource::kMirror;
};

// Refreshes the local copy from the source's addresses, tried in order: asks the first one
// its size, waits `pause` (the busy indicator stays up at least that long, so it never
// merely flickers), then downloads. An address that gives no length, fails or answers
// with anything but a version list (an error page, a captive portal) leaves the copy as
// it is and the next address is tried. The copy is replaced only by a file that reads as a
// version list. The optional flag ends the requests and the pause early. Blocks; any
// thread but the GUI thread.
void FetchVersionList(const VersionListSource& from, const std::atomic<int>* cancel = nullptr);
