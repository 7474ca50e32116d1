#include "launcher/net/HttpTransfer.h"

#include <algorithm>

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

std::string TransferErrorText(CURLcode code, long status) {
    switch (code) {
        case CURLE_HTTP_RETURNED_ERROR:
            return "服务器返回错误 " + std::to_string(status);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return "无法连接服务器";
        case CURLE_WRITE_ERROR:
        case CURLE_ABORTED_BY_CALLBACK:
            return "下载已取消";
        case CURLE_RANGE_ERROR:
            return "服务器不支持断点续传";
        default:
            return std::string("下载失败: ") + curl_easy_strerror(code);
    }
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
        curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnFileWrite);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, file);
        ok = curl_easy_perform(handle.get()) == CURLE_OK;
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
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    return PerformToBuffer(handle, text, capacity);
}

bool PostJson(std::string& text, std::size_t capacity, const std::string& body,
              const std::string& url) {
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
    const bool ok = PerformToBuffer(handle, text, capacity);
    curl_slist_free_all(headers);
    return ok;
}

bool GetWithReferer(std::string& text, std::size_t capacity, const std::string& url,
                    const std::string& referer) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_REFERER, referer.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    const bool ok = PerformToBuffer(handle, text, capacity);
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
    curl_easy_setopt(handle.get(), CURLOPT_URL, entry.url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnTransferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle.get(), CURLOPT_RESUME_FROM_LARGE, curl_off_t(partialLength));
    curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &state);
    const CURLcode code = curl_easy_perform(handle.get());
    const bool closed = std::fclose(state.outputFile) == 0;
    state.outputFile = nullptr;
    if (code != CURLE_OK) {
        state.lastError = TransferErrorText(code, handle.Status());
        return false;
    }
    if (!closed) {
        state.lastError = "无法写入文件 " + partial;
    }
    return closed;
}

std::size_t OnTransferWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    if (state.cancelRequested) {
        return 0;
    }
    const std::size_t bytes = size * count;
    {
        const std::lock_guard lock(state.downloadLock);
        state.bytesThisSecond += int(bytes);
    }
    return std::fwrite(data, 1, bytes, state.outputFile);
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
