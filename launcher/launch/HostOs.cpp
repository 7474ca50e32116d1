#include "launcher/launch/HostOs.h"

#include <regex>
#include <sstream>

#include "platform/Path.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace {

// Patterns come from downloaded files: a long one is not a real rule.
constexpr std::size_t kLongestPattern = 256;

// A system version rule ("^10\\.") is anchored where it needs to be; an architecture rule
// ("x86") names the whole architecture, so "x86_64" is not "x86".
bool Matches(const std::string& pattern, const std::string& text, bool whole) {
    if (pattern.size() > kLongestPattern) {
        return false;
    }
    try {
        const std::regex expression(pattern);
        return whole ? std::regex_match(text, expression) : std::regex_search(text, expression);
    } catch (const std::exception&) {
        return false;
    }
}

bool RuleMatches(const Rule& rule, const HostOs& host, const std::map<std::string, bool>& features) {
    if (rule.unknownCondition) {
        return false;
    }
    if (!rule.osName.empty() && rule.osName != host.name) {
        return false;
    }
    if (!rule.osVersion.empty() && !Matches(rule.osVersion, host.osVersion, false)) {
        return false;
    }
    if (!rule.osArch.empty() && !Matches(rule.osArch, host.arch, true)) {
        return false;
    }
    for (const auto& [feature, wanted] : rule.features) {
        const auto given = features.find(feature);
        if (given == features.end() || given->second != wanted) {
            return false;
        }
    }
    return true;
}

}  // namespace

HostOs HostOs::Windows(int bitness) {
    return {"windows", '\\', ';', bitness, false, bitness == 64 ? "x86_64" : "x86", "10.0"};
}

HostOs HostOs::Linux(int bitness) {
    return {"linux", '/', ':', bitness, true, bitness == 64 ? "x86_64" : "x86", ""};
}

HostOs HostOs::Current() {
#ifdef _WIN32
    return Windows(platform::NativeBitness());
#else
    HostOs host = Linux(platform::NativeBitness());
    // "Linux <release> <machine>"
    std::istringstream words(platform::OperatingSystemName());
    std::string system;
    std::string machine;
    words >> system >> host.osVersion >> machine;
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686") {
        host.arch = "x86";
    } else if (!machine.empty()) {
        host.arch = machine;
    }
    return host;
#endif
}

std::string HostOs::Classifier(const LibraryEntry& library) const {
    std::string classifier = library.nativesLinux;
    if (name == "windows") {
        classifier = library.nativesWindows;
    } else if (name == "osx") {
        classifier = library.nativesOsx;
    }
    return platform::ReplaceAll(classifier, "${arch}", std::to_string(bitness));
}

bool HostOs::Includes(const LibraryEntry& library) const {
    if (!appliesLibraryRules) {
        return true;
    }
    // A library made only of natives for other systems has no archive for this one: as
    // a plain jar it would be fetched from where none exists and put on the class path.
    const bool hasNatives = !library.nativesLinux.empty() || !library.nativesWindows.empty() ||
                            !library.nativesOsx.empty();
    if (hasNatives && Classifier(library).empty()) {
        return false;
    }
    return Allows(library.rules);
}

bool HostOs::Allows(const std::vector<Rule>& rules,
                    const std::map<std::string, bool>& features) const {
    if (rules.empty()) {
        return true;
    }
    bool allowed = false;
    for (const Rule& rule : rules) {
        if (RuleMatches(rule, *this, features)) {
            allowed = rule.action == "allow";
        }
    }
    return allowed;
}

std::string HostOs::CommandLinePath(const std::string& path) const {
    return name == "windows" ? path : platform::NormalizePath(path);
}
