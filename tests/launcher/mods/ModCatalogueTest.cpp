/*
 * Feeds JSON text straight to the two mod list parsers and checks the rows they fill in, with no
 * files or tool involved. One fixture serves the catalogue and one the installed mods; both mix
 * complete rows with rows that lack members. The last test covers the contract that callers depend
 * on: the return value says whether the text was JSON at all, and only then is the caller's list
 * replaced.
 */
#include <gtest/gtest.h>

#include "launcher/mods/ModCatalogue.h"

namespace {

// The last row gives each of its members a type the parser does not expect: a number, a bare true,
// a string for the array of branches and a string for the array of authors.
const char* kCatalogue = R"({"allmodlist": [
  {"id": "NotEnoughItems", "installed": "true",
   "branches": [{"branch": "1.0.5", "mcversion": "1.7.10"}, {"branch": "1.0.3", "mcversion": "1.7.2"}],
   "extrainfo": {"author": ["chicken_bones", "Mr_TJ"], "modtype": "工具", "modchn": "物品管理器",
                 "icon": "nei.png"}},
  {"id": "Waila", "installed": "false"},
  {"id": "IronChests"},
  {"id": 7, "installed": true, "branches": "none", "extrainfo": {"author": "me"}}
]})";

// Two members called "branch" exist per row and must not be mixed up: the one inside "mod" becomes
// modBranch, the one inside the "branch" object becomes branch. The download list sits one level
// deeper than usual, at installs.installs.
const char* kInstalled = R"({"installmodlist": [
  {"mod": {"id": "NotEnoughItems", "branch": "1.0.5", "version": "1.0.5.120", "variant": "universal"},
   "branch": {"branch": "1.0.5", "mcversion": "1.7.10"},
   "installs": {"installs": [{"from": "http://h/a.jar", "to": "mods/a.jar", "md5": "0a"},
                             {"from": "http://h/b.jar", "to": "mods/b.jar", "md5": "0b"}]},
   "extrainfo": {"author": ["chicken_bones"], "modtype": "工具", "modchn": "物品管理器", "icon": "nei.png"}},
  {"mod": {"id": "Waila"}}
]})";

TEST(ModCatalogueTest, ReadsEveryCatalogueMemberAndTreatsOtherTypesAsMissing) {
    std::vector<CatalogueMod> mods;
    ASSERT_TRUE(ParseCatalogue(kCatalogue, mods));
    ASSERT_EQ(mods.size(), 4u);
    EXPECT_EQ(mods[0].id, "NotEnoughItems");
    EXPECT_TRUE(mods[0].IsInstalled());
    ASSERT_EQ(mods[0].branches.size(), 2u);
    EXPECT_EQ(mods[0].branches[1].branch, "1.0.3");
    EXPECT_EQ(mods[0].branches[1].mcVersion, "1.7.2");
    EXPECT_EQ(mods[0].authors, (std::vector<std::string>{"chicken_bones", "Mr_TJ"}));
    EXPECT_EQ(mods[0].modType, "工具");
    EXPECT_EQ(mods[0].modChn, "物品管理器");
    EXPECT_EQ(mods[0].icon, "nei.png");
    EXPECT_FALSE(mods[1].IsInstalled());
    EXPECT_FALSE(mods[2].IsInstalled());
    EXPECT_TRUE(mods[2].authors.empty());
    // A value of the wrong type does not drop the row or fail the parse; it reads as if the member
    // were absent. The installed flag counts only as the string "true", so the bare true here
    // means not installed.
    EXPECT_EQ(mods[3].id, "");
    EXPECT_FALSE(mods[3].IsInstalled());
    EXPECT_TRUE(mods[3].branches.empty());
    EXPECT_TRUE(mods[3].authors.empty());
}

TEST(ModCatalogueTest, ReadsEveryInstalledMember) {
    std::vector<InstalledMod> mods;
    ASSERT_TRUE(ParseInstalledMods(kInstalled, mods));
    ASSERT_EQ(mods.size(), 2u);
    const InstalledMod& nei = mods[0];
    EXPECT_EQ(nei.id, "NotEnoughItems");
    EXPECT_EQ(nei.modBranch, "1.0.5");
    EXPECT_EQ(nei.modVersion, "1.0.5.120");
    EXPECT_EQ(nei.modVariant, "universal");
    EXPECT_EQ(nei.branch, "1.0.5");
    EXPECT_EQ(nei.mcVersion, "1.7.10");
    ASSERT_EQ(nei.installs.size(), 2u);
    EXPECT_EQ(nei.installs[1].from, "http://h/b.jar");
    EXPECT_EQ(nei.installs[1].to, "mods/b.jar");
    EXPECT_EQ(nei.installs[1].md5, "0b");
    EXPECT_EQ(nei.authors, std::vector<std::string>{"chicken_bones"});
    EXPECT_EQ(nei.icon, "nei.png");
    // Without "extrainfo": no authors and no icon.
    EXPECT_EQ(mods[1].id, "Waila");
    EXPECT_TRUE(mods[1].authors.empty());
    EXPECT_EQ(mods[1].icon, "");
    EXPECT_TRUE(mods[1].installs.empty());
}

// The page keeps the lists between refreshes: a text that cannot be read must say so and
// leave them, one that is read replaces them.
TEST(ModCatalogueTest, OnlyTextThatIsJsonReplacesTheLists) {
    struct Case {
        std::string text;
        bool parsed;
        std::size_t rows;  // after parsing into a list of one row
    };
    // The first 200 bytes end inside the first mod, so its row and the list are still open and the
    // text is not valid JSON.
    const std::string cut = std::string(kCatalogue).substr(0, 200);
    // The flag depends on the syntax alone. Valid JSON with the list missing, of another type, or
    // with an array as its root counts as parsed and leaves zero rows.
    const std::vector<Case> cases = {
        {"", false, 1},
        {cut, false, 1},
        {"{\"allmodlist\": [", false, 1},
        {"not json", false, 1},
        {R"({"allmodlist": []})", true, 0},
        {R"({"allmodlist": {"id": "x"}})", true, 0},
        {R"({"other": []})", true, 0},
        {"[1, 2]", true, 0},
        {R"({"allmodlist": [{"id": "a"}, {"id": "b"}]})", true, 2},
    };
    for (const Case& c : cases) {
        std::vector<CatalogueMod> mods(1);
        mods[0].id = "earlier";
        EXPECT_EQ(ParseCatalogue(c.text, mods), c.parsed) << c.text;
        EXPECT_EQ(mods.size(), c.rows) << c.text;
        // Index 0 exists for certain only when the parse was refused; several of the parsed cases
        // end with an empty list.
        if (!c.parsed) {
            EXPECT_EQ(mods[0].id, "earlier") << c.text;
        }
    }
    std::vector<InstalledMod> installed(1);
    installed[0].id = "earlier";
    EXPECT_FALSE(ParseInstalledMods(std::string(kInstalled).substr(0, 120), installed));
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].id, "earlier");
    EXPECT_TRUE(ParseInstalledMods(R"({"installmodlist": []})", installed));
    EXPECT_TRUE(installed.empty());
}

}  // namespace
