#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace platform {

FileLock::FileLock(const std::string& lockFile)
    : fd_(::open(NormalizePath(lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600)) {
    while (fd_ != -1 && ::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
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
