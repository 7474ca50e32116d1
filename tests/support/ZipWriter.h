#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes a ZIP archive holding the given items (name, content) exactly as named, so tests
// can craft archives with hostile names.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& items);

// An item with the Unix mode that an archiver on Unix stores with it: permission bits of a
// regular file, or with file type bits (0120777 for a link) as given.
struct UnixZipItem {
    std::string name;
    std::string content;
    unsigned mode = 0644;
};

// Writes a ZIP archive as an archiver on Unix does: each item's mode in its attributes.
void WriteUnixZip(const std::string& path, const std::vector<UnixZipItem>& items);
