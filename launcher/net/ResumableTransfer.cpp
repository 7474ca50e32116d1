#include "launcher/net/ResumableTransfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "common/FileUtil.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// The player reads these in the list of files that could not be fetched, so they say what
// happened in plain words; libcurl's own texts are English and technical.
std::string TransferErrorText(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return "无法连接服务器";
        case CURLE_OPERATION_TIMEDOUT:
            return "连接超时";
        case CURLE_TOO_MANY_REDIRECTS:
            return "服务器重定向次数过多";
        case CURLE_WRITE_ERROR:
        case CURLE_ABORTED_BY_CALLBACK:
            return "下载已取消";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "连接中断";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return "无法建立安全连接";
        default:
            return "下载失败 (错误代码 " + std::to_string(int(code)) + ")";
    }
}

bool HasHeaderName(const std::string& line, std::string_view name) {
    return line.size() > name.size() &&
           std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Whole seconds in a Retry-After value; -1 for the date form or anything unreadable.
std::chrono::seconds RetryAfterSeconds(const std::string& value) {
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(value[first]))) {
        return std::chrono::seconds(-1);
    }
    const unsigned long long seconds = std::strtoull(value.c_str() + first, nullptr, 10);
    // Longer than a day is as good as "never": the caller caps it anyway.
    return std::chrono::seconds(std::min<unsigned long long>(seconds, 86400));
}

long AnswerStatus(CURL* transfer) {
    long status = 0;
    curl_easy_getinfo(transfer, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

}  // namespace

ResumableTransfer::ResumableTransfer(const DownloadEntry& entry, TransferState& run)
    : entry_(entry), run_(run), partialPath_(entry.path + ".tmp") {}

ResumableTransfer::~ResumableTransfer() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::string ResumableTransfer::Open() {
    if (!handle_) {
        return "无法创建下载连接";
    }
    MakeDirectories(entry_.path);
    partialLength_ = std::int64_t(FileLength(partialPath_));
    file_ = std::fopen(partialPath_.c_str(), "ab+e");
    if (file_ == nullptr) {
        return "无法写入文件 " + platform::NormalizePath(partialPath_);
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
    CURL* handle = handle_.get();
    curl_easy_setopt(handle, CURLOPT_URL, entry_.url.c_str());
    handle_.FollowRedirects();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnTransferWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnTransferHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, curl_off_t(partialLength_));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    const std::chrono::milliseconds timeLimit = run_.attemptTimeLimit.count() > 0
                                                    ? run_.attemptTimeLimit
                                                    : transfer_limits::TimeFor(entry_.MaxBytes());
    handle_.LimitTotalTime(timeLimit);
    return {};
}

TransferOutcome ResumableTransfer::Finish(CURLcode code) {
    const long status = handle_.Status();
    curl_off_t answerLength = -1;
    curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &answerLength);
    if (file_ != nullptr) {
        writeFailed_ = std::fclose(file_) != 0 || writeFailed_;
        file_ = nullptr;
    }
    TransferOutcome outcome = Judge(code, status, answerLength);
    if (outcome.kind == TransferOutcome::kComplete) {
        if (total_ < 0) {
            total_ = status == 416 ? rangeTotal_ : AnnouncedTotal(status, answerLength);
        }
        // A body shorter than the declared size is another file (or a cut one that the
        // server called complete).
        if (entry_.size < 0 || FileLength(partialPath_) == std::uint64_t(entry_.size)) {
            return outcome;
        }
        outcome = {TransferOutcome::kRestart, "文件大小与列表不符，将重新下载"};
    }
    if (outcome.kind == TransferOutcome::kPartialTooLong ||
        outcome.kind == TransferOutcome::kRestart || diskFull_ || !WorthResuming()) {
        platform::RemoveAll(partialPath_);
    }
    return outcome;
}

// A partial file stays for the next attempt only while it is the start of a file of known
// length: a body without an end (no declared size, no announced length) or one cut at the
// size limit could fill the disk a little more on every try, and is not resumed.
bool ResumableTransfer::WorthResuming() const {
    const std::int64_t kept = std::int64_t(FileLength(partialPath_));
    if (kept == 0) {
        return false;
    }
    // An attempt that brought nothing learnt nothing new about the partial file an earlier
    // attempt judged worth keeping.
    if (!answered_) {
        return true;
    }
    const std::int64_t promised = entry_.size >= 0 ? entry_.size : total_;
    return promised > 0 && kept < promised;
}

TransferOutcome ResumableTransfer::Judge(CURLcode code, long status,
                                         curl_off_t answerLength) const {
    using Outcome = TransferOutcome;
    if (run_.cancelRequested) {
        return {Outcome::kFailed, "下载已取消"};
    }
    if (tooLong_) {
        return {Outcome::kRestart,
                "文件超过 " + std::to_string(entry_.MaxBytes()) + " 字节的上限，已停止下载"};
    }
    // The write callback refuses the body of any answer but the expected one, which ends
    // the transfer with a write error.
    const bool answerRefused = code == CURLE_OK || code == CURLE_WRITE_ERROR;
    if (((status == 503 || status == 429) && answerRefused) || code == CURLE_GOT_NOTHING) {
        return {Outcome::kServerBusy,
                status != 0 ? "服务器返回错误 " + std::to_string(status) : TransferErrorText(code),
                retryAfter_};
    }
    const bool resuming = partialLength_ > 0;
    if (resuming && status == 416) {
        if (rangeTotal_ == partialLength_) {
            return {Outcome::kComplete, {}};
        }
        if (rangeTotal_ >= 0 && rangeTotal_ < partialLength_) {
            return {Outcome::kPartialTooLong, {}};
        }
        return {Outcome::kRestart, "服务器拒绝了续传位置，将重新下载"};
    }
    // A whole file sent in answer to a range: libcurl or the write callback refuses to
    // append it.
    if (resuming && (code == CURLE_RANGE_ERROR || (status == 200 && code != CURLE_OK))) {
        return {Outcome::kRestart, "服务器不支持断点续传，将重新下载"};
    }
    // libcurl accepts a resumed request answered with the whole file when that file is
    // exactly as long as the partial one: nothing was written and nothing is missing.
    const bool wholeFileAlreadyHere = resuming && status == 200 && answerLength == partialLength_;
    if (code == CURLE_OK && (status == ExpectedStatus() || wholeFileAlreadyHere)) {
        return {Outcome::kComplete, {}};
    }
    if (diskFull_) {
        return {Outcome::kFailed,
                "磁盘空间不足，无法写入 " + platform::NormalizePath(partialPath_) + "，请清理磁盘后重试"};
    }
    if (writeFailed_) {
        return {Outcome::kFailed, "无法写入文件 " + platform::NormalizePath(partialPath_)};
    }
    if (status != 0 && answerRefused) {
        return {Outcome::kFailed, "服务器返回错误 " + std::to_string(status)};
    }
    return {Outcome::kFailed, TransferErrorText(code)};
}

std::int64_t ResumableTransfer::AnnouncedTotal(long status, curl_off_t answerLength) const {
    if (answerLength < 0) {
        return -1;
    }
    // A range answer's length counts from where the partial file ends.
    return status == 206 ? partialLength_ + answerLength : answerLength;
}

std::size_t ResumableTransfer::OnTransferWrite(char* data, std::size_t size, std::size_t count,
                                               void* user) {
    auto& transfer = *static_cast<ResumableTransfer*>(user);
    if (transfer.run_.cancelRequested ||
        AnswerStatus(transfer.handle_.get()) != transfer.ExpectedStatus()) {
        return 0;
    }
    if (!transfer.answered_) {
        transfer.answered_ = true;
        curl_off_t answerLength = -1;
        curl_easy_getinfo(transfer.handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                          &answerLength);
        transfer.total_ = transfer.AnnouncedTotal(transfer.ExpectedStatus(), answerLength);
    }
    const std::size_t bytes = size * count;
    // Refused before a byte of it is written: what is on disk stays within the limit.
    if (transfer.total_ > transfer.entry_.MaxBytes() ||
        transfer.Received() + std::int64_t(bytes) > transfer.entry_.MaxBytes()) {
        transfer.tooLong_ = true;
        return 0;
    }
    {
        const std::lock_guard lock(transfer.run_.downloadLock);
        transfer.run_.bytesThisSecond += int(bytes);
    }
    // Unbuffered writes, so a full disk shows here, with its errno, and not at the close.
    const std::size_t written = std::fwrite(data, 1, bytes, transfer.file_);
    transfer.written_ += std::int64_t(written);
    if (written != bytes) {
        transfer.writeFailed_ = true;
        transfer.diskFull_ = errno == ENOSPC || errno == EDQUOT;
    }
    return written;
}

// Remembers the full length that a Content-Range header of the last answer names
// ("bytes 0-9/10" or "bytes */10") and the pause a Retry-After header asks for in seconds
// (the date form counts as none); a new status line forgets both.
std::size_t ResumableTransfer::OnTransferHeader(char* data, std::size_t size, std::size_t count,
                                                void* user) {
    auto& transfer = *static_cast<ResumableTransfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        transfer.rangeTotal_ = -1;
        transfer.retryAfter_ = std::chrono::seconds(-1);
        return bytes;
    }
    if (HasHeaderName(line, "retry-after:")) {
        transfer.retryAfter_ = RetryAfterSeconds(line.substr(12));
        return bytes;
    }
    if (!HasHeaderName(line, "content-range:")) {
        return bytes;
    }
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos) {
        char* end = nullptr;
        const long long total = std::strtoll(line.c_str() + slash + 1, &end, 10);
        if (end != line.c_str() + slash + 1 && total >= 0) {
            transfer.rangeTotal_ = total;
        }
    }
    return bytes;
}

// Checked here too, so a cancel ends a stalled transfer, where no data arrives.
int ResumableTransfer::OnTransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t,
                                          curl_off_t) {
    return static_cast<ResumableTransfer*>(user)->run_.cancelRequested ? 1 : 0;
}
