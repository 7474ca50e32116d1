#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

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

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return lower;
}

// A value written in one pair of matching quotes reads without them, as Windows reads it.
std::string_view WithoutOuterQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

using LineRange = std::pair<std::size_t, std::size_t>;

// The file as lines, each without its line feed; a trailing carriage return stays part of
// the line so untouched lines are written back byte for byte. A leading byte-order mark
// is kept apart, so it neither hides the first section nor gets lost on a write.
struct IniLines {
    std::string byteOrderMark;
    std::vector<std::string> lines;
    std::string lineEnd = "\n";
    // The first section of each name, by lower-case name: [header, end).
    std::unordered_map<std::string, LineRange> sections;

    static IniLines Parse(std::string_view content) {
        IniLines ini;
        if (content.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
            ini.byteOrderMark = kUtf8ByteOrderMark;
            content.remove_prefix(kUtf8ByteOrderMark.size());
        }
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string_view::npos) {
                end = content.size();
            }
            ini.lines.emplace_back(content.substr(start, end - start));
            start = end + 1;
        }
        if (!ini.lines.empty() && !ini.lines.front().empty() && ini.lines.front().back() == '\r') {
            ini.lineEnd = "\r\n";
        }
        ini.IndexSections();
        return ini;
    }

    // After lines were added or removed: a later change of the same write must find
    // the sections where they are now.
    void ReindexSections() {
        sections.clear();
        IndexSections();
    }

    void IndexSections() {
        std::optional<std::string> current;
        std::size_t header = 0;
        const auto close = [&](std::size_t end) {
            if (current) {
                sections.try_emplace(*current, header, end);
            }
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto name = SectionName(lines[i])) {
                close(i);
                current = Lower(*name);
                header = i;
            }
        }
        close(lines.size());
    }

    std::string Join() const {
        std::string out = byteOrderMark;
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

    std::optional<LineRange> FindSection(std::string_view name) const {
        const auto found = sections.find(Lower(name));
        return found == sections.end() ? std::nullopt : std::optional(found->second);
    }

    std::optional<std::size_t> FindKey(LineRange section, std::string_view key) const {
        const std::string wanted = Lower(key);
        for (std::size_t i = section.first + 1; i < section.second; ++i) {
            const auto found = KeyName(lines[i]);
            if (found && found->size() == wanted.size() && Lower(*found) == wanted) {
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
        return std::string(WithoutOuterQuotes(Trim(text.substr(text.find('=') + 1))));
    }
};

IniLines ReadLines(const std::string& file) {
    if (IsProfileTooLarge(file)) {
        return IniLines{};
    }
    const auto content = ReadFile(file);
    return content ? IniLines::Parse(*content) : IniLines{};
}

int ParseProfileInt(const std::optional<std::string>& value, int defaultValue) {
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

// Serialises the writers of one settings file across processes (the launcher, a second
// launcher, the updater, the mod tool): each holds it from reading the file to renaming
// the new copy into place, so no writer works from content another one is replacing.
// The lock lives in a file of its own because every write replaces the settings file.
class CrossProcessLock {
public:
    explicit CrossProcessLock(const std::string& file)
        : fd_(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~CrossProcessLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    CrossProcessLock(const CrossProcessLock&) = delete;
    CrossProcessLock& operator=(const CrossProcessLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// True when target (the file a link at file leads to) lies in file's own folder or below.
// A settings file kept elsewhere through a link is one the program does not own: writing
// it would change (with the rights of whoever runs the program) a file of another program
// or the system, and put a lock file beside it.
bool StaysInFolderOf(const std::string& file, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder =
        fs::weakly_canonical(fs::path(NormalizePath(file)).parent_path(), error);
    if (error) {
        return false;
    }
    const fs::path real = fs::weakly_canonical(fs::path(target), error);
    if (error) {
        return false;
    }
    return std::mismatch(folder.begin(), folder.end(), real.begin(), real.end()).first ==
           folder.end();
}

// Reads, changes and writes the file under both locks. The change returns false when
// the file needs no write. Writes go to the file a link points at, never over the link,
// and only when that file lies in the link's folder or below (else the write fails).
template <typename Change>
bool UpdateFile(const std::string& file, Change change) {
    const std::string target = FinalLinkTarget(file);
    if (!StaysInFolderOf(file, target)) {
        return false;
    }
    const std::lock_guard threads(WriteMutex());
    const CrossProcessLock processes(target);
    if (!processes.Held()) {
        return false;
    }
    // Whoever held the lock before has finished, so a temporary copy still lying
    // there was left by a writer that died.
    RemoveStaleTemporaryCopies(target);
    if (IsProfileTooLarge(target)) {
        return false;
    }
    std::optional<IniLines> current;
    if (const auto content = ReadFile(target)) {
        current = IniLines::Parse(*content);
    } else if (!PathExists(target)) {
        current = IniLines{};
    } else {
        return false;  // writing now would replace content we never saw
    }
    if (!change(*current)) {
        return true;
    }
    return WriteFileAtomic(target, current->Join());
}

// Sets the key's line in place, or adds it at the end of its section (before the
// section's trailing blank lines), or adds the section at the end of the file.
bool SetKey(IniLines& ini, const std::string& section, const std::string& key,
            const std::string& value) {
    std::string line = key + "=" + value;
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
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
    ini.ReindexSections();
    return true;
}

// False when there is no such section.
bool RemoveSection(IniLines& ini, const std::string& section) {
    const auto range = ini.FindSection(section);
    if (!range) {
        return false;
    }
    ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(range->first),
                    ini.lines.begin() + std::ptrdiff_t(range->second));
    ini.ReindexSections();
    return true;
}

}  // namespace

struct ProfileReader::Lines : IniLines {};

bool IsProfileTooLarge(const std::string& file) {
    return FileSize(file).value_or(0) > kProfileSizeLimit;
}

ProfileReader::ProfileReader(const std::string& file)
    : lines_(std::make_unique<const Lines>(Lines{ReadLines(file)})) {}

ProfileReader::~ProfileReader() = default;

std::string ProfileReader::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, std::size_t maxUnits) const {
    const auto value = lines_->Value(section, key);
    return CutToUtf16Units(value ? *value : defaultValue, maxUnits);
}

int ProfileReader::GetInt(const std::string& section, const std::string& key,
                          int defaultValue) const {
    return ParseProfileInt(lines_->Value(section, key), defaultValue);
}

std::vector<std::string> ProfileReader::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& line : lines_->lines) {
        if (const auto name = IniLines::SectionName(line)) {
            names.emplace_back(*name);
        }
    }
    return names;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t maxUnits) {
    return ProfileReader(file).GetString(section, key, defaultValue, maxUnits);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file) {
    return ProfileReader(file).GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
    return WritePrivateProfileChanges({ProfileChange::Set(section, key, value)}, file);
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& file) {
    return WritePrivateProfileChanges({ProfileChange::DeleteSection(section)}, file);
}

bool WritePrivateProfileChanges(const std::vector<ProfileChange>& changes,
                                const std::string& file) {
    return UpdateFile(file, [&](IniLines& ini) {
        bool changed = false;
        for (const ProfileChange& change : changes) {
            changed =
                (change.deletesSection ? RemoveSection(ini, change.section)
                                       : SetKey(ini, change.section, change.key, change.value)) ||
                changed;
        }
        return changed;
    });
}

}  // namespace platform
