/*
 * Turns the text of a package's statement into checked fields and compares them with what the
 * caller asked for. ReadReleaseStatement gives nothing for malformed text; StatementMismatch does
 * no format checks of its own, so its statement has to come from there. Neither looks at a
 * signature or at the package's bytes, and no state is kept between calls.
 */
#include "updater/ReleaseStatement.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "launcher/update/UpdaterHandOff.h"

namespace {

constexpr std::size_t kDigestDigits = 64;
// More digits than any real size, fewer than overflow an int64.
constexpr std::size_t kMaxSizeDigits = 15;

// Empty text fails here, though std::all_of alone would pass it, so a missing key is refused like
// a malformed value. The cast matters because the ctype tests are undefined for negative values.
bool AllOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return test(static_cast<unsigned char>(c)) != 0;
    });
}

int IsVersionCharacter(int c) {
    return std::isdigit(c) != 0 || c == '.' ? 1 : 0;
}

}  // namespace

std::string JavaRuntimeKind(int bitness) {
    return bitness == 32 ? "java-linux-i586" : "java-linux-x64";
}

std::optional<ReleaseStatement> ReadReleaseStatement(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Only the first "=" splits the line, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        // emplace leaves an existing key alone and reports false, so a repeated key refuses the
        // whole text, even a key that is not read below.
        const auto [where, added] = values.emplace(std::string(line.substr(0, equals)),
                                                   std::string(line.substr(equals + 1)));
        if (!added) {
            return std::nullopt;
        }
    }
    const auto value = [&](std::string_view key) -> std::string {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    ReleaseStatement statement;
    statement.kind = value("kind");
    statement.version = value("version");
    statement.sha256 = value("sha256");
    const std::string size = value("size");
    std::transform(statement.sha256.begin(), statement.sha256.end(), statement.sha256.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (statement.kind.empty() || !AllOf(statement.version, IsVersionCharacter) ||
        statement.sha256.size() != kDigestDigits || !AllOf(statement.sha256, isxdigit) ||
        !AllOf(size, isdigit) || size.size() > kMaxSizeDigits) {
        return std::nullopt;
    }
    // Cannot throw: the checks above let through 1 to 15 digits, at most 999999999999999.
    statement.size = std::stoll(size);
    return statement;
}

std::string StatementMismatch(const ReleaseStatement& statement,
                              const PackageExpectation& expected) {
    if (statement.kind != expected.kind) {
        return "the package is a " + statement.kind + " package, not " + expected.kind;
    }
    if (!expected.version.empty() && statement.version != expected.version) {
        return "the package is version " + statement.version + ", not " + expected.version;
    }
    if (!expected.runningVersion.empty() &&
        IsNewerVersion(expected.runningVersion, statement.version)) {
        return "version " + statement.version + " is older than the running " +
               expected.runningVersion;
    }
    return "";
}
