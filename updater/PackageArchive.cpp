#include "updater/PackageArchive.h"

#include <unzip.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "common/FileUtil.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"

namespace {

// No file system takes a path this long.
constexpr uLong kMaxNameBytes = 4096;
// ZIP's "made by" system number of Unix, whose entries keep the file mode in the upper
// half of the external attributes.
constexpr int kMadeOnUnix = 3;

unzFile Archive(void* archive) {
    return static_cast<unzFile>(archive);
}

std::time_t EntryTime(const tm_unz& stored) {
    std::tm time{};
    time.tm_sec = int(stored.tm_sec);
    time.tm_min = int(stored.tm_min);
    time.tm_hour = int(stored.tm_hour);
    time.tm_mday = int(stored.tm_mday);
    time.tm_mon = int(stored.tm_mon);
    time.tm_year = int(stored.tm_year) - 1900;
    time.tm_isdst = -1;
    // ZIP stores the local time of the machine that packed it.
    return std::mktime(&time);
}

}  // namespace

PackageArchive::PackageArchive(const std::string& path) : archive_(unzOpen64(path.c_str())) {
    unz_global_info64 info{};
    if (archive_ != nullptr && unzGetGlobalInfo64(Archive(archive_), &info) == UNZ_OK) {
        count_ = int(info.number_entry);
    }
}

PackageArchive::~PackageArchive() {
    if (archive_ != nullptr) {
        unzClose(Archive(archive_));
    }
}

std::optional<PackageArchive::Entry> PackageArchive::ReadEntry(int index) {
    if (archive_ == nullptr || index < 0 || index >= count_) {
        return std::nullopt;
    }
    unzFile archive = Archive(archive_);
    if (current_ < 0 || index < current_) {
        if (unzGoToFirstFile(archive) != UNZ_OK) {
            return std::nullopt;
        }
        current_ = 0;
    }
    while (current_ < index) {
        if (unzGoToNextFile(archive) != UNZ_OK) {
            current_ = -1;
            return std::nullopt;
        }
        ++current_;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= kMaxNameBytes) {
        return std::nullopt;
    }
    Entry entry;
    // The name is read with the length the archive states: it holds no terminating NUL.
    entry.name.assign(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, entry.name.data(), uLong(entry.name.size()),
                                nullptr, 0, nullptr, 0) != UNZ_OK) {
        return std::nullopt;
    }
    entry.name.resize(entry.name.find('\0') == std::string::npos ? entry.name.size()
                                                                 : entry.name.find('\0'));
    entry.relative = SafeItemPath(entry.name).value_or("");
    entry.folder = !entry.relative.empty() && entry.relative.back() == '/';
    const unsigned stored = unsigned(info.external_fa >> 16);
    const unsigned type = stored & 0170000;
    // Links and special files are written as plain files, which must not take a link's
    // everybody-may-write bits.
    const bool plainOrFolder = type == 0 || type == 0100000 || type == 040000;
    if (int(info.version >> 8) == kMadeOnUnix && plainOrFolder && (stored & 0777) != 0) {
        entry.mode = stored & 0777;
    } else {
        entry.mode = entry.folder ? 0755 : 0644;
    }
    entry.modified = EntryTime(info.tmu_date);
    return entry;
}

bool PackageArchive::ExtractCurrent(const Entry& entry, const std::string& folder) {
    if (archive_ == nullptr || current_ < 0 || entry.relative.empty()) {
        return false;
    }
    const std::string target = folder + entry.relative;
    if (entry.folder) {
        return MakeDirectories(target);
    }
    MakeDirectories(target);
    unzFile archive = Archive(archive_);
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    std::string content;
    std::vector<char> buffer(256 * 1024);
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()))) > 0) {
        content.append(buffer.data(), std::size_t(read));
    }
    // Closing an entry read to its end checks its CRC.
    if (unzCloseCurrentFile(archive) != UNZ_OK || read < 0 ||
        !platform::WriteFileAtomic(target, content, entry.mode)) {
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(target, fs::perms(entry.mode), error);
    const auto modified = std::chrono::system_clock::from_time_t(entry.modified);
    fs::last_write_time(target, fs::file_time_type::clock::from_sys(modified), error);
    return true;
}
