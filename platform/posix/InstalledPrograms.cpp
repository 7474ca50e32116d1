/*
 * Finds Java runtimes by looking for bin/java in each root and in the entries directly below it
 * whose names do not start with a dot. AddRuntime resolves each candidate's real path, and the set
 * shared across all roots drops repeats, so the first folder leading to a binary supplies its
 * record. ReleaseValue fills in the details from that folder's release file.
 */
#include "platform/InstalledPrograms.h"

#include <set>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

std::string ReleaseValue(const std::string& release, std::string_view key) {
    std::size_t start = 0;
    while (start < release.size()) {
        std::size_t end = release.find('\n', start);
        if (end == std::string::npos) {
            end = release.size();
        }
        std::string_view line(release.data() + start, end - start);
        // The equals sign must follow the key directly, so JAVA_VERSION does not match a line
        // starting with JAVA_VERSION_DATE=.
        if (line.substr(0, key.size()) == key && line.substr(key.size(), 1) == "=") {
            line.remove_prefix(key.size() + 1);
            // Trailing carriage returns and spaces go first, or the closing quote would not be the
            // last character.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.remove_suffix(1);
            }
            if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
                line = line.substr(1, line.size() - 2);
            }
            return std::string(line);
        }
        start = end + 1;
    }
    return {};
}

namespace {

void AddRuntime(const std::string& folder, std::set<std::string>& seen,
                std::vector<UninstallRecord>& records) {
    const auto java = RealPath(folder + "/bin/java");
    if (!java || IsFolder(*java) || !seen.insert(*java).second) {
        return;
    }
    // A missing release file does not reject the runtime; the fields read from it stay empty.
    const std::string release = ReadFile(folder + "/release").value_or("");
    UninstallRecord record;
    record.displayIcon = *java;
    record.displayVersion = ReleaseValue(release, "JAVA_VERSION");
    record.displayName = "Java " + record.displayVersion;
    record.installLocation = RealPath(folder).value_or(folder);
    record.publisher = ReleaseValue(release, "IMPLEMENTOR");
    record.architecture = ReleaseValue(release, "OS_ARCH");
    records.push_back(std::move(record));
}

}  // namespace

std::vector<UninstallRecord> ListInstalledJavaRuntimes(const std::vector<std::string>& roots) {
    std::vector<UninstallRecord> records;
    std::set<std::string> seen;
    for (const std::string& root : roots) {
        if (PathExists(root + "/bin/java")) {
            AddRuntime(root, seen, records);
        }
        for (const std::string& name : ListFolder(root)) {
            if (name.front() != '.') {
                AddRuntime(root + "/" + name, seen, records);
            }
        }
    }
    return records;
}

}  // namespace platform
