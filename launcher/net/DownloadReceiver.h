#pragma once

#include <string>

// Where the download threads report: the download window implements it by posting its
// private messages to itself, tests by recording the calls. Called from the worker, speed
// and transfer threads; an implementation must only hand the values on.
class DownloadReceiver {
public:
    virtual ~DownloadReceiver() = default;

    // WM_DOWNLOAD_INDEX: entry index (from 1) of count.
    virtual void DownloadIndex(int index, int count) = 0;
    // WM_DOWNLOAD_PROGRESS: KiB received of KiB total for the current file.
    virtual void DownloadProgress(int receivedKiB, int totalKiB) = 0;
    // WM_DOWNLOAD_FILE: the current file's name and announced size (-1: unknown).
    virtual void DownloadFile(const std::string& name, int size) = 0;
    // WM_DOWNLOAD_SPEED: bytes received in the last second.
    virtual void DownloadSpeed(int bytesPerSecond) = 0;
    // Why the last attempt at the current file failed; it is tried again.
    virtual void DownloadFailed(const std::string& reason) = 0;
    // The worker is done: 1 when every entry is in place, 2 when the user cancelled.
    virtual void DownloadFinished(int result) = 0;
};
