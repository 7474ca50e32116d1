#include "launcher/net/DownloadJob.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Jars and zips carry no hash in the descriptors, so their structure is the only check
// that a download is whole.
bool IsArchive(const DownloadEntry& entry) {
    return entry.extract || EndsWithNoCase(entry.path, ".jar") ||
           EndsWithNoCase(entry.path, ".zip");
}

// "http://Mirror:8080/a/b" -> "http://mirror:8080": pauses for a busy server apply to every
// file it serves.
std::string HostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::string host = url.substr(0, url.find('/', start));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return host;
}

constexpr const char* kBusyHostGivenUp = "服务器繁忙";

}  // namespace

DownloadJob::DownloadJob(const DownloadList& entries, DownloadReceiver& receiver)
    : entries_(entries), receiver_(receiver), runs_(entries_.size()) {
    sizesUnknown_ = entries_.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        runs_[i].target = platform::NormalizePath(entries_[i].path);
        runs_[i].host = HostOf(entries_[i].url);
        LearnSize(i, entries_[i].size);
    }
}

DownloadJob::~DownloadJob() {
    Cancel();
    if (worker_.joinable()) {
        worker_.join();
    }
    if (speedThread_.joinable()) {
        speedThread_.join();
    }
    WaitForExtraction();
}

void DownloadJob::Start() {
    speedThreadDone_.Reset();
    worker_ = std::thread(&DownloadJob::RunWorker, this);
    speedThread_ = std::thread(&DownloadJob::RunSpeedThread, this);
}

void DownloadJob::Cancel() {
    state_.cancelRequested = 1;
}

void DownloadJob::RunWorker() {
    CURLM* multi = curl_multi_init();
    if (multi != nullptr) {
        // The connections of finished transfers stay open for the next ones.
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, long(kMaxTransfers));
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].fallbackUrls.clear();
            GiveUp(i, "无法创建下载连接");
        }
    }
    Report(true);
    while (!state_.cancelRequested && !AllEntriesEnded()) {
        StartTransfers(multi, Clock::now());
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        bool finished = false;
        while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                FinishTransfer(multi, message->easy_handle, message->data.result);
                finished = true;
            }
        }
        ExtractReadyArchives(false);
        Report(false);
        // A finished transfer's place goes to the next entry at once. Otherwise this wakes
        // on network activity; the time-out paces retries, reports and the cancel check
        // while transfers wait.
        if (!finished) {
            curl_multi_poll(multi, nullptr, 0, int(kReportInterval.count()), nullptr);
        }
    }
    for (InFlight& transfer : inFlight_) {
        curl_multi_remove_handle(multi, transfer.transfer->Handle());
        transfer.transfer->Finish(CURLE_ABORTED_BY_CALLBACK);
    }
    inFlight_.clear();
    shown_ = nullptr;
    curl_multi_cleanup(multi);
    // An archive in place that a cancel kept from being unpacked is removed with the rest
    // (WaitForExtraction): it would keep itself off every later download list.
    ExtractReadyArchives(true);
    Report(true);
    state_.stopSpeedThread = 1;
    speedStop_.Set();
    speedThreadDone_.Wait();
    std::vector<FailedDownload> failed;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (runs_[i].stage == Stage::kGaveUp) {
            failed.push_back({entries_[i].name, runs_[i].lastFailure});
        }
    }
    int result = failed.empty() ? kDownloadComplete : kDownloadIncomplete;
    if (state_.cancelRequested) {
        result = kDownloadCancelled;
    }
    receiver_.DownloadFinished(result, failed);
}

void DownloadJob::StartTransfers(CURLM* multi, Clock::time_point now) {
    while (firstOpen_ < entries_.size() && (runs_[firstOpen_].stage == Stage::kInPlace ||
                                            runs_[firstOpen_].stage == Stage::kGaveUp)) {
        ++firstOpen_;
    }
    for (std::size_t i = firstOpen_; i < entries_.size() && inFlight_.size() < transferLimit_;
         ++i) {
        if (runs_[i].stage == Stage::kWaiting && hosts_[runs_[i].host].gaveUp) {
            GiveUp(i, kBusyHostGivenUp);
            continue;
        }
        if (!CanStart(i, now)) {
            continue;
        }
        auto transfer = std::make_unique<ResumableTransfer>(entries_[i], state_);
        const std::string failure = transfer->Open();
        if (!failure.empty()) {
            RecordFailure(i, failure);
            continue;
        }
        runs_[i].stage = Stage::kRunning;
        curl_multi_add_handle(multi, transfer->Handle());
        inFlight_.push_back({i, std::move(transfer)});
    }
}

bool DownloadJob::CanStart(std::size_t index, Clock::time_point now) const {
    const EntryRun& run = runs_[index];
    if (run.stage != Stage::kWaiting || run.notBefore > now) {
        return false;
    }
    if (const auto host = hosts_.find(run.host);
        host != hosts_.end() && host->second.notBefore > now) {
        return false;
    }
    // Two transfers into one partial file would interleave their bytes.
    return std::none_of(inFlight_.begin(), inFlight_.end(), [&](const InFlight& other) {
        return runs_[other.index].target == run.target;
    });
}

void DownloadJob::FinishTransfer(CURLM* multi, CURL* handle, CURLcode code) {
    const auto found = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const InFlight& each) {
        return each.transfer->Handle() == handle;
    });
    if (found == inFlight_.end()) {
        return;
    }
    curl_multi_remove_handle(multi, handle);
    const std::size_t index = found->index;
    const std::unique_ptr<ResumableTransfer> transfer = std::move(found->transfer);
    inFlight_.erase(found);

    TransferOutcome outcome = transfer->Finish(code);
    if (outcome.kind == TransferOutcome::kComplete) {
        outcome.reason = PlaceFile(entries_[index]);
        if (outcome.reason.empty()) {
            // A small file ends between two reports; it is shown when nothing else is.
            if (shown_ == nullptr) {
                ShowFile(*transfer, index);
            }
            if (shown_ == transfer.get()) {
                ReportProgress(*transfer);
            }
        } else {
            outcome.kind = TransferOutcome::kFailed;
        }
    }
    if (shown_ == transfer.get()) {
        shown_ = nullptr;
    }
    if (outcome.kind == TransferOutcome::kComplete) {
        LearnSize(index, transfer->Received());
        bytesInPlace_ += transfer->Received();
        EndEntry(index, Stage::kInPlace);
        HostRun& host = hosts_[runs_[index].host];
        host.busyInARow = 0;
        host.pause = std::chrono::milliseconds(0);
        // A server busy for a moment takes more again later: after as many transfers in a
        // row as run at once have gone through, one more may run.
        if (transferLimit_ < std::size_t(kMaxTransfers) && ++completedAtLimit_ >= transferLimit_) {
            ++transferLimit_;
            completedAtLimit_ = 0;
        }
        return;
    }
    EntryRun& run = runs_[index];
    if (state_.cancelRequested) {
        run.stage = Stage::kWaiting;
        return;
    }
    // A server that turns a connection away has more open than it takes: each such
    // answer lowers the number of transfers at once by one, and costs a try only once a
    // single transfer runs.
    const bool fewerConnections =
        outcome.kind == TransferOutcome::kServerBusy && transferLimit_ > 1;
    if (outcome.kind == TransferOutcome::kPartialTooLong || fewerConnections) {
        // Neither costs a try: the next attempt starts from zero, or waits for one of the
        // connections the server does accept.
        if (fewerConnections) {
            --transferLimit_;
            completedAtLimit_ = 0;
        }
        run.stage = Stage::kWaiting;
        run.notBefore = Clock::time_point{};
        return;
    }
    if (outcome.kind == TransferOutcome::kServerBusy) {
        RecordBusyHost(index, outcome);
        return;
    }
    RecordFailure(index, outcome.reason);
}

void DownloadJob::RecordBusyHost(std::size_t index, const TransferOutcome& outcome) {
    HostRun& host = hosts_[runs_[index].host];
    const std::string& name = entries_[index].name;
    if (++host.busyInARow >= retry_.tries || host.gaveUp) {
        receiver_.DownloadFailed(name, outcome.reason + "，服务器繁忙，已放弃它的文件");
        host.gaveUp = true;
        const std::string reason = outcome.reason + "，" + kBusyHostGivenUp;
        for (std::size_t i = firstOpen_; i < entries_.size(); ++i) {
            if (runs_[i].stage == Stage::kWaiting && runs_[i].host == runs_[index].host) {
                GiveUp(i, reason);
            }
        }
        if (runs_[index].stage == Stage::kRunning) {
            GiveUp(index, reason);
        }
        return;
    }
    host.pause = host.busyInARow == 1 ? retry_.firstPause : RetryPolicy::NextPause(host.pause);
    if (outcome.retryAfter.count() >= 0) {
        host.pause = std::chrono::milliseconds(outcome.retryAfter);
    }
    host.pause = std::min(host.pause, retry_.longestBusyPause);
    host.notBefore = Clock::now() + host.pause;
    runs_[index].stage = Stage::kWaiting;
    const auto seconds = (host.pause.count() + 999) / 1000;
    receiver_.DownloadFailed(
        name, outcome.reason + "，服务器繁忙，" + std::to_string(seconds) + " 秒后重试");
    receiver_.DownloadRetrying(host.busyInARow + 1, retry_.tries);
}

std::string DownloadJob::PlaceFile(const DownloadEntry& entry) {
    const std::string partial = entry.path + ".tmp";
    if (!entry.sha1.empty() && !EqualsNoCase(FileSha1(partial), entry.sha1)) {
        platform::RemoveAll(partial);
        return "文件校验失败";
    }
    if (IsArchive(entry) && !IsReadableArchive(partial, unpackLimits_)) {
        if (state_.cancelRequested) {
            return "下载已取消";  // the check was cut short: the file stays for the next start
        }
        platform::RemoveAll(partial);
        return "文件已损坏";
    }
    if (!platform::ReplacePath(partial, entry.path)) {
        return "无法写入文件 " + platform::NormalizePath(entry.path);
    }
    return {};
}

bool DownloadJob::TryNextAddress(std::size_t index, const std::string& reason) {
    DownloadEntry& entry = entries_[index];
    if (entry.fallbackUrls.empty()) {
        return false;
    }
    receiver_.DownloadFailed(entry.name, reason + "，改用另一个下载源");
    entry.url = entry.fallbackUrls.front();
    entry.fallbackUrls.erase(entry.fallbackUrls.begin());
    EntryRun& run = runs_[index];
    run.host = HostOf(entry.url);
    run.failedTries = 0;
    run.stage = Stage::kWaiting;
    run.notBefore = Clock::time_point{};
    return true;
}

void DownloadJob::RecordFailure(std::size_t index, const std::string& reason) {
    // The same file from another source is tried at once: the first may simply lack it.
    if (TryNextAddress(index, reason)) {
        return;
    }
    receiver_.DownloadFailed(entries_[index].name, reason);
    EntryRun& run = runs_[index];
    if (++run.failedTries >= retry_.tries) {
        GiveUp(index, reason);
        return;
    }
    receiver_.DownloadRetrying(run.failedTries + 1, retry_.tries);
    if (run.failedTries == 1) {
        run.nextPause = retry_.firstPause;
    }
    run.stage = Stage::kWaiting;
    run.notBefore = Clock::now() + run.nextPause;
    run.nextPause = RetryPolicy::NextPause(run.nextPause);
}

void DownloadJob::GiveUp(std::size_t index, const std::string& reason) {
    if (TryNextAddress(index, reason)) {
        return;
    }
    // Nothing more of it comes, so it adds nothing to the total the run waits for.
    LearnSize(index, 0);
    runs_[index].lastFailure = reason;
    EndEntry(index, Stage::kGaveUp);
}

void DownloadJob::EndEntry(std::size_t index, Stage stage) {
    runs_[index].stage = stage;
    ++ended_;
}

bool DownloadJob::AllEntriesEnded() const {
    return ended_ == entries_.size();
}

void DownloadJob::ExtractReadyArchives(bool drain) {
    for (; nextToExtract_ < entries_.size(); ++nextToExtract_) {
        const DownloadEntry& entry = entries_[nextToExtract_];
        const Stage stage = runs_[nextToExtract_].stage;
        if (!entry.extract || stage == Stage::kGaveUp) {
            continue;
        }
        if (stage != Stage::kInPlace) {
            if (drain) {
                continue;
            }
            return;
        }
        if (!drain && !extractDone_.IsSet()) {
            return;
        }
        if (state_.cancelRequested) {
            // Not unpacked, so not in place: the next launch fetches and unpacks it.
            platform::RemoveAll(entry.archivePath);
            runs_[nextToExtract_].stage = Stage::kGaveUp;
            continue;
        }
        StartExtraction(nextToExtract_);
    }
    if (drain) {
        WaitForExtraction();
    }
}

void DownloadJob::StartExtraction(std::size_t index) {
    WaitForExtraction();
    const DownloadEntry& entry = entries_[index];
    extracting_ = index;
    extractionFailed_ = false;
    extractDone_.Reset();
    extractionThread_ =
        std::thread([this, archive = entry.archivePath, folder = entry.extractFolder] {
            extractionFailed_ = !ExtractArchive(archive, folder, unpackLimits_);
            extractDone_.Set();
        });
}

void DownloadJob::WaitForExtraction() {
    extractDone_.Wait();
    if (extractionThread_.joinable()) {
        extractionThread_.join();
    }
    if (extracting_ == kNoEntry) {
        return;
    }
    const std::size_t index = std::exchange(extracting_, kNoEntry);
    if (!extractionFailed_) {
        return;
    }
    // The archive in place would keep it off every later download list, so the game
    // would start without what it holds: removing it has the next launch fetch and
    // unpack it again.
    const DownloadEntry& entry = entries_[index];
    if (!state_.cancelRequested) {
        receiver_.DownloadFailed(entry.name, "文件解压失败");
    }
    platform::RemoveAll(entry.archivePath);
    runs_[index].stage = Stage::kGaveUp;
    runs_[index].lastFailure = "文件解压失败";
}

void DownloadJob::Report(bool force) {
    const Clock::time_point now = Clock::now();
    if (!force && now - lastReport_ < kReportInterval) {
        return;
    }
    lastReport_ = now;
    if (int(ended_) != reportedEnded_) {
        reportedEnded_ = int(ended_);
        receiver_.DownloadIndex(int(ended_), int(entries_.size()));
    }
    if (shown_ == nullptr) {
        // The newest answer: the one most likely to be in flight for a while yet.
        const auto answered =
            std::find_if(inFlight_.rbegin(), inFlight_.rend(),
                         [](const InFlight& each) { return each.transfer->Answered(); });
        if (answered != inFlight_.rend()) {
            ShowFile(*answered->transfer, answered->index);
        }
    }
    if (shown_ != nullptr) {
        ReportProgress(*shown_);
    }
    for (const InFlight& each : inFlight_) {
        LearnSize(each.index, each.transfer->Total());
    }
    const std::pair<std::int64_t, std::int64_t> bytes{BytesReceived(),
                                                      sizesUnknown_ == 0 ? knownBytes_ : -1};
    if (bytes != reportedBytes_) {
        reportedBytes_ = bytes;
        receiver_.DownloadBytes(bytes.first, bytes.second);
    }
}

void DownloadJob::LearnSize(std::size_t index, std::int64_t size) {
    if (runs_[index].size >= 0 || size < 0) {
        return;
    }
    runs_[index].size = size;
    knownBytes_ += size;
    --sizesUnknown_;
}

std::int64_t DownloadJob::BytesReceived() const {
    std::int64_t received = bytesInPlace_;
    for (const InFlight& each : inFlight_) {
        received += each.transfer->Received();
    }
    return received;
}

void DownloadJob::ShowFile(const ResumableTransfer& transfer, std::size_t index) {
    const Clock::time_point now = Clock::now();
    if (now - lastFileShown_ < kReportInterval) {
        return;
    }
    lastFileShown_ = now;
    shown_ = &transfer;
    reportedProgress_ = {-1, -1};
    receiver_.DownloadFile(entries_[index].name, int(transfer.Total()));
}

void DownloadJob::ReportProgress(const ResumableTransfer& transfer) {
    // An unknown length shows as a total of 0, which the bar draws as busy.
    const std::pair<int, int> progress{int(transfer.Received() / 1024),
                                       int(std::max<std::int64_t>(transfer.Total(), 0) / 1024)};
    if (progress != reportedProgress_) {
        reportedProgress_ = progress;
        receiver_.DownloadProgress(progress.first, progress.second);
    }
}

void DownloadJob::RunSpeedThread() {
    while (!state_.stopSpeedThread) {
        // Wakes early when the worker is done, so the window closes without waiting out
        // the second; the last count is still posted.
        speedStop_.WaitFor(std::chrono::milliseconds(1000));
        const std::lock_guard lock(state_.downloadLock);
        receiver_.DownloadSpeed(state_.bytesThisSecond);
        state_.bytesThisSecond = 0;
    }
    speedThreadDone_.Set();
}
