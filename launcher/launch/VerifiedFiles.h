#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/FileSystem.h"

// Which game files were found to hold the SHA-1 their version file states, remembered by
// their size, modification time and status-change time in a record file of the game
// folder (the last cannot be set back, so a file changed in place with its size and
// modification time restored is still seen as changed). A launch then
// hashes only a file that is new or changed since (a 31 MB client jar costs a tenth of a
// second); a file is never trusted by its name alone.
class VerifiedFiles {
public:
    // The record of the game folder: "<game>/.verified-files".
    explicit VerifiedFiles(const std::string& gameFolder);

    // Whether the file holds content with this SHA-1 (empty: any) and size (-1: any).
    bool Holds(const std::string& path, const std::string& sha1, std::int64_t size);

    // Writes the record when it changed; a record that cannot be written only costs
    // hashing again next time.
    void Save() const;

private:
    struct Entry {
        std::string sha1;
        platform::FileStamp stamp;
    };
    std::string recordPath_;
    std::map<std::string, Entry> entries_;
    bool changed_ = false;
};
