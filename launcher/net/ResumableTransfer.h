#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "common/CurlHandle.h"
#include "launcher/net/DownloadEntry.h"

// What one download run shares between its transfers (on the worker thread), its speed
// thread and the thread that cancels.
struct TransferState {
    std::mutex downloadLock;  // guards bytesThisSecond
    int bytesThisSecond = 0;
    std::atomic<int> cancelRequested{0};
    std::atomic<int> stopSpeedThread{0};
    // How long one attempt may take in all; zero: the time its size limit needs
    // (transfer_limits::TimeFor). Set before the transfers start; tests shorten it.
    std::chrono::milliseconds attemptTimeLimit{0};
};

// How an attempt at an entry ended.
struct TransferOutcome {
    enum Kind {
        kComplete,        // the partial file holds the whole file
        kFailed,          // reason says why; the partial file keeps what arrived
        kRestart,         // failed as well, and the partial file cannot be continued: removed
        kPartialTooLong,  // the partial file was longer than the file and has been removed
        kServerBusy,      // the server turned the connection away (503, 429, closed unanswered)
    };
    Kind kind;
    std::string reason;
    // With kServerBusy: the pause the server asked for (Retry-After in seconds); -1: none.
    std::chrono::seconds retryAfter{-1};
};

// One attempt at one entry, for a caller that drives it in a libcurl multi handle: a GET
// that appends to path + ".tmp" from the partial file's length on (with a Range when that
// file holds data, so the answer itself gives the size and the resume) and accepts only
// the answer that fits (206 when resuming, 200 otherwise). A server that ignores the range
// makes the attempt fail with the partial file removed, so the next one starts from zero;
// a refusal that names exactly the partial file's length as the full length means the
// partial file is already complete. An answer that announces or brings more than the
// entry's MaxBytes, or a complete body of another length than a declared size, fails with
// the partial file removed, so no more than the limit ever lies on disk; an attempt ends
// after its time limit (TransferState). A failed attempt leaves no empty partial file. Made,
// driven and finished on one thread; its callbacks run there, inside the multi handle.
class ResumableTransfer {
public:
    ResumableTransfer(const DownloadEntry& entry, TransferState& run);
    ~ResumableTransfer();
    ResumableTransfer(const ResumableTransfer&) = delete;
    ResumableTransfer& operator=(const ResumableTransfer&) = delete;

    // Opens the partial file and sets up the request; an empty text when it is ready to
    // run, else why it cannot.
    std::string Open();
    CURL* Handle() const { return handle_.get(); }
    // Once libcurl reports the transfer done with code (or the caller abandons it).
    TransferOutcome Finish(CURLcode code);

    // True once the answer that brings the file's bytes has begun.
    bool Answered() const { return answered_; }
    // Bytes of the file now in the partial file, and the file's full length as its answer
    // announced it (-1: unknown).
    std::int64_t Received() const { return partialLength_ + written_; }
    std::int64_t Total() const { return total_; }

private:
    static std::size_t OnTransferWrite(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnTransferHeader(char* data, std::size_t size, std::size_t count,
                                        void* user);
    static int OnTransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    long ExpectedStatus() const { return partialLength_ > 0 ? 206 : 200; }
    // The file's full length from an answer's status and Content-Length; -1: unknown.
    std::int64_t AnnouncedTotal(long status, curl_off_t answerLength) const;
    TransferOutcome Judge(CURLcode code, long status, curl_off_t answerLength) const;
    bool WorthResuming() const;

    const DownloadEntry& entry_;
    TransferState& run_;
    const std::string partialPath_;
    CurlHandle handle_;
    std::FILE* file_ = nullptr;
    std::int64_t partialLength_ = 0;
    std::int64_t written_ = 0;
    std::int64_t total_ = -1;
    std::int64_t rangeTotal_ = -1;         // the full length a Content-Range header named; -1: none
    std::chrono::seconds retryAfter_{-1};  // from a Retry-After header of the last answer
    bool answered_ = false;
    bool writeFailed_ = false;
    bool diskFull_ = false;  // a write failed for want of space (or quota)
    bool tooLong_ = false;
};
