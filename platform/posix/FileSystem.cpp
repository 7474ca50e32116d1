/*
 * Wraps file and folder operations for the platform layer, passing paths through NormalizePath and
 * reporting failure by return value. Both whole-file writers first build a flushed temporary copy
 * with WriteTemporaryCopy: WriteFileAtomic renames it over the target, while WriteNewFile links it
 * to a name that must still be free. A writer that dies midway can leave its copy behind, which
 * RemoveStaleTemporaryCopies finds by the shared infix. That cleanup must not run while another
 * writer of the same file is active, since it would delete the copy in use.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/Path.h"

namespace platform {
namespace fs = std::filesystem;

// stat follows links, so a link whose target is gone counts as absent, and so does a path that
// cannot be examined.
bool PathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(NormalizePath(path).c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(NormalizePath(path).c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(NormalizePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(NormalizePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Both times become nanoseconds since the epoch: 2 s and 5 ns give 2000000005. The change time
    // also moves when a file's content is altered and its modification time is set back.
    return FileStamp{static_cast<std::uint64_t>(info.st_size),
                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

bool CreateFolder(const std::string& path, unsigned mode) {
    const std::string native = NormalizePath(path);
    // A folder that already exists counts as success but keeps its own mode. Parents are not
    // created, and the umask can take bits away from the mode of a new folder.
    return ::mkdir(native.c_str(), mode_t(mode)) == 0 || IsFolder(native);
}

bool RemoveAll(const std::string& path) {
    std::error_code error;
    const std::string native = NormalizePath(path);
    // The status is that of the link itself, so a dangling link can still be removed; remove_all
    // then deletes the link and not what it points to. A path with nothing there yields false.
    if (!fs::exists(fs::symlink_status(native, error))) {
        return false;
    }
    fs::remove_all(native, error);
    return !error;
}

bool RenamePath(const std::string& from, const std::string& to) {
    const std::string source = NormalizePath(from);
    const std::string target = NormalizePath(to);
    std::error_code error;
    // rename would silently replace an existing file, so an occupied target is refused, even when
    // it is a dangling link.
    if (fs::exists(fs::symlink_status(target, error))) {
        return false;
    }
    fs::rename(source, target, error);
    return !error;
}

std::optional<std::string> ReadFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Not blocking keeps a pipe standing where a file belongs from holding us up at open;
    // it changes nothing for the reads of a regular file.
    const int fd = ::open(NormalizePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    // Only a regular file has content: a folder, a pipe or a device standing where a
    // file is expected reads as no file at all.
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        content.emplace();
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                // Content read before the error is dropped, so a caller does not mistake part of a
                // file for the whole.
                content.reset();
                break;
            }
            if (n == 0) {
                break;
            }
            content->append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return content;
}

namespace {

constexpr std::string_view kTemporaryInfix = ".vltmp.";

}  // namespace

std::string FinalLinkTarget(const std::string& path) {
    std::string current = NormalizePath(path);
    // The hop limit ends a cycle of links; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            break;
        }
        std::string link(4096, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        // A result that fills the buffer may have been cut short, so the link is left unresolved
        // rather than followed to a wrong path.
        if (length <= 0 || std::size_t(length) >= link.size()) {
            break;
        }
        link.resize(std::size_t(length));
        const std::size_t slash = current.rfind('/');
        // A relative link is resolved from the folder holding it: /a/b pointing to c becomes /a/c.
        current = NormalizePath(link.front() == '/' || slash == std::string::npos
                                    ? link
                                    : current.substr(0, slash + 1) + link);
    }
    return current;
}

void RemoveStaleTemporaryCopies(const std::string& path) {
    const fs::path target(FinalLinkTarget(path));
    const std::string prefix = target.filename().string() + std::string(kTemporaryInfix);
    const std::string folder = target.parent_path().string();
    for (const std::string& name : ListFolder(folder.empty() ? "." : folder)) {
        // The 6 is the number of characters mkostemp fills in for XXXXXX. For a.ini the prefix has
        // 12 characters, so only names of 18 that start with it are removed.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            ::unlink((target.parent_path() / name).c_str());
        }
    }
}

namespace {

// Writes all of content to fd, flushes it to the disk and closes fd (also on failure).
bool WriteAndClose(int fd, const std::string& content) {
    bool ok = true;
    for (std::size_t written = 0; ok && written < content.size();) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        // write may accept fewer bytes than asked, so the next round continues after those already
        // taken.
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write or flush.
    return (::close(fd) == 0) && ok;
}

// Writes content to a new temporary file beside target, with the given mode, flushed to
// the disk; its path, or nothing (and no file left) when any step failed.
std::optional<std::string> WriteTemporaryCopy(const std::string& target, const std::string& content,
                                              mode_t mode) {
    // Staying in the target's folder keeps the copy on the same file system, which both rename and
    // link require.
    std::string temp = target + std::string(kTemporaryInfix) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // mkostemp creates the file for its owner alone; fchmod then sets the exact mode, unaffected
    // by the umask.
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAndClose(fd, content);
    if (!ok) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content, unsigned mode) {
    const std::string target = FinalLinkTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // rename needs write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }
    // The replacement is a new file, so the old permission bits are carried over; the mode
    // argument counts only when no target exists.
    const mode_t finalMode = exists ? (existing.st_mode & 07777) : mode_t(mode);
    const std::optional<std::string> temp = WriteTemporaryCopy(target, content, finalMode);
    if (!temp) {
        return false;
    }
    // The copy's content is already on the disk here, so readers find either the old file or the
    // complete new one.
    if (::rename(temp->c_str(), target.c_str()) != 0) {
        ::unlink(temp->c_str());
        return false;
    }
    const std::string folder = fs::path(target).parent_path().string();
    // Flushing the folder makes the rename itself survive a crash. Its result does not change the
    // answer, because the new content is already in place.
    SyncFolder(folder.empty() ? "." : folder);
    return true;
}

bool SyncFolder(const std::string& path) {
    const int fd = ::open(NormalizePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && synced;
}

bool WriteNewFile(const std::string& path, const std::string& content, unsigned mode) {
    const std::string target = NormalizePath(path);
    const std::optional<std::string> temp = WriteTemporaryCopy(target, content, mode_t(mode));
    if (!temp) {
        return false;
    }
    // link() fails when the name exists, so the complete file appears at once or not at all.
    const bool linked = ::link(temp->c_str(), target.c_str()) == 0;
    // Saved at once, because the unlink below may overwrite errno.
    const int linkError = errno;
    ::unlink(temp->c_str());
    if (linked) {
        return true;
    }
    // FAT, exFAT and many FUSE mounts have no hard links. There the exclusive create still
    // lets only the first writer succeed, though another process may see the file while it
    // is being written.
    if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
        linkError != EXDEV && linkError != ENOSYS) {
        return false;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        return false;
    }
    if (!WriteAndClose(fd, content)) {
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

// A folder that cannot be opened gives an empty list, and an error midway ends the list early.
// Sorting gives a stable order, which directory iteration does not promise.
std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(NormalizePath(path), error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> RealPath(const std::string& path) {
    std::error_code error;
    // canonical resolves every link and needs the whole path to exist, so a dangling link gives no
    // result.
    const fs::path resolved = fs::canonical(NormalizePath(path), error);
    if (error) {
        return std::nullopt;
    }
    return resolved.string();
}

}  // namespace platform

namespace platform {

// Unlike RenamePath, this lets rename replace an existing target in one step. It fails when the
// two paths lie on different file systems.
bool ReplacePath(const std::string& from, const std::string& to) {
    return ::rename(NormalizePath(from).c_str(), NormalizePath(to).c_str()) == 0;
}

}  // namespace platform
