#include "launcher/meta/DescriptorNames.h"

namespace {

bool HasNoSeparatorOrDoubleDot(std::string_view text) {
    return text.find_first_of("/\\") == std::string_view::npos &&
           text.find("..") == std::string_view::npos;
}

}  // namespace

bool IsSafeFileId(std::string_view id) {
    return !id.empty() && id != "." && HasNoSeparatorOrDoubleDot(id);
}

bool IsSafeLibraryName(std::string_view name) { return HasNoSeparatorOrDoubleDot(name); }

bool IsSafeClassifier(std::string_view classifier) { return HasNoSeparatorOrDoubleDot(classifier); }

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
