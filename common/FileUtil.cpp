#include "common/FileUtil.h"

#include <algorithm>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {
// File systems limit each name in a path, not the path as a whole; the whole path only
// has to fit the system's limit for a path, terminating NUL included.
constexpr std::size_t kMaxPathComponent = 255;
constexpr std::size_t kMaxPathBytes = 4095;
}

bool FileExists(const std::string& path) { return platform::PathExists(path); }

std::uint64_t FileLength(const std::string& path) { return platform::FileSize(path).value_or(0); }

bool MakeDirectories(const std::string& path) {
    // Resolving ".." first keeps "Game/.minecraft/../Instance/x/" from creating
    // ".minecraft" on the way.
    const auto parts = SplitPath(platform::NormalizePath(path));
    if (!parts || parts->folder.empty()) {
        return parts.has_value();
    }
    const std::string& folder = parts->folder;
    for (std::size_t slash = folder.find('/'); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (!level.empty() && !FileExists(level)) {
            platform::CreateFolder(level);
        }
    }
    return platform::IsFolder(folder);
}

std::optional<PathParts> SplitPath(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (path.size() > kMaxPathBytes) {
        return std::nullopt;
    }
    PathParts parts;
    parts.folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
    parts.file = path.substr(parts.folder.size());
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (platform::Utf16Length(std::string_view(path).substr(start, end - start)) >
            kMaxPathComponent) {
            return std::nullopt;
        }
        start = end + 1;
    }
    return parts;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    auto bytes = platform::ReadFile(path);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return bytes;
}
