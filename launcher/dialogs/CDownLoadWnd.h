#pragma once

#include "launcher/launch/LaunchReceiver.h"
#include "launcher/net/DownloadReceiver.h"

class CWindowWnd;

// Placeholder until the download window lands.
inline DownloadOutcome RunDownloadWindow(CWindowWnd*, const DownloadList&) {
    return {kDownloadCancelled, {}};
}
