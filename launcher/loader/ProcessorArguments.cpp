/*
 * Translates the notation of an installer profile into real values and paths. Data values are
 * resolved first, from a library coordinate, a quoted literal or an unpacked installer file;
 * arguments are then filled from such values and a fixed set of built-in ones. A finished argument
 * is returned only after every place in it that could hold a path has been checked against the
 * game folder. Each failure returns nothing together with a message that quotes the offending
 * text.
 */
#include "launcher/loader/ProcessorArguments.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "launcher/launch/Libraries.h"
#include "launcher/meta/DescriptorNames.h"
#include "platform/Path.h"

namespace {

bool Enclosed(const std::string& text, char open, char close) {
    // Two characters are required so that a lone quote does not count as both ends, and so that
    // callers can subtract 2 from the length without wrapping around.
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

// True when the text has a path step "..", whatever the separator.
bool HasParentStep(const std::string& text) {
    std::size_t start = 0;
    // Compares whole steps, so "a/../b" is caught at its second step while "a..b" passes. Without
    // a further separator, end is the text's length and start moves past it, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("/\\", start), text.size());
        if (text.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Accepts both styles on every platform: "/x" and "\x" as well as "C:/x" and "C:\x".
bool IsAbsolute(std::string_view path) {
    const bool rooted = !path.empty() && (path.front() == '/' || path.front() == '\\');
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    return rooted || drive;
}

// The places inside one argument where a step could take a path: the whole argument, the
// value after every "=" ("--output=/x", "-Dkey=/x") and every item of a comma list, each
// without the quotes and "file:" prefix a program would strip before opening it.
std::vector<std::string_view> PathCandidates(std::string_view argument) {
    // The views point into the argument's own characters, so the argument has to outlive the list.
    std::vector<std::string_view> candidates{argument};
    for (std::size_t at = 0; at < argument.size(); ++at) {
        if (argument[at] == '=' || argument[at] == ',') {
            candidates.push_back(argument.substr(at + 1));
        }
    }
    for (std::string_view& candidate : candidates) {
        const std::size_t comma = candidate.find(',');
        // For "a,/b=/c" the candidates become "a", "/b=/c" and "/c": each is cut at its next
        // comma, and the item behind that comma has a candidate of its own. With no comma, find
        // gives npos and the whole view is kept.
        candidate = candidate.substr(0, comma);
        // Quotes go before the prefix test, since a quoted "file:/x" would otherwise not begin
        // with "file:" and its path would not be seen as absolute.
        while (!candidate.empty() && (candidate.front() == '"' || candidate.front() == '\'')) {
            candidate.remove_prefix(1);
        }
        if (candidate.substr(0, 5) == "file:") {
            candidate.remove_prefix(5);
        }
    }
    return candidates;
}

// A filled argument may name files only inside the game folder (the steps' working
// folder): no part of it may climb with "..", and every part that is an absolute path
// must lie below the game folder, wherever in the argument it stands.
bool StaysInGameFolder(const std::string& argument, const std::string& gameFolder) {
    for (const std::string_view candidate : PathCandidates(argument)) {
        // With "--output=/other/x" the whole argument is not absolute, but the candidate
        // "/other/x" is, and it is refused unless it lies in the game folder. Relative candidates
        // need only be free of "..".
        if (HasParentStep(std::string(candidate)) ||
            (IsAbsolute(candidate) && !platform::IsPathInside(candidate, gameFolder))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> MavenFile(const std::string& coordinate,
                                     const std::string& libraryFolder) {
    const std::string path = MavenPath(coordinate);
    const std::size_t colons =
        std::size_t(std::count(coordinate.begin(), coordinate.end(), ':'));
    // A coordinate needs at least group, artifact and version, hence two colons; "a:b" is refused.
    // The name and the path made from it are both checked, because the result is appended to the
    // library folder.
    if (colons < 2 || !IsSafeLibraryName(coordinate) || !IsSafeRelativePath(path)) {
        return std::nullopt;
    }
    return libraryFolder + "/" + path;
}

// The enclosing characters select the meaning: "[group:name:1.0]" becomes a library path, "'abc'"
// becomes abc, and a value starting with '/' is looked up, slash included, among the unpacked
// files. A bare word, an empty value or a file that was not unpacked is an error.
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
    // Brackets count only around the whole argument; placeholders inside them are not filled.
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
            // A brace that is never closed is ordinary text: the rest of the argument is copied
            // unchanged.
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
                // An unknown name stops the filling, so a step is not run with a raw placeholder
                // as its argument.
                failure = "安装步骤的参数中有未知的项: {" + key + "}";
                return std::nullopt;
            }
            // Scanning goes on in the original argument behind the brace, so braces inside an
            // inserted value are not expanded again. "{ROOT}/a-{SIDE}" with ROOT "/g" and SIDE
            // "client" gives "/g/a-client".
            at = close + 1;
        }
    }
    // The check needs the filled text, since an inserted value can bring in an absolute path or a
    // ".." that the argument itself does not show.
    if (!StaysInGameFolder(filled, values.gameFolder)) {
        failure = "安装步骤要使用游戏文件夹以外的文件: " + filled;
        return std::nullopt;
    }
    return filled;
}
