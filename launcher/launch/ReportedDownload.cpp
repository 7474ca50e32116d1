/*
 * Runs a DownloadJob to its end for a caller that blocks meanwhile. The job's threads call
 * DownloadEvents, which passes progress on to the listener at once and keeps the result in end_.
 * RunReportedDownload sleeps on the cancel flag, which serves both as the stop signal and as the
 * bell rung when the job is done. The listener hears DownloadStarted and DownloadEnded from the
 * calling thread, and what lies between from the job's threads.
 */
#include "launcher/launch/ReportedDownload.h"

#include <mutex>
#include <optional>

#include "common/DiagnosticLog.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"

namespace {

// The job's reports passed on as events, and its end kept for the waiting thread. Called
// on the job's threads; the end wakes the cancel flag's waiter.
class DownloadEvents : public DownloadReceiver {
public:
    DownloadEvents(LaunchListener& listener, CancelFlag& cancel)
        : listener_(listener), cancel_(cancel) {}

    // Returns a copy made under the lock, as the waiting thread asks while a job thread may be
    // storing the result.
    std::optional<launch_events::DownloadEnded> End() const {
        const std::lock_guard lock(mutex_);
        return end_;
    }

private:
    void DownloadIndex(int index, int count) override {
        listener_.OnLaunchEvent(launch_events::DownloadIndex{index, count});
    }
    void DownloadProgress(int receivedKiB, int totalKiB) override {
        listener_.OnLaunchEvent(launch_events::DownloadProgress{receivedKiB, totalKiB});
    }
    void DownloadFile(const std::string& name, int size) override {
        listener_.OnLaunchEvent(launch_events::DownloadFile{name, size});
    }
    void DownloadBytes(std::int64_t received, std::int64_t total) override {
        listener_.OnLaunchEvent(launch_events::DownloadBytes{received, total});
    }
    void DownloadSpeed(int bytesPerSecond) override {
        listener_.OnLaunchEvent(launch_events::DownloadSpeed{bytesPerSecond});
    }
    void DownloadFailed(const std::string& name, const std::string& reason) override {
        // Failed attempts are retried with no more than a note in the window; the log
        // keeps why.
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "download: %s: %s", name.c_str(),
                                        reason.c_str());
    }
    void DownloadRetrying(int attempt, int tries) override {
        listener_.OnLaunchEvent(launch_events::DownloadRetrying{attempt, tries});
    }
    void DownloadFinished(int result, const std::vector<FailedDownload>& failed) override {
        {
            // The inner block releases mutex_ before Wake, since the woken waiter calls End(),
            // which takes it again. Waking before end_ is set would let the waiter find nothing
            // and sleep on.
            const std::lock_guard lock(mutex_);
            end_ = launch_events::DownloadEnded{result, failed};
        }
        cancel_.Wake();
    }

    LaunchListener& listener_;
    CancelFlag& cancel_;
    mutable std::mutex mutex_;
    std::optional<launch_events::DownloadEnded> end_;
};

}  // namespace

launch_events::DownloadEnded RunReportedDownload(const DownloadList& list, LaunchListener& listener,
                                                 CancelFlag& cancel, RetryPolicy retry) {
    listener.OnLaunchEvent(launch_events::DownloadStarted{int(list.size())});
    // Declared outside the job's block so that it outlives the job, whose threads report to it
    // until they end.
    DownloadEvents events(listener, cancel);
    {
        DownloadJob job(list, events);
        job.SetRetryPolicy(retry);
        job.Start();
        if (!cancel.WaitUntil([&] { return events.End().has_value(); })) {
            job.Cancel();
        }
        // The job's threads end with it, after their last report.
    }
    // After a cancel the job may end without a result, which then counts as cancelled; a result
    // that did arrive is reported as it is.
    launch_events::DownloadEnded end =
        events.End().value_or(launch_events::DownloadEnded{kDownloadCancelled, {}});
    listener.OnLaunchEvent(end);
    return end;
}
