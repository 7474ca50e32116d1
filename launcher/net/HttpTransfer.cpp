#include "launcher/net/HttpTransfer.h"

#include <algorithm>

#include "common/FileUtil.h"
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

}  // namespace

bool DownloadToFile(const std::string& path, const std::string& url) {
    MakeDirectories(path);
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb+e");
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
