#include "updater/PartialDownload.h"

#include <optional>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/Signature.h"

namespace {

// A signature file is 64 bytes; anything much longer is no signature.
constexpr std::size_t kSignatureCapacity = 1024;
constexpr std::chrono::seconds kSignatureTimeLimit{60};
// How long the worker sleeps in libcurl between looks at the progress.
constexpr int kProgressIntervalMs = 200;
// A partial file the server refuses to continue is started once more from zero.
constexpr int kAttempts = 2;

int KiB(std::int64_t bytes) {
    return int(bytes / 1024);
}

// Runs one attempt in a multi handle of its own, so the worker can report progress between
// waits; the attempt's own callback ends it on cancel, even while nothing arrives.
TransferOutcome RunAttempt(UpdaterJob& job, const DownloadEntry& entry) {
    ResumableTransfer transfer(entry, job.transfer);
    const std::string problem = transfer.Open();
    if (!problem.empty()) {
        return {TransferOutcome::kFailed, problem};
    }
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        return transfer.Finish(CURLE_OUT_OF_MEMORY);
    }
    curl_multi_add_handle(multi, transfer.Handle());
    CURLcode result = CURLE_OK;
    int running = 1;
    std::pair<int, int> posted{-1, -1};
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (transfer.Answered() && transfer.Total() > 0) {
            const std::pair<int, int> progress{KiB(transfer.Received()), KiB(transfer.Total())};
            if (progress != posted) {
                job.receiver->PostProgress(progress.first, progress.second);
                posted = progress;
            }
        }
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, kProgressIntervalMs, nullptr);
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi, transfer.Handle());
    curl_multi_cleanup(multi);
    return transfer.Finish(result);
}

bool Transfer(UpdaterJob& job, const DownloadEntry& entry) {
    for (int attempt = 0; attempt < kAttempts && !job.Cancelled(); ++attempt) {
        const TransferOutcome outcome = RunAttempt(job, entry);
        if (outcome.kind == TransferOutcome::kComplete) {
            return true;
        }
        if (outcome.kind != TransferOutcome::kRestart &&
            outcome.kind != TransferOutcome::kPartialTooLong) {
            // The window keeps its last text; the log says why.
            DiagnosticLog::Instance().Write(DiagnosticLog::kError, "download of %s failed: %s",
                                            entry.url.c_str(), outcome.reason.c_str());
            return false;
        }
    }
    return false;
}

enum class Verdict { kGood, kBad, kUnavailable, kCancelled };

Verdict CheckSignature(UpdaterJob& job, const std::string& url, const std::string& file) {
    std::string signature;
    if (!FetchToBuffer(signature, kSignatureCapacity, url + ".sig", kSignatureTimeLimit,
                       &job.transfer.cancelRequested)) {
        if (job.Cancelled()) {
            return Verdict::kCancelled;
        }
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "no signature at %s.sig",
                                        url.c_str());
        return Verdict::kUnavailable;
    }
    if (!platform::VerifyFileSignature(file, signature, job.settings.publicKey)) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError,
                                        "%s does not carry the maker's signature", url.c_str());
        return Verdict::kBad;
    }
    return Verdict::kGood;
}

}  // namespace

DownloadOutcome DownloadToPartialFile(UpdaterJob& job, const std::string& url,
                                      const std::string& finalPath, std::int64_t sizeLimit) {
    const std::string partialPath = finalPath + ".tmp";
    const std::string sourcePath = partialPath + ".source";
    if (FileExists(partialPath) && platform::ReadFile(sourcePath) != url) {
        platform::RemoveAll(partialPath);
    }
    if (!platform::WriteFileAtomic(sourcePath, url, 0644)) {
        return DownloadOutcome::kEnded;
    }
    const std::uint64_t local = FileLength(partialPath);
    const double remote = QueryRemoteSize(url, &job.transfer.cancelRequested);
    if (job.Cancelled()) {
        return DownloadOutcome::kEnded;
    }
    const bool alreadyComplete = local > 0 && double(local) == remote;
    if (alreadyComplete) {
        job.receiver->PostProgress(100, 100);
    } else {
        if (remote >= 0 && double(local) > remote) {
            platform::RemoveAll(partialPath);
        }
        DownloadEntry entry;
        entry.path = finalPath;
        entry.url = url;
        entry.sizeLimit = sizeLimit;
        if (!Transfer(job, entry)) {
            if (!FileExists(partialPath)) {
                platform::RemoveAll(sourcePath);
            }
            return DownloadOutcome::kEnded;
        }
    }
    switch (CheckSignature(job, url, partialPath)) {
        case Verdict::kCancelled:
            return DownloadOutcome::kEnded;
        case Verdict::kUnavailable:
            return DownloadOutcome::kNotVerified;
        case Verdict::kBad:
            platform::RemoveAll(partialPath);
            platform::RemoveAll(sourcePath);
            return DownloadOutcome::kNotVerified;
        case Verdict::kGood:
            break;
    }
    if (!platform::ReplacePath(partialPath, finalPath)) {
        return DownloadOutcome::kEnded;
    }
    platform::RemoveAll(sourcePath);
    return alreadyComplete ? DownloadOutcome::kAlreadyComplete : DownloadOutcome::kDownloaded;
}
