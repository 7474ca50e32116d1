#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/net/DownloadEntry.h"
#include "launcher/net/ResumableTransfer.h"
#include "launcher/net/RetryPolicy.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/ManualResetEvent.h"

class DownloadReceiver;

// The download window's work without the window (on its own copy of the list): a worker
// thread fetches the entries, up to kMaxTransfers at once over reused connections, in list
// order as transfers free up; a speed thread reports the bytes of each second, and
// archives are unpacked on an extraction thread, one at a time and in list order, while
// later entries download; an archive that cannot be unpacked is removed and its entry
// given up. A file goes into place only when its hash matches (when the
// entry names one) and, for a jar or zip, when it reads back as an archive. A failed
// attempt is reported and retried after a pause that doubles (RetryPolicy), while other
// entries go on; an entry that fails every try is given up, and the run ends naming the
// entries given up with the reason of their last failure. Besides the file in flight it
// reports the bytes of the whole run, with their total once the size of every entry is
// known (from the list, or from the answer that brings it; libraries and the client jar,
// early in the list, declare none), and that a failed attempt waits for its next try. A server that turns connections away
// while others are open lowers the number of transfers at once instead of costing a try;
// every run of as many transfers done as run at once raises it again by one. A host that
// is still busy with one transfer at a time gets no request until its pause is over
// (doubling, or its Retry-After up to a limit); once it has been busy RetryPolicy::tries
// times in a row, every entry waiting on it is given up, so a busy mirror costs a few
// requests, not a few for each file. A body longer than its entry's MaxBytes fails the
// attempt, and each attempt has an overall time limit (SetAttemptTimeLimit). Two entries
// with the same target never run at once. Cancel ends the run within about a second, even
// while requests wait on a silent server. The job owns its threads: the destructor cancels
// and waits for them. Start, Cancel and the destructor belong to the thread that owns the
// job; the receiver is called from the job's threads.
class DownloadJob {
public:
    static constexpr int kMaxTransfers = 8;
    // Shortest time between two reports of the same kind to the receiver, so the window
    // redraws at a bounded rate however many small files finish.
    static constexpr std::chrono::milliseconds kReportInterval{50};

    DownloadJob(const DownloadList& entries, DownloadReceiver& receiver);
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    void Start();
    void Cancel();

    // Signalled while no extraction runs.
    platform::ManualResetEvent& ExtractDone() { return extractDone_; }

    // Before Start; tests shorten the pauses.
    void SetRetryPolicy(RetryPolicy retry) { retry_ = retry; }
    // Before Start: how long one attempt may take in all, instead of the time its size
    // limit needs (transfer_limits::TimeFor).
    void SetAttemptTimeLimit(std::chrono::milliseconds limit) { state_.attemptTimeLimit = limit; }
    // Before Start: how much checking and unpacking one archive may read and write (the
    // cancel flag is the job's own).
    void SetUnpackLimits(std::uint64_t maxItemBytes, std::uint64_t maxTotalBytes) {
        unpackLimits_.maxItemBytes = maxItemBytes;
        unpackLimits_.maxTotalBytes = maxTotalBytes;
    }

private:
    using Clock = std::chrono::steady_clock;
    enum class Stage { kWaiting, kRunning, kInPlace, kGaveUp };
    // Where one entry stands in the run; touched by the worker thread only.
    struct EntryRun {
        Stage stage = Stage::kWaiting;
        std::string target;  // the normalised path, to keep two transfers off one file
        std::string host;    // scheme, host and port of its URL, lower case
        int failedTries = 0;
        std::string lastFailure;  // why its last attempt failed, for the list of given-up files
        std::int64_t size = -1;   // declared or announced; -1: not known yet
        std::chrono::milliseconds nextPause{0};
        Clock::time_point notBefore{};
    };
    // How a host has answered lately; touched by the worker thread only.
    struct HostRun {
        int busyInARow = 0;
        std::chrono::milliseconds pause{0};
        Clock::time_point notBefore{};
        bool gaveUp = false;
    };
    struct InFlight {
        std::size_t index;
        std::unique_ptr<ResumableTransfer> transfer;
    };

    void RunWorker();
    void RunSpeedThread();
    void StartTransfers(CURLM* multi, Clock::time_point now);
    bool CanStart(std::size_t index, Clock::time_point now) const;
    void FinishTransfer(CURLM* multi, CURL* handle, CURLcode code);
    // Checks and moves a complete partial file into place: why not, or empty when done.
    std::string PlaceFile(const DownloadEntry& entry);
    void RecordFailure(std::size_t index, const std::string& reason);
    // Moves a failed entry on to its next address, which gets tries of its own; false when
    // it has none left.
    bool TryNextAddress(std::size_t index, const std::string& reason);
    void GiveUp(std::size_t index, const std::string& reason);
    // Counts the entry's size into the run's total once it is known (size >= 0).
    void LearnSize(std::size_t index, std::int64_t size);
    // A busy answer while one transfer runs: pauses the entry's host, or gives it up.
    void RecordBusyHost(std::size_t index, const TransferOutcome& outcome);
    void EndEntry(std::size_t index, Stage stage);
    bool AllEntriesEnded() const;
    // Starts the next archive in list order when no extraction runs; with drain, waits for
    // every archive in place to be unpacked, whatever earlier entries did.
    void ExtractReadyArchives(bool drain);
    void StartExtraction(std::size_t index);
    // Waits for the running extraction, if any, and gives its entry up when it failed.
    void WaitForExtraction();
    // Reports the finished count, the file shown and its progress, at most once per
    // kReportInterval unless forced.
    void Report(bool force);
    // Makes the transfer the one the window shows, unless another was shown too recently.
    void ShowFile(const ResumableTransfer& transfer, std::size_t index);
    void ReportProgress(const ResumableTransfer& transfer);
    // Bytes in place plus the bytes of the transfers in flight.
    std::int64_t BytesReceived() const;

    // An entry's url moves on to its next fallback when a source fails it.
    DownloadList entries_;
    DownloadReceiver& receiver_;
    TransferState state_;
    RetryPolicy retry_;
    UnpackLimits unpackLimits_{kMaxUnpackedItemBytes, kMaxUnpackedArchiveBytes,
                               &state_.cancelRequested};
    std::vector<EntryRun> runs_;
    std::map<std::string, HostRun> hosts_;
    std::vector<InFlight> inFlight_;
    std::size_t transferLimit_ = kMaxTransfers;
    std::size_t completedAtLimit_ = 0;  // transfers done in a row since the limit changed
    std::size_t ended_ = 0;
    std::size_t firstOpen_ = 0;  // every entry before it has ended
    std::size_t nextToExtract_ = 0;
    // The entry the extraction thread unpacks; kNoEntry when none was started since the
    // last wait. Its result is written before extractDone_ is set.
    static constexpr std::size_t kNoEntry = std::size_t(-1);
    std::size_t extracting_ = kNoEntry;
    bool extractionFailed_ = false;
    // What the receiver was last told.
    const ResumableTransfer* shown_ = nullptr;
    int reportedEnded_ = -1;
    std::pair<int, int> reportedProgress_{-1, -1};
    std::int64_t bytesInPlace_ = 0;
    std::int64_t knownBytes_ = 0;     // the sizes known so far
    std::size_t sizesUnknown_ = 0;    // entries whose size is not known yet
    std::pair<std::int64_t, std::int64_t> reportedBytes_{-1, -1};
    Clock::time_point lastReport_{};
    Clock::time_point lastFileShown_{};
    platform::ManualResetEvent extractDone_{true};
    platform::ManualResetEvent speedThreadDone_{true};
    platform::ManualResetEvent speedStop_{false};
    std::thread worker_;
    std::thread speedThread_;
    std::thread extractionThread_;
};
