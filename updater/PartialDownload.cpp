#include "updater/PartialDownload.h"

#include <optional>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/Signature.h"
#include "updater/ReleaseStatement.h"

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

// True once the partial file holds the whole file; otherwise reason says why it does not.
bool Transfer(UpdaterJob& job, const DownloadEntry& entry, std::string& reason) {
    for (int attempt = 0; attempt < kAttempts && !job.Cancelled(); ++attempt) {
        const TransferOutcome outcome = RunAttempt(job, entry);
        if (outcome.kind == TransferOutcome::kComplete) {
            return true;
        }
        reason = outcome.reason;
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "download of %s failed: %s",
                                        entry.url.c_str(), outcome.reason.c_str());
        if (outcome.kind != TransferOutcome::kRestart &&
            outcome.kind != TransferOutcome::kPartialTooLong) {
            return false;
        }
    }
    return false;
}

enum class Verdict { kGood, kBad, kUnavailable, kCancelled };

// The statement and its signature are small; anything longer is no statement.
constexpr std::size_t kStatementCapacity = 4096;

void LogError(const std::string& text) {
    DiagnosticLog::Instance().Write(DiagnosticLog::kError, "%s", text.c_str());
}

// Fetches the maker's statement about the package at url and its signature, and checks both
// before a byte of the package is fetched.
Verdict FetchStatement(UpdaterJob& job, const std::string& url, const PackageExpectation& expected,
                       ReleaseStatement& statement) {
    std::string text;
    std::string signature;
    const std::string statementUrl = url + ".statement";
    if (!FetchToBuffer(text, kStatementCapacity, statementUrl, kSignatureTimeLimit,
                       &job.transfer.cancelRequested) ||
        !FetchToBuffer(signature, kSignatureCapacity, statementUrl + ".sig", kSignatureTimeLimit,
                       &job.transfer.cancelRequested)) {
        if (job.Cancelled()) {
            return Verdict::kCancelled;
        }
        LogError("no signed statement at " + statementUrl);
        return Verdict::kUnavailable;
    }
    if (!platform::VerifySignature(text, signature, job.settings.publicKey)) {
        LogError(statementUrl + " does not carry the maker's signature");
        return Verdict::kBad;
    }
    const std::optional<ReleaseStatement> read = ReadReleaseStatement(text);
    if (!read) {
        LogError(statementUrl + " is no statement the updater can read");
        return Verdict::kBad;
    }
    const std::string mismatch = StatementMismatch(*read, expected);
    if (!mismatch.empty()) {
        LogError(url + " refused: " + mismatch);
        return Verdict::kBad;
    }
    statement = *read;
    return Verdict::kGood;
}

bool MatchesStatement(const std::string& file, const ReleaseStatement& statement) {
    return FileLength(file) == std::uint64_t(statement.size) &&
           platform::FileSha256Hex(file) == statement.sha256;
}

}  // namespace

DownloadOutcome DownloadToPartialFile(UpdaterJob& job, const std::string& url,
                                      const std::string& finalPath, std::int64_t sizeLimit,
                                      const PackageExpectation& expected,
                                      std::string& failureReason) {
    failureReason.clear();
    const std::string partialPath = finalPath + ".tmp";
    const std::string sourcePath = partialPath + ".source";
    const auto forgetPartial = [&] {
        platform::RemoveAll(partialPath);
        platform::RemoveAll(sourcePath);
    };
    ReleaseStatement statement;
    switch (FetchStatement(job, url, expected, statement)) {
        case Verdict::kCancelled:
            return DownloadOutcome::kCancelled;
        // A statement that does not arrive is a failed transfer like the package's own:
        // the mirror may be out of reach, and the next run asks again.
        case Verdict::kUnavailable:
            return DownloadOutcome::kFailed;
        case Verdict::kBad:
            forgetPartial();
            return DownloadOutcome::kNotVerified;
        case Verdict::kGood:
            break;
    }
    if (statement.size > sizeLimit) {
        LogError(url + " refused: larger than the limit for its kind");
        forgetPartial();
        return DownloadOutcome::kNotVerified;
    }
    if (FileExists(partialPath) && platform::ReadFile(sourcePath) != url) {
        platform::RemoveAll(partialPath);
    }
    if (!platform::WriteFileAtomic(sourcePath, url, 0644)) {
        failureReason = "无法写入文件 " + sourcePath;
        return DownloadOutcome::kFailed;
    }
    const std::uint64_t local = FileLength(partialPath);
    const bool alreadyComplete = local > 0 && local == std::uint64_t(statement.size);
    if (alreadyComplete) {
        job.receiver->PostProgress(100, 100);
    } else {
        if (local > std::uint64_t(statement.size)) {
            platform::RemoveAll(partialPath);
        }
        DownloadEntry entry;
        entry.path = finalPath;
        entry.url = url;
        // The statement says how long the package is: a longer body is refused as it
        // arrives, not after it has filled the disk.
        entry.sizeLimit = statement.size;
        if (!Transfer(job, entry, failureReason)) {
            if (!FileExists(partialPath)) {
                platform::RemoveAll(sourcePath);
            }
            return job.Cancelled() ? DownloadOutcome::kCancelled : DownloadOutcome::kFailed;
        }
    }
    if (!MatchesStatement(partialPath, statement)) {
        LogError(url + " is not the package the maker's statement describes");
        forgetPartial();
        return DownloadOutcome::kNotVerified;
    }
    if (!platform::ReplacePath(partialPath, finalPath)) {
        failureReason = "无法写入文件 " + finalPath;
        return DownloadOutcome::kFailed;
    }
    platform::RemoveAll(sourcePath);
    return alreadyComplete ? DownloadOutcome::kAlreadyComplete : DownloadOutcome::kDownloaded;
}
