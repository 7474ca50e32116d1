#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace platform {

namespace {

// A folder is locked itself, so a lock on it leaves no file behind in it.
int OpenForLock(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

FileLock::FileLock(const std::string& lockFile, Mode mode)
    : fd_(OpenForLock(NormalizePath(lockFile))) {
    const int operation = mode == Mode::kTryOnce ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (fd_ != -1 && ::flock(fd_, operation) != 0) {
        if (errno != EINTR) {
            busy_ = errno == EWOULDBLOCK;
            ::close(fd_);
            fd_ = -1;
        }
    }
}

FileLock::~FileLock() {
    if (fd_ != -1) {
        ::close(fd_);  // releases the lock
    }
}

}  // namespace platform
