#include "launcher/loader/ProcessorArguments.h"

#include <algorithm>
#include <cctype>

#include "launcher/launch/Libraries.h"
#include "launcher/meta/DescriptorNames.h"
#include "platform/Path.h"

namespace {

bool Enclosed(const std::string& text, char open, char close) {
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

// True when the text has a path step "..", whatever the separator.
bool HasParentStep(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("/\\", start), text.size());
        if (text.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A filled argument may name files only inside the game folder: an absolute path must lie
// there, and no argument may climb with "..".
bool StaysInGameFolder(const std::string& argument, const std::string& gameFolder) {
    if (HasParentStep(argument)) {
        return false;
    }
    const bool rooted = !argument.empty() && (argument.front() == '/' || argument.front() == '\\');
    const bool drive = argument.size() >= 3 && std::isalpha(static_cast<unsigned char>(argument[0])) &&
                       argument[1] == ':' && (argument[2] == '/' || argument[2] == '\\');
    const bool absolute = rooted || drive;
    return !absolute || platform::IsPathInside(argument, gameFolder);
}

}  // namespace

std::optional<std::string> MavenFile(const std::string& coordinate,
                                     const std::string& libraryFolder) {
    const std::string path = MavenPath(coordinate);
    const std::size_t colons =
        std::size_t(std::count(coordinate.begin(), coordinate.end(), ':'));
    if (colons < 2 || !IsSafeLibraryName(coordinate) || !IsSafeRelativePath(path)) {
        return std::nullopt;
    }
    return libraryFolder + "/" + path;
}

std::optional<std::string> ResolveDataValue(const std::string& value,
                                            const std::string& libraryFolder,
                                            const std::map<std::string, std::string>& unpacked,
                                            std::string& failure) {
    if (Enclosed(value, '[', ']')) {
        if (auto file = MavenFile(value.substr(1, value.size() - 2), libraryFolder)) {
            return file;
        }
        failure = "安装配置中的库名无效: " + value;
        return std::nullopt;
    }
    if (Enclosed(value, '\'', '\'')) {
        return value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '/') {
        const auto item = unpacked.find(value);
        if (item != unpacked.end()) {
            return item->second;
        }
    }
    failure = "安装配置中的数据项无效: " + value;
    return std::nullopt;
}

std::optional<std::string> FillProcessorArgument(const std::string& argument,
                                                 const ProcessorValues& values,
                                                 std::string& failure) {
    std::string filled;
    if (Enclosed(argument, '[', ']')) {
        const auto file = MavenFile(argument.substr(1, argument.size() - 2), values.libraryFolder);
        if (!file) {
            failure = "安装步骤的参数中库名无效: " + argument;
            return std::nullopt;
        }
        filled = *file;
    } else {
        const std::map<std::string, std::string> builtIn{
            {"ROOT", values.gameFolder},
            {"LIBRARY_DIR", values.libraryFolder},
            {"INSTALLER", values.installerPath},
            {"MINECRAFT_JAR", values.minecraftJar},
            {"MINECRAFT_VERSION", values.minecraftVersion},
            {"SIDE", values.side},
        };
        std::size_t at = 0;
        while (at < argument.size()) {
            const std::size_t open = argument.find('{', at);
            if (open == std::string::npos) {
                filled += argument.substr(at);
                break;
            }
            const std::size_t close = argument.find('}', open);
            if (close == std::string::npos) {
                filled += argument.substr(at);
                break;
            }
            filled += argument.substr(at, open - at);
            const std::string key = argument.substr(open + 1, close - open - 1);
            const auto data = values.data.find(key);
            const auto own = builtIn.find(key);
            // The installer's own values come first, so the profile cannot move {ROOT}.
            if (own != builtIn.end()) {
                filled += own->second;
            } else if (data != values.data.end()) {
                filled += data->second;
            } else {
                failure = "安装步骤的参数中有未知的项: {" + key + "}";
                return std::nullopt;
            }
            at = close + 1;
        }
    }
    if (!StaysInGameFolder(filled, values.gameFolder)) {
        failure = "安装步骤要使用游戏文件夹以外的文件: " + filled;
        return std::nullopt;
    }
    return filled;
}
