#pragma once

#include <cstdint>
#include <string>

#include "updater/UpdaterJob.h"

// How DownloadToPartialFile ended.
enum class DownloadOutcome {
    kDownloaded,       // fetched now and verified; the file is at its final path
    kAlreadyComplete,  // an earlier run had fetched it all; verified and at its final path
    kEnded,            // cancelled or failed; the partial file stays to be continued
    kNotVerified,      // the maker's signature is missing or does not match; nothing is
                       // at the final path, and a file that failed the check is deleted
};

// Fetches url into finalPath + ".tmp" (continuing what an earlier run of the same url left
// there), reporting progress, then checks the file against the signature at url + ".sig"
// and only then moves it to finalPath. The url is kept beside the partial file, so a
// partial file of another download (another version) is started afresh, never continued.
// An HTTP error answer is a failed transfer, never part of the file, and so is a body
// longer than sizeLimit (transfer_limits). Runs on the worker.
DownloadOutcome DownloadToPartialFile(UpdaterJob& job, const std::string& url,
                                      const std::string& finalPath, std::int64_t sizeLimit);
