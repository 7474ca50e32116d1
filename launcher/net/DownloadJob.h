#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "launcher/net/DownloadEntry.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/net/RetryPolicy.h"
#include "platform/ManualResetEvent.h"

class DownloadReceiver;

// The download window's work without the window (on its own copy of the list): a worker
// thread fetches every entry in order with resumable transfers, a speed thread reports the
// bytes of each second, and archives are unpacked on an extraction thread, one at a time,
// while later entries download. A file goes into place only when its hash matches (when
// the entry names one) and, for a jar or zip, when it reads back as an archive. A failed
// attempt is reported and retried after a pause that doubles (RetryPolicy); an entry that
// fails every try is given up, the later ones are still fetched, and the run ends naming
// the entries given up. Cancel ends the run within about a second, even while a request
// waits on a silent server. The job owns its threads: the destructor cancels and waits for
// them. Start, Cancel and the destructor belong to the thread that owns the job; the
// receiver is called from the job's threads.
class DownloadJob {
public:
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

private:
    void RunWorker();
    void RunSpeedThread();
    enum class EntryOutcome { kInPlace, kGaveUp, kCancelled };
    // Tries one entry until it is in place, it has had all its tries or the run is
    // cancelled.
    EntryOutcome FetchEntry(std::size_t index);
    // One attempt at an entry: why it failed, or nothing when the file is in place.
    std::optional<std::string> TryEntry(std::size_t index);
    void StartExtraction(const DownloadEntry& entry);
    void WaitForExtraction();
    // Sleeps for the pause or until Cancel, whichever comes first.
    void PauseBeforeRetry(std::chrono::milliseconds pause);

    const DownloadList entries_;
    DownloadReceiver& receiver_;
    TransferState state_;
    platform::ManualResetEvent extractDone_{true};
    platform::ManualResetEvent speedThreadDone_{true};
    platform::ManualResetEvent cancelled_{false};
    platform::ManualResetEvent speedStop_{false};
    RetryPolicy retry_;
    std::thread worker_;
    std::thread speedThread_;
    std::thread extractionThread_;
};
