#include <gtest/gtest.h>

#include "launcher/meta/VersionFilter.h"

namespace {

using Kinds = VersionFilter::Kinds;

// Ids and kinds as Mojang's list names them, newest first, with one version of a list that
// names no kind and one of a kind we do not know.
const std::vector<ManifestVersion> kVersions = {
    {"24w46a", "", "", "snapshot", "", ""},     {"1.21.4-pre1", "", "", "snapshot", "", ""},
    {"1.21.3", "", "", "release", "", ""},      {"1.14.4", "", "", "release", "", ""},
    {"mirror-only", "", "", "", "", ""},        {"1.RV-Pre1", "", "", "pending", "", ""},
    {"b1.7.3", "", "", "old_beta", "", ""},     {"a1.2.6", "", "", "old_alpha", "", ""},
    {"rd-132211", "", "", "old_alpha", "", ""},
};

std::vector<std::string> Shown(Kinds kinds, const std::string& search) {
    VersionFilter filter;
    filter.SetKinds(kinds);
    filter.SetSearch(search);
    std::vector<std::string> ids;
    for (const int position : filter.Matching(kVersions)) {
        ids.push_back(kVersions[std::size_t(position)].id);
    }
    return ids;
}

TEST(VersionFilterTest, ShowsTheKindsAskedForWhoseIdHoldsTheSearch) {
    struct Case {
        Kinds kinds;
        std::string search;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {Kinds::kReleases, "", {"1.21.3", "1.14.4", "mirror-only"}},
        {Kinds::kWithSnapshots, "", {"24w46a", "1.21.4-pre1", "1.21.3", "1.14.4", "mirror-only"}},
        {Kinds::kAll,
         "",
         {"24w46a", "1.21.4-pre1", "1.21.3", "1.14.4", "mirror-only", "1.RV-Pre1", "b1.7.3",
          "a1.2.6", "rd-132211"}},
        // Any part of the id, in any case; blanks around the search do not count.
        {Kinds::kReleases, "1.21", {"1.21.3"}},
        {Kinds::kWithSnapshots, "1.21", {"1.21.4-pre1", "1.21.3"}},
        {Kinds::kAll, "PRE", {"1.21.4-pre1", "1.RV-Pre1"}},
        {Kinds::kAll, " 1.7 ", {"b1.7.3"}},
        {Kinds::kAll, "\t132211\n", {"rd-132211"}},
        {Kinds::kAll, "4.4", {"1.14.4"}},
        // A search the shown kinds do not hold shows nothing, hidden kinds stay hidden.
        {Kinds::kReleases, "w46", {}},
        {Kinds::kWithSnapshots, "b1.", {}},
        {Kinds::kAll, "1.7.3.1", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.kinds, c.search), c.shown)
            << "kinds " << int(c.kinds) << ", search \"" << c.search << "\"";
    }
}

TEST(VersionFilterTest, ShowsKindsInChineseAndTheDayOfTheRelease) {
    const std::vector<std::pair<std::string, std::string>> types = {
        {"release", "正式版"},       {"snapshot", "快照"},   {"old_beta", "远古 Beta"},
        {"old_alpha", "远古 Alpha"}, {"pending", "pending"}, {"", ""}};
    for (const auto& [type, label] : types) {
        EXPECT_EQ(VersionTypeLabel(type), label) << type;
    }
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"2024-12-03T10:12:57+00:00", "2024-12-03"},
        {"2009-05-13T20:11:00+00:00", "2009-05-13"},
        {"2010-06-30", "2010-06-30"},
        {"", ""},
        {"2024-12", ""},
        {"2024-1-03T10:12:57+00:00", ""},
        {"24w46a-2024-12-03", ""},
        {"2024/12/03T10:12:57", ""},
    };
    for (const auto& [time, date] : dates) {
        EXPECT_EQ(ReleaseDate(time), date) << time;
    }
}

}  // namespace
