#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "common/CurlHandle.h"
#include "launcher/net/DownloadEntry.h"

class DownloadReceiver;

// The requests of the launcher over libcurl: each call blocks its thread, makes its own
// handle and shares nothing with other calls. Every request has the time limits of
// CurlHandle. A GET follows redirects and succeeds only with a 200 answer at the end;
// PostJson returns whatever the service answered, because its caller reads the
// service's error body.

// Fetches the URL into the file at path (creating its folders). The file is replaced only
// after a complete, successful transfer, so a failure keeps the earlier copy.
bool DownloadToFile(const std::string& path, const std::string& url);

// Fetches the URL's body into text, keeping at most capacity - 1 bytes.
bool FetchToBuffer(std::string& text, std::size_t capacity, const std::string& url);

// Posts a JSON body to url and collects the answer, whatever its status, cut as above.
// The request ends after totalLimit.
bool PostJson(std::string& text, std::size_t capacity, const std::string& body,
              const std::string& url, std::chrono::milliseconds totalLimit);

// Fetches the URL, sending referer, within totalLimit, and echoes the answer to the debug
// output.
bool GetWithReferer(std::string& text, std::size_t capacity, const std::string& url,
                    const std::string& referer, std::chrono::milliseconds totalLimit);

// The state one download run shares between its worker (transfer callbacks), its speed
// thread and the thread that cancels.
struct TransferState {
    std::mutex downloadLock;  // guards bytesThisSecond
    int bytesThisSecond = 0;
    std::FILE* outputFile = nullptr;
    std::atomic<int> cancelRequested{0};
    std::atomic<int> stopSpeedThread{0};
    int resuming = 0;
    std::int64_t resumeOffset = 0;
    std::string lastError;  // why the last transfer failed, for the user
    DownloadReceiver* receiver = nullptr;
    CURL* transfer = nullptr;      // the running transfer, for its answer's status
    std::int64_t rangeTotal = -1;  // the full length a Content-Range header named; -1: none
    bool writeFailed = false;      // the partial file refused bytes
};

// One attempt at an entry: appends to path + ".tmp" from partialLength on, and accepts
// only the answer that fits (206 when resuming, 200 otherwise). A server that ignores or
// refuses the range makes the attempt fail with the partial file removed, so the next one
// starts from zero; a refusal that names exactly partialLength as the full length means
// the partial file is already complete. A failed attempt leaves no empty partial file.
// Releases the handle. False on any failure, with state.lastError set.
bool ResumeTransfer(CurlHandle handle, const DownloadEntry& entry, std::int64_t partialLength,
                    TransferState& state);

std::size_t OnTransferWrite(char* data, std::size_t size, std::size_t count, void* state);
int OnTransferProgress(void* state, curl_off_t totalBytes, curl_off_t receivedBytes,
                       curl_off_t uploadTotal, curl_off_t uploaded);
