/*
 * Writes ZIP archives with minizip, item by item in the order given. Both writers throw when the
 * archive cannot be created; the second also records Unix modes.
 */
#include "tests/support/ZipWriter.h"

#include <zip.h>

#include <stdexcept>

void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& items) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const auto& [name, content] : items) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, content.data(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

void WriteUnixZip(const std::string& path, const std::vector<UnixZipItem>& items) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    // The high byte 3 names Unix as the host system and the low byte 20 is ZIP version 2.0;
    // readers need the host to understand the mode.
    constexpr uLong kMadeOnUnix = (3 << 8) | 20;
    constexpr uLong kRegularFile = 0100000;
    for (const UnixZipItem& item : items) {
        zip_fileinfo info{};
        info.tmz_date = {0, 30, 12, 1, 5, 2026};
        // A mode without type bits becomes a regular file: 0644 is stored as 0100644, while
        // 0120777 stays a link. The mode fills the upper 16 bits of the attributes.
        const uLong type = (item.mode & 0170000) != 0 ? 0 : kRegularFile;
        info.external_fa = (type | item.mode) << 16;
        zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0, 0);
        zipWriteInFileInZip(zip, item.content.data(), unsigned(item.content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}
