#pragma once

#include <chrono>
#include <string>

#include "launcher/net/Endpoints.h"

// The local copy of the mirror's version list: the game folder followed by
// "/versions/versions.json".
std::string VersionListPath(const std::string& gamePath);

// Refreshes the local copy from the mirror: asks the size, waits `pause` (the busy
// indicator stays up at least that long, so it never merely flickers), then downloads,
// unless the mirror answered with no length. The copy is replaced only by a file that
// reads as a version list; a failed download or anything else keeps the earlier copy.
// Blocks; any thread.
void FetchVersionList(const Endpoints& endpoints, const std::string& localPath,
                      std::chrono::milliseconds pause);
