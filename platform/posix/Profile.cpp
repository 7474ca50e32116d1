#include "platform/Profile.h"

#include <charconv>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace platform {
namespace {

std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The file as lines, each without its line feed; a trailing carriage return stays part of
// the line so untouched lines are written back byte for byte.
struct IniLines {
    std::vector<std::string> lines;
    std::string lineEnd = "\n";

    static IniLines Parse(const std::string& content) {
        IniLines ini;
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string::npos) {
                end = content.size();
            }
            ini.lines.emplace_back(content, start, end - start);
            start = end + 1;
        }
        if (!ini.lines.empty() && !ini.lines.front().empty() && ini.lines.front().back() == '\r') {
            ini.lineEnd = "\r\n";
        }
        return ini;
    }

    std::string Join() const {
        std::string out;
        for (const std::string& line : lines) {
            out += line;
            out += (!line.empty() && line.back() == '\r') ? "\n" : lineEnd;
        }
        return out;
    }

    static std::optional<std::string_view> SectionName(std::string_view line) {
        line = Trim(line);
        if (line.empty() || line.front() != '[') {
            return std::nullopt;
        }
        line.remove_prefix(1);
        return Trim(line.substr(0, line.find(']')));
    }

    static std::optional<std::string_view> KeyName(std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || SectionName(line)) {
            return std::nullopt;
        }
        return Trim(line.substr(0, equals));
    }

    // [header, end) of the first section with that name.
    std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view name) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto found = SectionName(lines[i]);
            if (found && EqualsNoCase(*found, name)) {
                std::size_t end = i + 1;
                while (end < lines.size() && !SectionName(lines[end])) {
                    ++end;
                }
                return std::make_pair(i, end);
            }
        }
        return std::nullopt;
    }

    std::optional<std::size_t> FindKey(std::pair<std::size_t, std::size_t> section,
                                       std::string_view key) const {
        for (std::size_t i = section.first + 1; i < section.second; ++i) {
            const auto found = KeyName(lines[i]);
            if (found && EqualsNoCase(*found, key)) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> Value(std::string_view section, std::string_view key) const {
        const auto range = FindSection(section);
        if (!range) {
            return std::nullopt;
        }
        const auto line = FindKey(*range, key);
        if (!line) {
            return std::nullopt;
        }
        const std::string_view text = lines[*line];
        return std::string(Trim(text.substr(text.find('=') + 1)));
    }
};

IniLines ReadLines(const std::string& file) {
    const auto content = ReadFile(file);
    return content ? IniLines::Parse(*content) : IniLines{};
}

// For a write: the current lines, or nothing when the file exists but cannot be read,
// because writing then would replace content we never saw.
std::optional<IniLines> ReadLinesForUpdate(const std::string& file) {
    if (const auto content = ReadFile(file)) {
        return IniLines::Parse(*content);
    }
    if (PathExists(file)) {
        return std::nullopt;
    }
    return IniLines{};
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t maxUnits) {
    const auto value = ReadLines(file).Value(section, key);
    return CutToUtf16Units(value ? *value : defaultValue, maxUnits);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file) {
    const auto value = ReadLines(file).Value(section, key);
    if (!value) {
        return defaultValue;
    }
    std::string_view text = *value;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) {
        text.remove_prefix(1);
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) {
        return negative ? INT32_MIN : INT32_MAX;
    }
    if (error != std::errc() || end == text.data()) {
        return 0;
    }
    number = negative ? -number : number;
    return number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : int(number);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
    std::string line = key + "=" + value;
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    const std::lock_guard lock(WriteMutex());
    auto current = ReadLinesForUpdate(file);
    if (!current) {
        return false;
    }
    IniLines& ini = *current;
    if (const auto range = ini.FindSection(section)) {
        if (const auto existing = ini.FindKey(*range, key)) {
            ini.lines[*existing] = line;
        } else {
            std::size_t insertAt = range->second;
            while (insertAt > range->first + 1 && Trim(ini.lines[insertAt - 1]).empty()) {
                --insertAt;
            }
            ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(insertAt), line);
        }
    } else {
        ini.lines.push_back("[" + section + "]");
        ini.lines.push_back(line);
    }
    return WriteFileAtomic(file, ini.Join());
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& file) {
    const std::lock_guard lock(WriteMutex());
    auto current = ReadLinesForUpdate(file);
    if (!current) {
        return false;
    }
    IniLines& ini = *current;
    const auto range = ini.FindSection(section);
    if (!range) {
        return true;
    }
    ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(range->first),
                    ini.lines.begin() + std::ptrdiff_t(range->second));
    return WriteFileAtomic(file, ini.Join());
}

}  // namespace platform
