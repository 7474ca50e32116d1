#include "common/CurlHandle.h"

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

}  // namespace

void SetTrustedCertificates(std::string caBundlePath) {
    const std::lock_guard lock(SettingsMutex());
    TrustedCertificates() = std::move(caBundlePath);
}

CurlHandle::CurlHandle() : handle_(curl_easy_init()) {
    if (handle_ == nullptr) {
        return;
    }
    std::string caBundle;
    {
        const std::lock_guard lock(SettingsMutex());
        caBundle = TrustedCertificates();
    }
    if (!caBundle.empty()) {
        curl_easy_setopt(handle_, CURLOPT_CAINFO, caBundle.c_str());
    }
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
}

CurlHandle::~CurlHandle() {
    if (handle_ != nullptr) {
        curl_easy_cleanup(handle_);
    }
}

CurlHandle::CurlHandle(CurlHandle&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
}

long CurlHandle::Status() const {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

HttpLibrary::HttpLibrary() { curl_global_init(CURL_GLOBAL_ALL); }

HttpLibrary::~HttpLibrary() { curl_global_cleanup(); }
