#pragma once

#include <chrono>
#include <thread>

#include "launcher/net/DownloadEntry.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/ManualResetEvent.h"

class DownloadReceiver;

// The download window's work without the window (on its own copy of the list): a worker thread fetches every entry in
// order with resumable transfers, a speed thread reports the bytes of each second, and
// archives are unpacked on an extraction thread, one at a time, while later entries
// download. A failed attempt is reported and retried after a pause that doubles from
// 1 s up to 30 s; Cancel ends the run within about a second. The job owns its threads:
// the destructor cancels and waits for them. Start, Cancel and the destructor belong to
// the thread that owns the job; the receiver is called from the job's threads.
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

    // The first retry pause; tests shorten it.
    void SetFirstRetryPause(std::chrono::milliseconds pause) { firstRetryPause_ = pause; }

private:
    void RunWorker();
    void RunSpeedThread();
    // Fetches one entry until it is in place; false when the run was cancelled.
    bool FetchEntry(std::size_t index);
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
    std::chrono::milliseconds firstRetryPause_{1000};
    std::thread worker_;
    std::thread speedThread_;
    std::thread extractionThread_;
};
