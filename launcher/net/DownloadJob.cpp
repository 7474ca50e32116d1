#include "launcher/net/DownloadJob.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/FileUtil.h"
#include "common/RemoteSize.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"

namespace {

// The SHA-1 of a file in lowercase hex; empty when it cannot be read.
std::string FileSha1(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
    char buffer[64 * 1024];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        EVP_DigestUpdate(context, buffer, read);
    }
    const bool readAll = std::ferror(file) == 0;
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    if (!readAll) {
        return {};
    }
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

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

}  // namespace

DownloadJob::DownloadJob(const DownloadList& entries, DownloadReceiver& receiver)
    : entries_(entries), receiver_(receiver) {
    state_.receiver = &receiver;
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
    cancelled_.Set();
}

void DownloadJob::RunWorker() {
    std::vector<std::string> failedNames;
    for (std::size_t i = 0; i < entries_.size() && !state_.cancelRequested; ++i) {
        if (FetchEntry(i) == EntryOutcome::kGaveUp) {
            failedNames.push_back(entries_[i].name);
        }
    }
    WaitForExtraction();
    state_.stopSpeedThread = 1;
    speedStop_.Set();
    speedThreadDone_.Wait();
    int result = failedNames.empty() ? kDownloadComplete : kDownloadIncomplete;
    if (state_.cancelRequested) {
        result = kDownloadCancelled;
    }
    receiver_.DownloadFinished(result, failedNames);
}

DownloadJob::EntryOutcome DownloadJob::FetchEntry(std::size_t index) {
    std::chrono::milliseconds pause = retry_.firstPause;
    for (int attempt = 1; attempt <= retry_.tries; ++attempt) {
        const auto failure = TryEntry(index);
        // A file in place is unpacked even when a cancel came meanwhile: it will not be
        // fetched again, so this is its only chance.
        if (!failure) {
            if (entries_[index].extract) {
                StartExtraction(entries_[index]);
            }
            return EntryOutcome::kInPlace;
        }
        if (state_.cancelRequested) {
            return EntryOutcome::kCancelled;
        }
        receiver_.DownloadFailed(*failure);
        if (attempt < retry_.tries) {
            PauseBeforeRetry(pause);
            pause = RetryPolicy::NextPause(pause);
        }
    }
    return EntryOutcome::kGaveUp;
}

std::optional<std::string> DownloadJob::TryEntry(std::size_t index) {
    const DownloadEntry& entry = entries_[index];
    const std::string partial = entry.path + ".tmp";
    std::int64_t local = std::int64_t(FileLength(partial));
    const double remote = QueryRemoteSize(entry.url, &state_.cancelRequested);
    if (state_.cancelRequested) {
        return "下载已取消";
    }
    // A partial file longer than the file itself can never be completed by resuming.
    if (remote >= 0 && double(local) > remote) {
        platform::RemoveAll(partial);
        local = 0;
    }
    state_.resuming = local > 0 ? 1 : 0;
    state_.resumeOffset = local;
    CurlHandle handle;
    if (!handle) {
        return "无法创建下载连接";
    }
    receiver_.DownloadIndex(int(index + 1), int(entries_.size()));
    receiver_.DownloadFile(entry.name, int(remote));

    // Only the file's own answer can say that a file is empty, so an empty partial file
    // is never complete by the announced length alone.
    const bool complete = local > 0 && double(local) == remote;
    if (!complete && !ResumeTransfer(std::move(handle), entry, local, state_)) {
        return state_.lastError;
    }
    if (!entry.sha1.empty() && !EqualsNoCase(FileSha1(partial), entry.sha1)) {
        platform::RemoveAll(partial);
        return "文件校验失败: " + entry.name;
    }
    if (IsArchive(entry) && !IsReadableArchive(partial)) {
        platform::RemoveAll(partial);
        return "文件已损坏: " + entry.name;
    }
    if (!platform::ReplacePath(partial, entry.path)) {
        return "无法写入文件 " + entry.path;
    }
    return std::nullopt;
}

void DownloadJob::StartExtraction(const DownloadEntry& entry) {
    WaitForExtraction();
    extractDone_.Reset();
    extractionThread_ = std::thread([this, archive = entry.archivePath, folder = entry.extractFolder] {
        ExtractArchive(archive, folder);
        extractDone_.Set();
    });
}

void DownloadJob::WaitForExtraction() {
    extractDone_.Wait();
    if (extractionThread_.joinable()) {
        extractionThread_.join();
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

void DownloadJob::PauseBeforeRetry(std::chrono::milliseconds pause) { cancelled_.WaitFor(pause); }
