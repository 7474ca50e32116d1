#include "launcher/net/ZipExtractor.h"

#include <unzip.h>

#include <cstdio>
#include <vector>

#include "common/FileUtil.h"
#include "platform/FileSystem.h"

std::optional<std::string> SafeItemPath(const std::string& itemName) {
    std::string result;
    std::size_t start = 0;
    while (start <= itemName.size()) {
        std::size_t end = itemName.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = itemName.size();
        }
        std::string step = itemName.substr(start, end - start);
        if (result.empty() && step.size() >= 2 && step[1] == ':') {
            step.erase(0, 2);  // a drive prefix such as "C:"
        }
        if (!step.empty() && step != "." && step != "..") {
            result += (result.empty() ? "" : "/") + step;
        }
        start = end + 1;
    }
    if (result.empty()) {
        return std::nullopt;
    }
    const char last = itemName.empty() ? '\0' : itemName.back();
    return (last == '/' || last == '\\') ? result + "/" : result;
}

namespace {

// No file system takes a path this long, so an item named so cannot be unpacked.
constexpr std::size_t kMaxItemNameBytes = 4096;

bool ExtractCurrentItem(unzFile archive, const std::string& target) {
    if (target.back() == '/') {
        return MakeDirectories(target);
    }
    MakeDirectories(target);
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    const std::string partial = target + ".unzip";
    std::FILE* out = std::fopen(partial.c_str(), "wbe");
    bool ok = out != nullptr;
    std::vector<char> buffer(64 * 1024);
    while (ok) {
        const int read = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
        if (read <= 0) {
            ok = read == 0;
            break;
        }
        ok = std::fwrite(buffer.data(), 1, std::size_t(read), out) == std::size_t(read);
    }
    if (out != nullptr) {
        ok = std::fclose(out) == 0 && ok;
    }
    ok = unzCloseCurrentFile(archive) == UNZ_OK && ok;
    ok = ok && platform::ReplacePath(partial, target);
    if (!ok) {
        platform::RemoveAll(partial);
    }
    return ok;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, const std::string& folder) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return false;
    }
    bool ok = true;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= kMaxItemNameBytes) {
            ok = false;
            continue;
        }
        // The name is read with the length the archive states: it holds no terminating NUL.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(archive, &info, name.data(), uLong(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            ok = false;
            continue;
        }
        const auto relative = SafeItemPath(name.substr(0, name.find('\0')));
        if (relative) {
            ok = ExtractCurrentItem(archive, folder + *relative) && ok;
        }
    }
    unzClose(archive);
    return ok;
}

bool IsReadableArchive(const std::string& archivePath) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    int status = unzGoToFirstFile(archive);
    for (; status == UNZ_OK; status = unzGoToNextFile(archive)) {
        if (unzOpenCurrentFile(archive) != UNZ_OK) {
            break;
        }
        int read = 0;
        while ((read = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()))) > 0) {
        }
        // Closing an item read to its end checks its CRC.
        const int closed = unzCloseCurrentFile(archive);
        if (read < 0 || closed != UNZ_OK) {
            break;
        }
    }
    unzClose(archive);
    return status == UNZ_END_OF_LIST_OF_FILE;
}
