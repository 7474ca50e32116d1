/*
 * Owns libcurl easy handles and the process-wide settings they start with. The setters change
 * those settings under a mutex and each new handle copies them, so a change reaches only handles
 * constructed later. The remaining methods adjust or query one handle, and HttpLibrary pairs
 * libcurl's global setup with its cleanup.
 */
#include "common/CurlHandle.h"

#include "platform/GuiThreadCheck.h"

#include <mutex>

namespace {

std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& TrustedCertificates() {
    static std::string path = VORLANE_CA_BUNDLE;
    return path;
}

RequestTimeLimits& TimeLimits() {
    static RequestTimeLimits limits;
    return limits;
}

// A nonzero result makes libcurl abort the transfer.
int OnCancelCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<int>*>(flag)->load() != 0 ? 1 : 0;
}

}  // namespace

void SetTrustedCertificates(std::string caBundlePath) {
    const std::lock_guard lock(SettingsMutex());
    TrustedCertificates() = std::move(caBundlePath);
}

void SetRequestTimeLimits(RequestTimeLimits limits) {
    const std::lock_guard lock(SettingsMutex());
    TimeLimits() = limits;
}

CurlHandle::CurlHandle() : handle_(curl_easy_init()) {
    platform::ExpectOffGuiThread("HTTP transfer");
    if (handle_ == nullptr) {
        return;
    }
    std::string caBundle;
    RequestTimeLimits limits;
    {
        // Copying under the lock keeps a setter on another thread from changing the path while it
        // is read.
        const std::lock_guard lock(SettingsMutex());
        caBundle = TrustedCertificates();
        limits = TimeLimits();
    }
    if (!caBundle.empty()) {
        curl_easy_setopt(handle_, CURLOPT_CAINFO, caBundle.c_str());
    }
    // Keeps libcurl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    // A redirect from the plain-HTTP mirror must not reach a local file or another scheme.
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, long(limits.connect.count()));
    // Below one byte a second for the whole silence time counts as a dead connection.
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, long(limits.silence.count()));
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS,
                     long(std::chrono::milliseconds(limits.total).count()));
}

CurlHandle::~CurlHandle() {
    if (handle_ != nullptr) {
        curl_easy_cleanup(handle_);
    }
}

// The emptied source holds null, so its destructor skips the cleanup and the handle is freed once.
CurlHandle::CurlHandle(CurlHandle&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
}

// Stays 0 while no response has arrived.
long CurlHandle::Status() const {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

void CurlHandle::FollowRedirects() const {
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
}

// Replaces the total limit set by the constructor; to libcurl, 0 means no limit.
void CurlHandle::LimitTotalTime(std::chrono::milliseconds limit) const {
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, long(limit.count()));
}

void CurlHandle::CancelWhen(const std::atomic<int>& flag) const {
    // libcurl calls the progress function only with NOPROGRESS off. It keeps the flag's address,
    // so the flag must outlive the handle's transfers.
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, OnCancelCheck);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, const_cast<std::atomic<int>*>(&flag));
}

HttpLibrary::HttpLibrary() : ready_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}

HttpLibrary::~HttpLibrary() {
    // Only a successful global init is balanced by a cleanup.
    if (ready_) {
        curl_global_cleanup();
    }
}
