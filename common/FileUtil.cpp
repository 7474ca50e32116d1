#include "common/FileUtil.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {
constexpr std::size_t kMaxPathPart = 255;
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
    PathParts parts;
    parts.folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
    parts.file = path.substr(parts.folder.size());
    const std::size_t dot = parts.file.rfind('.');
    const std::string name = dot == std::string::npos ? parts.file : parts.file.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : parts.file.substr(dot);
    for (const std::string& part : {parts.folder, name, extension}) {
        if (platform::Utf16Length(part) > kMaxPathPart) {
            return std::nullopt;
        }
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
