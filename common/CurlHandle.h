#pragma once

#include <curl/curl.h>

#include <string>

// One libcurl easy handle, set up the way every request of the programs is: the trusted
// certificate authorities of this process, peer and host verification on. Released
// with the object; never shared between requests.
class CurlHandle {
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(CurlHandle&& other) noexcept;
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;
    CurlHandle& operator=(CurlHandle&&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    CURL* get() const { return handle_; }

    // The HTTP status of the last transfer; 0 when there was none.
    long Status() const;

private:
    CURL* handle_;
};

// Initialises libcurl for the process on construction and cleans up on destruction; the
// program entry (and a test main) holds one for the program's whole run.
class HttpLibrary {
public:
    HttpLibrary();
    ~HttpLibrary();
    HttpLibrary(const HttpLibrary&) = delete;
    HttpLibrary& operator=(const HttpLibrary&) = delete;
};

// The certificate authorities HTTPS requests accept: a bundle file, or the system's when
// empty. Set once before the first request (at start-up, or by a test).
void SetTrustedCertificates(std::string caBundlePath);
