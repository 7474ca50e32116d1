#pragma once

#include "launcher/launch/CancelFlag.h"
#include "launcher/launch/LaunchEvent.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/RetryPolicy.h"

// Fetches the list with a DownloadJob and reports it as launch events: DownloadStarted,
// the job's progress, then DownloadEnded, which it also returns. The cancel flag stops the
// job; the call returns once the job's threads have ended. Blocks the calling thread.
launch_events::DownloadEnded RunReportedDownload(const DownloadList& list, LaunchListener& listener,
                                                 CancelFlag& cancel, RetryPolicy retry = {});
