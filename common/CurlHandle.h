#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>

// One libcurl easy handle, set up the way every request of the programs is: the trusted
// certificate authorities of this process, peer and host verification on, HTTP(S) only,
// at most a few redirects when a request follows them, and the time limits of
// RequestTimeLimits, so that no request waits for ever on a server that went quiet.
// Released with the object; never shared between requests.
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

    // Follows redirects, at most kMaxRedirects of them.
    void FollowRedirects() const;
    // Ends the request once it has taken this long in all.
    void LimitTotalTime(std::chrono::milliseconds limit) const;
    // Ends the request soon after the flag becomes non-zero, even while no data arrives.
    // The flag must outlive the request.
    void CancelWhen(const std::atomic<int>& flag) const;

    static constexpr long kMaxRedirects = 5;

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

    // False when libcurl could not be initialised: no request can be made.
    bool Ready() const { return ready_; }

private:
    bool ready_;
};

// The certificate authorities HTTPS requests accept: a bundle file, or the system's when
// empty. Set once before the first request (at start-up, or by a test).
void SetTrustedCertificates(std::string caBundlePath);

// How long every request may wait for a connection, how long it may go without receiving
// a byte (while waiting for the answer as well as during the body) before it fails, and
// how long it may take in all unless its caller sets a limit of its own (LimitTotalTime),
// so that a server that trickles a byte now and then cannot hold a request for ever.
// Whole seconds; tests shorten them.
struct RequestTimeLimits {
    std::chrono::seconds connect{10};
    std::chrono::seconds silence{30};
    std::chrono::seconds total{3600};
};
void SetRequestTimeLimits(RequestTimeLimits limits);
