/*
 * Turns records of installed programs into Java candidates, keeping their order. ScanUninstallList
 * gathers the records for the given roots. FindJava and ListJava pass them through IsJavaRuntime,
 * which demands a version in the record, while ListJavaWithFacts takes every record and fills gaps
 * from the cache, which may run the runtime.
 */
#include "launcher/java/JavaDiscovery.h"

#include <cctype>

#include "launcher/java/JavaFactsCache.h"
#include "platform/Text.h"

namespace {

// Windows lists every Java installer; only Oracle's publish a runtime the launcher can
// use. Elsewhere the list holds runtimes only, whoever built them.
#ifdef _WIN32
constexpr const char* kJavaPublisher = "Oracle";
#else
constexpr const char* kJavaPublisher = "";
#endif

// The feature release is 0 when the record's version does not parse, which ListJavaWithFacts takes
// as the sign to ask the runtime.
JavaCandidate CandidateOf(const platform::UninstallRecord& record) {
    return {JavaExecutableFromIcon(record.displayIcon), record.displayVersion,
            JavaMajorVersion(record.displayVersion), record.architecture};
}

}  // namespace

int JavaMajorVersion(std::string_view version) {
    // Up to Java 8 the feature release was the second number: "1.8.0_202".
    if (version.substr(0, 2) == "1.") {
        version.remove_prefix(2);
    }
    int major = 0;
    std::size_t digits = 0;
    // Stops after four digits, which keeps the number far from overflow. For "12345" the next
    // character is then a digit, not an end, and the result is 0.
    while (digits < version.size() && std::isdigit(static_cast<unsigned char>(version[digits])) &&
           digits < 4) {
        major = major * 10 + (version[digits] - '0');
        ++digits;
    }
    // The number counts only when the text ends or a separator follows: "21-ea" gives 21, "17abc"
    // gives 0.
    const bool ends = digits == version.size() || version[digits] == '.' ||
                      version[digits] == '_' || version[digits] == '-' || version[digits] == '+';
    return digits > 0 && ends ? major : 0;
}

// Compares whole names and is case-sensitive. A further 32-bit name has to be added here, or it
// counts as 64-bit.
bool Is64BitJava(std::string_view architecture) {
    return architecture != "i386" && architecture != "i486" && architecture != "i586" &&
           architecture != "i686" && architecture != "x86" && architecture != "arm" &&
           architecture != "aarch32";
}

std::string OwnRuntimeFolder(const std::string& programFolder) {
    return programFolder + "runtime/";
}

std::vector<std::string> DefaultJavaRoots(const std::string& programFolder) {
    return {"/usr/lib/jvm/", OwnRuntimeFolder(programFolder)};
}

// Appends to records; what they already hold stays.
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

// When no runtime is found, path and version keep their old values.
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
            candidates.push_back(CandidateOf(record));
        }
    }
}

std::vector<JavaCandidate> ListJavaWithFacts(const std::vector<std::string>& roots,
                                             JavaFactsCache& cache) {
    std::vector<platform::UninstallRecord> records;
    ScanUninstallList(records, roots);
    std::vector<JavaCandidate> candidates;
    // IsJavaRuntime is not applied here, as it would reject the records without a version that
    // this function is meant to complete.
    for (const auto& record : records) {
        JavaCandidate candidate = CandidateOf(record);
        if (candidate.major == 0 || candidate.architecture.empty()) {
            if (const std::optional<JavaFacts> facts = cache.FactsOf(candidate.path)) {
                // Each gap is filled on its own, so a value from the record wins over the
                // runtime's answer.
                if (candidate.major == 0) {
                    candidate.version = facts->version;
                    candidate.major = JavaMajorVersion(facts->version);
                }
                if (candidate.architecture.empty()) {
                    candidate.architecture = facts->architecture;
                }
            }
        }
        if (candidate.major > 0) {
            candidates.push_back(std::move(candidate));
        }
    }
    // Saved once after the loop, so several new answers cost one write.
    cache.Save();
    return candidates;
}

// Backslashes are reduced first, then the name is replaced; a path with neither comes back
// unchanged.
std::string JavaExecutableFromIcon(const std::string& icon) {
    return platform::ReplaceAll(platform::ReplaceAll(icon, "\\\\", "\\"), "javaws.exe", "java.exe");
}
