#include "launcher/net/HttpTransfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/FileUtil.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

namespace {

// A caller's response buffer: never holds more than capacity - 1 bytes, like a
// zero-filled C buffer of that size. Once more arrives than fits, the transfer stops:
// reading on would only let a server hold the request for as long as it keeps sending.
struct ResponseBuffer {
    std::string* text;
    std::size_t capacity;
    bool full = false;
};

std::size_t OnBufferWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* buffer = static_cast<ResponseBuffer*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = buffer->capacity > buffer->text->size() + 1
                                 ? buffer->capacity - buffer->text->size() - 1
                                 : 0;
    buffer->text->append(data, std::min(bytes, room));
    if (bytes > room) {
        buffer->full = true;
        return 0;
    }
    return bytes;
}

// A buffer that filled up ends the transfer with a write error; the answer cut at the
// buffer is still the result.
bool Succeeded(CURLcode code, const ResponseBuffer& buffer) {
    return code == CURLE_OK || (code == CURLE_WRITE_ERROR && buffer.full);
}

// A file being written that refuses to grow past its limit: a server that sends more than
// any real file of the kind holds is sending something else, and must not fill the disk.
struct LimitedFile {
    CURL* handle;
    std::FILE* file;
    std::int64_t maxBytes;
    std::int64_t written = 0;
};

std::size_t OnFileWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* target = static_cast<LimitedFile*>(user);
    const std::size_t bytes = size * count;
    curl_off_t announced = -1;
    curl_easy_getinfo(target->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > target->maxBytes || target->written + std::int64_t(bytes) > target->maxBytes) {
        return 0;
    }
    const std::size_t written = std::fwrite(data, 1, bytes, target->file);
    target->written += std::int64_t(written);
    return written;
}

bool PerformToBuffer(const CurlHandle& handle, std::string& text, std::size_t capacity) {
    text.clear();
    ResponseBuffer buffer{&text, capacity};
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnBufferWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &buffer);
    return Succeeded(curl_easy_perform(handle.get()), buffer);
}

// A GET follows redirects: anything but a final 200 (a redirect without a target, a page
// of another kind) is not the file asked for.
void PrepareGet(const CurlHandle& handle) {
    handle.FollowRedirects();
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
}

bool PerformGet(const CurlHandle& handle) {
    PrepareGet(handle);
    return curl_easy_perform(handle.get()) == CURLE_OK && handle.Status() == 200;
}

bool PerformGetToBuffer(const CurlHandle& handle, std::string& text, std::size_t capacity) {
    PrepareGet(handle);
    return PerformToBuffer(handle, text, capacity) && handle.Status() == 200;
}

}  // namespace

bool DownloadToFile(const std::string& path, const std::string& url, const TransferLimit& limit,
                    const std::atomic<int>* cancel) {
    MakeDirectories(path);
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb+e");
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    if (const CurlHandle handle; handle) {
        LimitedFile target{handle.get(), file, limit.maxBytes};
        curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnFileWrite);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &target);
        handle.LimitTotalTime(limit.totalTime);
        if (cancel != nullptr) {
            handle.CancelWhen(*cancel);
        }
        ok = PerformGet(handle);
    }
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || !platform::ReplacePath(partial, path)) {
        platform::RemoveAll(partial);
        return false;
    }
    return true;
}

bool FetchToBuffer(std::string& text, std::size_t capacity, const std::string& url,
                   std::chrono::milliseconds totalLimit, const std::atomic<int>* cancel) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    handle.LimitTotalTime(totalLimit);
    if (cancel != nullptr) {
        handle.CancelWhen(*cancel);
    }
    return PerformGetToBuffer(handle, text, capacity);
}

bool PostJson(std::string& text, std::size_t capacity, const std::string& body,
              const std::string& url, std::chrono::milliseconds totalLimit,
              const std::atomic<int>* cancel) {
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
    if (cancel != nullptr) {
        handle.CancelWhen(*cancel);
    }
    const bool ok = PerformToBuffer(handle, text, capacity);
    curl_slist_free_all(headers);
    return ok;
}

bool GetWithReferer(std::string& text, std::size_t capacity, const std::string& url,
                    const std::string& referer, std::chrono::milliseconds totalLimit,
                    const std::atomic<int>* cancel) {
    const CurlHandle handle;
    if (!handle) {
        return false;
    }
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_REFERER, referer.c_str());
    handle.LimitTotalTime(totalLimit);
    if (cancel != nullptr) {
        handle.CancelWhen(*cancel);
    }
    const bool ok = PerformGetToBuffer(handle, text, capacity);
    platform::DebugOutput(text);
    return ok;
}
