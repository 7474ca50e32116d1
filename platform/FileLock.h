#pragma once

#include <string>

namespace platform {

// An exclusive lock shared by every process of the machine that locks the same file: the
// constructor waits until it holds the lock (creating the lock file, mode 0600, when it is
// missing; an existing folder is locked itself), the destructor releases it. The lock file is never
// the data it guards, because data files are replaced whole by their writers. One owner; not shared
// between threads.
class FileLock {
public:
    enum class Mode {
        kWait,     // the constructor waits until the lock is free
        kTryOnce,  // the constructor returns at once; Busy() tells that another held it
    };
    explicit FileLock(const std::string& lockFile, Mode mode = Mode::kWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked: nothing is held.
    bool Held() const { return fd_ != -1; }
    // With kTryOnce: true when nothing is held because another owner holds the lock.
    bool Busy() const { return busy_; }

private:
    int fd_;
    bool busy_ = false;
};

}  // namespace platform
