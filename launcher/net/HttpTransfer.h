#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "common/CurlHandle.h"
#include "launcher/net/TransferLimits.h"

// The requests of the launcher over libcurl: each call blocks its thread, makes its own
// handle and shares nothing with other calls. Every request has the time limits of
// CurlHandle. A GET follows redirects and succeeds only with a 200 answer at the end;
// PostJson returns whatever the service answered, because its caller reads the
// service's error body.

// Fetches the URL into the file at path (creating its folders). The file is replaced only
// after a complete, successful transfer, so a failure keeps the earlier copy. A body that
// announces or brings more than limit.maxBytes fails as soon as that shows, the request
// ends after limit.totalTime or soon after the optional flag becomes non-zero, and a
// failed transfer leaves nothing behind.
bool DownloadToFile(const std::string& path, const std::string& url, const TransferLimit& limit,
                    const std::atomic<int>* cancel = nullptr);

// Fetches the URL's body into text, keeping at most capacity - 1 bytes; a longer body is
// cut there and the transfer ends. The request ends after totalLimit, or soon after the
// optional flag becomes non-zero.
bool FetchToBuffer(std::string& text, std::size_t capacity, const std::string& url,
                   std::chrono::milliseconds totalLimit, const std::atomic<int>* cancel = nullptr);

// Posts a JSON body to url and collects the answer, whatever its status, cut as above.
// The request ends after totalLimit, or soon after the optional flag becomes non-zero.
bool PostJson(std::string& text, std::size_t capacity, const std::string& body,
              const std::string& url, std::chrono::milliseconds totalLimit,
              const std::atomic<int>* cancel = nullptr);

// Fetches the URL, sending referer, within totalLimit (or until the optional flag becomes
// non-zero), and echoes the answer to the debug output.
bool GetWithReferer(std::string& text, std::size_t capacity, const std::string& url,
                    const std::string& referer, std::chrono::milliseconds totalLimit,
                    const std::atomic<int>* cancel = nullptr);
