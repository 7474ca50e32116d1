#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/meta/VersionManifest.h"

// Which versions of a list the version picker shows: the kinds the player asked for and
// the piece of an id they typed. Plain value, any thread.
class VersionFilter {
public:
    // Each choice shows what the one before it shows, and more.
    enum class Kinds {
        kReleases,
        kWithSnapshots,
        // Old alphas and betas as well, and any kind the list names that we do not know.
        kAll,
    };

    Kinds GetKinds() const { return kinds_; }
    void SetKinds(Kinds kinds) { kinds_ = kinds; }
    const std::string& GetSearch() const { return search_; }
    // Kept without the blanks around it, which a pasted id often brings along.
    void SetSearch(std::string_view search);

    bool Accepts(const ManifestVersion& version) const;
    // The positions of the accepted versions, in list order.
    std::vector<int> Matching(const std::vector<ManifestVersion>& versions) const;

private:
    Kinds kinds_ = Kinds::kReleases;
    std::string search_;
};

// Every choice of kinds in the order the picker lists them, with its label there.
const std::vector<VersionFilter::Kinds>& AllVersionKinds();
std::string_view VersionKindsLabel(VersionFilter::Kinds kinds);

// The picker's word for a version's type ("正式版", "快照", ...); a type it does not know
// is shown as the list names it.
std::string VersionTypeLabel(const std::string& type);
// The day part (YYYY-MM-DD) of a list's time stamp; empty when the stamp does not start
// with a date.
std::string ReleaseDate(const std::string& releaseTime);
