#include "launcher/java/JavaDiscovery.h"

#include "platform/Text.h"

namespace {

// Windows lists every Java installer; only Oracle's publish a runtime the launcher can
// use. Elsewhere the list holds runtimes only, whoever built them.
#ifdef _WIN32
constexpr const char* kJavaPublisher = "Oracle";
#else
constexpr const char* kJavaPublisher = "";
#endif

}  // namespace

std::string OwnRuntimeFolder(const std::string& programFolder) {
    return programFolder + "runtime/";
}

std::vector<std::string> DefaultJavaRoots(const std::string& programFolder) {
    return {"/usr/lib/jvm/", OwnRuntimeFolder(programFolder)};
}

void ScanUninstallList(std::vector<platform::UninstallRecord>& records,
                       const std::vector<std::string>& roots) {
    for (auto& record : platform::ListInstalledJavaRuntimes(roots)) {
        records.push_back(std::move(record));
    }
}

bool IsJavaRuntime(const platform::UninstallRecord& record) {
    return !record.displayIcon.empty() && !record.displayVersion.empty() &&
           record.displayName.find("Java") != std::string::npos &&
           record.publisher.find(kJavaPublisher) != std::string::npos;
}

bool FindJava(std::string& path, std::string& version, const std::vector<std::string>& roots) {
    std::vector<platform::UninstallRecord> records;
    ScanUninstallList(records, roots);
    for (const auto& record : records) {
        if (IsJavaRuntime(record)) {
            path = record.displayIcon;
            version = record.displayVersion;
            return true;
        }
    }
    return false;
}

void ListJava(std::vector<JavaCandidate>& candidates, const std::vector<std::string>& roots) {
    candidates.clear();
    std::vector<platform::UninstallRecord> records;
    ScanUninstallList(records, roots);
    for (const auto& record : records) {
        if (IsJavaRuntime(record)) {
            candidates.push_back({JavaExecutableFromIcon(record.displayIcon), record.displayVersion});
        }
    }
}

std::string JavaExecutableFromIcon(const std::string& icon) {
    return platform::ReplaceAll(platform::ReplaceAll(icon, "\\\\", "\\"), "javaws.exe", "java.exe");
}
