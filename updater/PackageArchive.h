#pragma once

#include <ctime>
#include <optional>
#include <string>

// A ZIP package read entry by entry, in the archive's order, for a caller that reports each
// step. Entries land below a target folder only: their names are made relative first.
// Used by one thread at a time.
class PackageArchive {
public:
    struct Entry {
        std::string name;      // as stored in the archive
        std::string relative;  // below the target folder; empty when nothing is left of it
        bool folder = false;
        unsigned mode = 0644;  // permission bits; those the archive stores on Unix
        std::time_t modified = 0;
    };

    explicit PackageArchive(const std::string& path);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    // 0 when the file is missing or no ZIP archive.
    int EntryCount() const { return count_; }
    // Moves to entry index and reads its header; nothing when it cannot be read.
    std::optional<Entry> ReadEntry(int index);
    // Writes the entry last read below folder (ending with "/"): its folders are created,
    // a file replaces one of the same name in one step (a temporary file renamed over it,
    // so a crash leaves the old or the new file, and a running program can replace its
    // own file), and gets the entry's permission bits and time. False when it fails.
    bool ExtractCurrent(const Entry& entry, const std::string& folder);

private:
    void* archive_ = nullptr;
    int count_ = 0;
    int current_ = -1;
};
