/*
 * Answers whether a file holds a wanted SHA-1, hashing it only when no entry carries its present
 * stamp. The constructor fills entries_ from the record, Holds looks entries up or adds them, and
 * Save writes them back, so new hashes last only if Save follows them. A missing or oversized
 * record just leaves the map empty.
 */
#include "launcher/launch/VerifiedFiles.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "common/FileHash.h"

namespace {

// A record beyond this is not ours; it is ignored and written anew.
constexpr std::uint64_t kLargestRecord = 64ull << 20;

}  // namespace

VerifiedFiles::VerifiedFiles(const std::string& gameFolder)
    : recordPath_(gameFolder + "/.verified-files") {
    const auto size = platform::FileSize(recordPath_);
    if (!size || *size > kLargestRecord) {
        return;
    }
    const auto text = platform::ReadFile(recordPath_);
    if (!text) {
        return;
    }
    // One line per file: sha1, size, modification time, status-change time, path. A line of
    // an older record (no status-change time) does not read, so its file is hashed again.
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        Entry entry;
        std::string path;
        // The path comes last and runs to the end of the line, so it may hold spaces; get() takes
        // the one space before it.
        if (words >> entry.sha1 >> entry.stamp.size >> entry.stamp.modifiedNanoseconds >>
                entry.stamp.changedNanoseconds &&
            words.get() == ' ' && std::getline(words, path) && !path.empty()) {
            entries_[path] = entry;
        }
    }
}

bool VerifiedFiles::Holds(const std::string& path, const std::string& sha1, std::int64_t size) {
    const auto stamp = platform::StampOf(path);
    if (!stamp || (size >= 0 && stamp->size != std::uint64_t(size))) {
        return false;
    }
    if (sha1.empty()) {
        return true;
    }
    std::string wanted = sha1;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto known = entries_.find(path);
    if (known != entries_.end() && known->second.stamp == *stamp) {
        return known->second.sha1 == wanted;
    }
    const std::string actual = FileSha1(path);
    // Kept even when it is not the wanted hash, so an unchanged wrong file is refused next time
    // without being read. The stamp was taken before hashing: a write in between makes it differ,
    // and the file is hashed again.
    entries_[path] = Entry{actual, *stamp};
    changed_ = true;
    return actual == wanted;
}

void VerifiedFiles::Save() const {
    if (!changed_) {
        return;
    }
    std::string text;
    for (const auto& [path, entry] : entries_) {
        text += entry.sha1 + " " + std::to_string(entry.stamp.size) + " " +
                std::to_string(entry.stamp.modifiedNanoseconds) + " " +
                std::to_string(entry.stamp.changedNanoseconds) + " " + path + "\n";
    }
    platform::WriteFileAtomic(recordPath_, text, 0644);
}
