/*
 * Chooses which versions of a manifest list to show and supplies the texts for them. SetSearch
 * stores a trimmed search text, Accepts combines it with the chosen kinds, and Matching applies
 * Accepts to a whole list. The labels and the list of kinds come from two constant tables.
 */
#include "launcher/meta/VersionFilter.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kRelease = "release";
constexpr std::string_view kSnapshot = "snapshot";

struct TypeEntry {
    std::string_view type;
    std::string_view label;
};

constexpr std::array<TypeEntry, 4> kTypes{{
    {kRelease, "正式版"},
    {kSnapshot, "快照"},
    {"old_beta", "远古 Beta"},
    {"old_alpha", "远古 Alpha"},
}};

struct KindsEntry {
    VersionFilter::Kinds kinds;
    std::string_view label;
};

// The row order is the order AllVersionKinds gives, and the first row is the fallback label. A new
// kind needs a row here, or it is missing from that list and gets the first label.
constexpr std::array<KindsEntry, 3> kKinds{{
    {VersionFilter::Kinds::kReleases, "仅正式版"},
    {VersionFilter::Kinds::kWithSnapshots, "正式版和快照"},
    {VersionFilter::Kinds::kAll, "全部 (含远古版本)"},
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // may hold for bytes above 127.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// Ids are ASCII ("1.21-pre1", "24w14a", "b1.7.3"), so ASCII case folding is enough; other
// bytes compare as they are.
bool ContainsIgnoringCase(std::string_view text, std::string_view piece) {
    // For an empty piece std::search returns the start, so an empty search matches every id that
    // is not empty.
    return std::search(text.begin(), text.end(), piece.begin(), piece.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Only the ends are trimmed; blanks inside the text stay and must match. A search of nothing but
// blanks becomes empty.
void VersionFilter::SetSearch(std::string_view search) {
    while (!search.empty() && IsBlank(search.front())) {
        search.remove_prefix(1);
    }
    while (!search.empty() && IsBlank(search.back())) {
        search.remove_suffix(1);
    }
    search_ = std::string(search);
}

bool VersionFilter::Accepts(const ManifestVersion& version) const {
    // A list that does not say what a version is (the build's own mirror may not) shows
    // it with the releases rather than hiding it.
    const bool release = version.type == kRelease || version.type.empty();
    // The last term lets releases through under each kind. A snapshot needs kWithSnapshots or
    // kAll, and other types such as "old_beta" need kAll.
    const bool shownKind =
        kinds_ == Kinds::kAll ||
        (kinds_ == Kinds::kWithSnapshots && (release || version.type == kSnapshot)) || release;
    return shownKind && ContainsIgnoringCase(version.id, search_);
}

// Gives positions in versions, in list order, not copies. They fit only that list, so a changed
// list needs a new call.
std::vector<int> VersionFilter::Matching(const std::vector<ManifestVersion>& versions) const {
    std::vector<int> matching;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        if (Accepts(versions[i])) {
            matching.push_back(int(i));
        }
    }
    return matching;
}

const std::vector<VersionFilter::Kinds>& AllVersionKinds() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::vector<VersionFilter::Kinds> all = [] {
        std::vector<VersionFilter::Kinds> kinds;
        for (const KindsEntry& entry : kKinds) {
            kinds.push_back(entry.kinds);
        }
        return kinds;
    }();
    return all;
}

std::string_view VersionKindsLabel(VersionFilter::Kinds kinds) {
    for (const KindsEntry& entry : kKinds) {
        if (entry.kinds == kinds) {
            return entry.label;
        }
    }
    return kKinds.front().label;
}

std::string VersionTypeLabel(const std::string& type) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.type == type) {
            return std::string(entry.label);
        }
    }
    // A type without a row is shown as it was written.
    return type;
}

// Takes the leading YYYY-MM-DD of a time stamp as it stands, without converting the time zone.
// Text that is too short or lacks a digit or dash in its place gives an empty string.
std::string ReleaseDate(const std::string& releaseTime) {
    constexpr std::size_t kLength = 10;
    if (releaseTime.size() < kLength) {
        return {};
    }
    for (std::size_t i = 0; i < kLength; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? releaseTime[i] != '-' : !IsDigit(releaseTime[i])) {
            return {};
        }
    }
    return releaseTime.substr(0, kLength);
}
