#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a download run ended; 1 and 2 are also the download window's modal results.
enum DownloadResult { kDownloadComplete = 1, kDownloadCancelled = 2, kDownloadIncomplete = 3 };

// An entry given up: its name and why its last attempt failed, in the launcher's words.
struct FailedDownload {
    std::string name;
    std::string reason;

    bool operator==(const FailedDownload&) const = default;
};

// Where the download threads report: the launch passes the reports on as its events,
// tests record the calls. Called from the worker and speed threads; an implementation
// must only hand the values on. Index, file and progress reports come at a bounded rate,
// so the window redraws a few times a second however many small files finish.
class DownloadReceiver {
public:
    virtual ~DownloadReceiver() = default;

    // Entries done (in place or given up) of count; 0 of count first.
    virtual void DownloadIndex(int index, int count) = 0;
    // KiB received of KiB total of the file last named by DownloadFile (total 0: not
    // announced).
    virtual void DownloadProgress(int receivedKiB, int totalKiB) = 0;
    // One of the files in flight, shown until it ends, and the size its answer announced
    // (-1: unknown).
    virtual void DownloadFile(const std::string& name, int size) = 0;
    // Bytes of the run so far (entries in place and the transfers in flight) and the bytes
    // of the whole list; total is -1 until the size of every entry is known.
    virtual void DownloadBytes(std::int64_t received, std::int64_t total) = 0;
    // Bytes received by all transfers in the last second.
    virtual void DownloadSpeed(int bytesPerSecond) = 0;
    // Why an attempt at the named file failed; it is tried again unless it has had all its
    // tries.
    virtual void DownloadFailed(const std::string& name, const std::string& reason) = 0;
    // A failed attempt is to be followed by attempt number attempt of tries, after a pause:
    // the window says so instead of showing a speed of nothing.
    virtual void DownloadRetrying(int attempt, int tries) = 0;
    // The worker is done: kDownloadComplete when every entry is in place,
    // kDownloadCancelled when the user cancelled, kDownloadIncomplete when some entries
    // failed every try; failed then holds them, in list order.
    virtual void DownloadFinished(int result, const std::vector<FailedDownload>& failed) = 0;
};
