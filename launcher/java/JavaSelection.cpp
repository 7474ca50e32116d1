/*
 * Matches a version descriptor to a Java runtime. RequiredJavaMajor reduces the descriptor to a
 * release number, the kind ChooseJava compares with the installed candidates, and
 * RuntimeComponentFor maps it to a component name when the descriptor gives none. The functions
 * share no state, and a chosen candidate is returned as a copy, so it outlives the list it came
 * from.
 */
#include "launcher/java/JavaSelection.h"

#include "launcher/meta/VersionDescriptor.h"

namespace {

constexpr int kLegacyJava = 8;

}  // namespace

int RequiredJavaMajor(const VersionDescriptor& descriptor) {
    return descriptor.javaMajorVersion > 0 ? descriptor.javaMajorVersion : kLegacyJava;
}

std::optional<JavaCandidate> ChooseJava(const std::vector<JavaCandidate>& installed, int required) {
    const JavaCandidate* best = nullptr;
    // The lower release wins because both candidates already fit: with 17 required, 17 replaces
    // 21. Full equals give false, which keeps the one listed first.
    const auto better = [](const JavaCandidate& a, const JavaCandidate& b) {
        if (a.major != b.major) {
            return a.major < b.major;
        }
        return Is64BitJava(a.architecture) && !Is64BitJava(b.architecture);
    };
    for (const JavaCandidate& java : installed) {
        // A requirement of 8 or less matches release 8 exactly, so 7 also selects Java 8.
        const bool fits = required <= kLegacyJava ? java.major == kLegacyJava
                                                  : java.major >= required;
        if (fits && (best == nullptr || better(java, *best))) {
            best = &java;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

std::optional<JavaCandidate> NewestJava(const std::vector<JavaCandidate>& installed) {
    const JavaCandidate* best = nullptr;
    for (const JavaCandidate& java : installed) {
        if (best == nullptr || java.major > best->major ||
            (java.major == best->major && Is64BitJava(java.architecture) &&
             !Is64BitJava(best->architecture))) {
            best = &java;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

std::string RuntimeComponentFor(const VersionDescriptor& descriptor) {
    if (!descriptor.javaComponent.empty()) {
        return descriptor.javaComponent;
    }
    switch (RequiredJavaMajor(descriptor)) {
        case 8:
            return "jre-legacy";
        case 16:
            return "java-runtime-alpha";
        case 17:
            return "java-runtime-gamma";
        case 21:
            return "java-runtime-delta";
        case 25:
            return "java-runtime-epsilon";
        default:
            return {};
    }
}
