#include "launcher/net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/FileUtil.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

namespace {

// A caller's response buffer: never holds more than capacity - 1 bytes, like a
// zero-filled C buffer of that size.
struct ResponseBuffer {
    std::string* text;
    std::size_t capacity;
};

std::size_t OnBufferWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* buffer = static_cast<ResponseBuffer*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room =
        buffer->capacity > buffer->text->size() + 1 ? buffer->capacity - buffer->text->size() - 1 : 0;
    buffer->text->append(data, std::min(bytes, room));
    return bytes;
}

std::size_t OnFileWrite(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

bool PerformToBuffer(const CurlHandle& handle, std::string& text, std::size_t capacity) {
    text.clear();
    ResponseBuffer buffer{&text, capacity};
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnBufferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &buffer);
    return curl_easy_perform(handle.get()) == CURLE_OK;
}

// A GET that follows redirects: anything but a final 200 (a redirect without a target, a
// page of another kind) is not the file asked for.
bool PerformGet(const CurlHandle& handle) {
    handle.FollowRedirects();
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    return curl_easy_perform(handle.get()) == CURLE_OK && handle.Status() == 200;
}

std::string TransferErrorText(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return "无法连接服务器";
        case CURLE_OPERATION_TIMEDOUT:
            return "服务器长时间没有响应";
        case CURLE_TOO_MANY_REDIRECTS:
            return "服务器重定向次数过多";
        case CURLE_WRITE_ERROR:
        case CURLE_ABORTED_BY_CALLBACK:
            return "下载已取消";
        default:
            return std::string("下载失败: ") + curl_easy_strerror(code);
    }
}

// Remembers the full length that a Content-Range header of the last answer names
// ("bytes 0-9/10" or "bytes */10"); a new status line forgets it.
std::size_t OnTransferHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        state.rangeTotal = -1;
        return bytes;
    }
    constexpr std::string_view kName = "content-range:";
    if (line.size() <= kName.size() ||
        !std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        })) {
        return bytes;
    }
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos) {
        char* end = nullptr;
        const long long total = std::strtoll(line.c_str() + slash + 1, &end, 10);
        if (end != line.c_str() + slash + 1 && total >= 0) {
            state.rangeTotal = total;
        }
    }
    return bytes;
}

// The answer status that brings the file's bytes: a resumed request must get the range.
long ExpectedStatus(const TransferState& state) {
    return state.resuming ? 206 : 200;
}

long AnswerStatus(CURL* transfer) {
    long status = 0;
    curl_easy_getinfo(transfer, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Why the attempt failed, or nothing when the partial file now holds the whole file.
// Sets restart when the partial file cannot be continued and must go.
std::optional<std::string> JudgeAttempt(CURLcode code, long status, curl_off_t answerLength,
                                        const std::string& partialPath, std::int64_t partialLength,
                                        const TransferState& state, bool& restart) {
    restart = false;
    if (state.cancelRequested) {
        return "下载已取消";
    }
    const bool resuming = partialLength > 0;
    if (resuming && status == 416) {
        if (state.rangeTotal == partialLength) {
            return std::nullopt;
        }
        restart = true;
        return "服务器拒绝了续传位置，将重新下载";
    }
    // A whole file sent in answer to a range: libcurl or the write callback refuses to
    // append it.
    if (resuming && (code == CURLE_RANGE_ERROR || (status == 200 && code != CURLE_OK))) {
        restart = true;
        return "服务器不支持断点续传，将重新下载";
    }
    // libcurl accepts a resumed request answered with the whole file when that file is
    // exactly as long as the partial one: nothing was written and nothing is missing.
    const bool wholeFileAlreadyHere = resuming && status == 200 && answerLength == partialLength;
    if (code == CURLE_OK && (status == ExpectedStatus(state) || wholeFileAlreadyHere)) {
        return std::nullopt;
    }
    if (state.writeFailed) {
        return "无法写入文件 " + partialPath;
    }
    // The write callback refuses the body of any other answer, which ends the transfer
    // with a write error.
    if (status != 0 && (code == CURLE_OK || code == CURLE_WRITE_ERROR)) {
        return "服务器返回错误 " + std::to_string(status);
    }
    return TransferErrorText(code);
}

}  // namespace

bool DownloadToFile(const std::string& path, const std::string& url) {
    MakeDirectories(path);
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb+");
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    if (const CurlHandle handle; handle) {
        curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnFileWrite);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, file);
        ok = PerformGet(handle);
    }
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || !platform::ReplacePath(partial, path)) {
        platform::RemoveAll(partial);
        return false;
    }
    return true;
}

bool FetchToBuffer(std::string& text, std::size_t capacity, const std::string& url) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    text.clear();
    ResponseBuffer buffer{&text, capacity};
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnBufferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &buffer);
    return PerformGet(handle);
}

bool PostJson(std::string& text, std::size_t capacity, const std::string& body,
              const std::string& url, std::chrono::milliseconds totalLimit) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, body.c_str());
    handle.LimitTotalTime(totalLimit);
    const bool ok = PerformToBuffer(handle, text, capacity);
    curl_slist_free_all(headers);
    return ok;
}

bool GetWithReferer(std::string& text, std::size_t capacity, const std::string& url,
                    const std::string& referer, std::chrono::milliseconds totalLimit) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    text.clear();
    ResponseBuffer buffer{&text, capacity};
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_REFERER, referer.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnBufferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &buffer);
    handle.LimitTotalTime(totalLimit);
    const bool ok = PerformGet(handle);
    platform::DebugOutput(text);
    return ok;
}

bool ResumeTransfer(CurlHandle handle, const DownloadEntry& entry, std::int64_t partialLength,
                    TransferState& state) {
    MakeDirectories(entry.path);
    const std::string partial = entry.path + ".tmp";
    state.outputFile = std::fopen(partial.c_str(), "ab+");
    if (state.outputFile == nullptr) {
        state.lastError = "无法写入文件 " + partial;
        return false;
    }
    state.transfer = handle.get();
    state.rangeTotal = -1;
    state.writeFailed = false;
    curl_easy_setopt(handle.get(), CURLOPT_URL, entry.url.c_str());
    handle.FollowRedirects();
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnTransferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERFUNCTION, OnTransferHeader);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(handle.get(), CURLOPT_RESUME_FROM_LARGE, curl_off_t(partialLength));
    curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &state);
    const CURLcode code = curl_easy_perform(handle.get());
    const long status = handle.Status();
    curl_off_t answerLength = -1;
    curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &answerLength);
    state.transfer = nullptr;
    state.writeFailed = std::fclose(state.outputFile) != 0 || state.writeFailed;
    state.outputFile = nullptr;

    bool restart = false;
    const auto failure = JudgeAttempt(code, status, answerLength, partial, partialLength, state, restart);
    if (!failure) {
        return true;
    }
    state.lastError = *failure;
    if (restart || FileLength(partial) == 0) {
        platform::RemoveAll(partial);
    }
    return false;
}

std::size_t OnTransferWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    if (state.cancelRequested || AnswerStatus(state.transfer) != ExpectedStatus(state)) {
        return 0;
    }
    const std::size_t bytes = size * count;
    {
        const std::lock_guard lock(state.downloadLock);
        state.bytesThisSecond += int(bytes);
    }
    const std::size_t written = std::fwrite(data, 1, bytes, state.outputFile);
    state.writeFailed = state.writeFailed || written != bytes;
    return written;
}

int OnTransferProgress(void* user, curl_off_t totalBytes, curl_off_t receivedBytes, curl_off_t,
                       curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    // Checked here too, so a cancel ends a stalled transfer, where no data arrives.
    if (state.cancelRequested) {
        return 1;
    }
    if (state.resuming && receivedBytes <= 0) {
        return 0;
    }
    const std::int64_t offset = state.resuming ? state.resumeOffset : 0;
    if (state.receiver != nullptr) {
        state.receiver->DownloadProgress(int((offset + receivedBytes) / 1024),
                                         int((offset + totalBytes) / 1024));
    }
    return 0;
}
