#pragma once

#include <cstdint>
#include <string>

#include "updater/ReleaseStatement.h"
#include "updater/UpdaterJob.h"

// How DownloadToPartialFile ended.
enum class DownloadOutcome {
    kDownloaded,       // fetched now and verified; the file is at its final path
    kAlreadyComplete,  // an earlier run had fetched it all; verified and at its final path
    kCancelled,        // cancelled; the partial file stays to be continued
    kFailed,           // the transfer failed (the statement's included), the reason says
                       // why; the partial file stays to be continued
    kNotVerified,      // the maker's signed statement does not match its signature, names
                       // another package than expected, or the file is not the one it
                       // describes; nothing is at the final path, and a file that failed
                       // the check is deleted
};

// Fetches the maker's signed statement about url (url + ".statement", signed in
// url + ".statement.sig") and refuses the package unless the statement names what was
// expected. Then fetches url into finalPath + ".tmp" (continuing what an earlier run of the
// same url left there), reporting progress, no longer than the statement's size and at
// most sizeLimit (transfer_limits), and moves it to finalPath only when its size and
// SHA-256 are the statement's. The file is checked from the disk in pieces, never held in
// memory whole. The url is kept beside the partial file, so a partial file of another
// download (another version) is started afresh, never continued. An HTTP error answer is
// a failed transfer, never part of the file. With kFailed, failureReason says why in the
// user's words ("服务器返回错误 404"), or is empty when the cause is not known. Runs on the
// worker.
DownloadOutcome DownloadToPartialFile(UpdaterJob& job, const std::string& url,
                                      const std::string& finalPath, std::int64_t sizeLimit,
                                      const PackageExpectation& expected,
                                      std::string& failureReason);
