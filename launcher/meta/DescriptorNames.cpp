/*
 * Judges names by their text alone, without looking at the disk. Ids, library names and
 * classifiers share one strict test for separators and double dots, while relative paths are
 * walked step by step because they may contain "/".
 */
#include "launcher/meta/DescriptorNames.h"

namespace {

bool HasNoSeparatorOrDoubleDot(std::string_view text) {
    return text.find_first_of("/\\") == std::string_view::npos &&
           text.find("..") == std::string_view::npos;
}

}  // namespace

bool IsSafeFileId(std::string_view id) {
    // "." has no double dot, yet as a path step it would mean the folder itself, so it is refused
    // separately.
    return !id.empty() && id != "." && HasNoSeparatorOrDoubleDot(id);
}

bool IsSafeLibraryName(std::string_view name) { return HasNoSeparatorOrDoubleDot(name); }

bool IsSafeClassifier(std::string_view classifier) { return HasNoSeparatorOrDoubleDot(classifier); }

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view step = path.substr(start, end - start);
        // "a/b.jar" passes as "a" and "b.jar"; a leading, doubled or trailing "/" yields an empty
        // step and fails.
        if (step.empty() || step == "." || step == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool IsAssetHash(std::string_view hash) {
    if (hash.size() != 40) {
        return false;
    }
    for (const char c : hash) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}
