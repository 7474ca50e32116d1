#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// File and folder primitives. Every path goes through NormalizePath first, so callers may
// use either separator and "." or ".." steps.
namespace platform {

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);

// A regular file's size, last modification and last status change, enough to tell that it
// changed: a program can set the modification time back after changing the content, but
// never the status-change time, which every write and every such reset moves on.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const std::string& path);

// Creates one folder level with the given mode; true when it exists afterwards.
bool CreateFolder(const std::string& path, unsigned mode = 0755);

// Removes a file or a folder with everything in it, without asking; true on success.
bool RemoveAll(const std::string& path);

// Moves a file or folder to a new name; fails when the target exists.
bool RenamePath(const std::string& from, const std::string& to);

// The content of a regular file; nothing for a folder or anything else that is not a
// regular file, and nothing when a read fails.
std::optional<std::string> ReadFile(const std::string& path);

// Replaces the file's content as one step (temporary file "<file>.vltmp.XXXXXX", flush,
// rename), so a crash leaves either the old or the new content. A new file gets the given
// mode. A link is written through: the file it points at gets the content. A read-only
// file is not replaced (false), as on Windows, whoever runs the program.
bool WriteFileAtomic(const std::string& path, const std::string& content, unsigned mode = 0600);

// The file a path names after following links in its last step (up to 40 of them); the
// path itself when it is no link. A dangling link gives the path it points at.
std::string FinalLinkTarget(const std::string& path);

// Flushes a folder's entries (names renamed into it or out of it, removed or created) to
// the disk, so a power cut afterwards cannot undo them; true on success.
bool SyncFolder(const std::string& path);

// Removes the temporary copies WriteFileAtomic left beside the file when a writer died.
// Only for a caller that knows no other writer of that file is at work.
void RemoveStaleTemporaryCopies(const std::string& path);

// The names of a folder's entries, sorted; empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& path);

// Creates the file with its whole content in one step, only when nothing stands at the
// path: of two processes racing, exactly one succeeds and the other sees its complete
// content. False when the path exists or the file cannot be written.
bool WriteNewFile(const std::string& path, const std::string& content, unsigned mode = 0600);

// The path with every link resolved, or nothing when it does not exist.
std::optional<std::string> RealPath(const std::string& path);

}  // namespace platform

namespace platform {

// Moves a file to a new name, replacing what stood there.
bool ReplacePath(const std::string& from, const std::string& to);

}  // namespace platform
