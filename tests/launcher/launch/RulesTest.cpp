/*
 * Pins down how a version file's rules select arguments for a host and how placeholders in
 * arguments are filled. Rules pass through the real version-file parser before a host judges them,
 * so a case covers reading and deciding together. Both tests are tables: an input with its
 * expected result, one row per case.
 */
#include <gtest/gtest.h>

#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/launch/HostOs.h"

namespace {

// The rules of one argument, read the way a version file's are.
std::vector<Rule> RulesOf(const std::string& rulesJson) {
    VersionDescriptor descriptor;
    // For the rules "[]" this gives {"id":"x","arguments":{"jvm":[{"rules":[],"value":"-Dx"}]}}, a
    // version file with a single JVM argument.
    const std::string text = R"({"id":"x","arguments":{"jvm":[{"rules":)" + rulesJson +
                             R"(,"value":"-Dx"}]}})";
    EXPECT_TRUE(ParseVersionDescriptor(text, descriptor)) << rulesJson;
    // at() throws if the parser kept no argument, so a lost entry fails the test instead of
    // reading past the end.
    return descriptor.arguments["jvm"].at(0).rules;
}

TEST(RulesTest, LastMatchingRuleDecides) {
    // Versions are set by hand so that patterns have something known to match: "^10\\." in the
    // JSON is the pattern ^10\. and fits "10.0" but not "6.1".
    HostOs linux64 = HostOs::Linux(64);
    linux64.osVersion = "6.1.0-18-amd64";
    HostOs linux32 = HostOs::Linux(32);
    HostOs windows10 = HostOs::Windows(64);
    windows10.osVersion = "10.0";
    HostOs windows7 = HostOs::Windows(64);
    windows7.osVersion = "6.1";
    // No rules means allowed. Otherwise the answer starts as denied and a matching rule replaces
    // it: allow followed by disallow for linux denies Linux, while the reverse order allows it. A
    // rule with an unknown key or a broken pattern does not match, so an unknown disallow leaves
    // an earlier allow standing.
    struct Case {
        const char* rules;
        bool linux64;
        bool linux32;
        bool windows10;
        bool windows7;
    };
    // Rule objects as real version files write them (1.8.9 to 26.x), then the keys no file
    // uses yet: those never match.
    const std::vector<Case> cases = {
        {R"([])", true, true, true, true},
        {R"([{"action":"allow"}])", true, true, true, true},
        {R"([{"action":"allow","os":{"name":"linux"}}])", true, true, false, false},
        {R"([{"action":"allow","os":{"name":"osx"}}])", false, false, false, false},
        {R"([{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}])", true, true, true, true},
        {R"([{"action":"allow"},{"action":"disallow","os":{"name":"linux"}}])", false, false, true,
         true},
        {R"([{"action":"disallow","os":{"name":"linux"}},{"action":"allow"}])", true, true, true,
         true},
        {R"([{"action":"allow","os":{"arch":"x86"}}])", false, true, false, false},
        {R"([{"action":"allow","os":{"name":"windows","version":"^10\\."}}])", false, false, true,
         false},
        {R"([{"action":"allow","features":{"has_custom_resolution":true}}])", false, false, false,
         false},
        {R"([{"action":"allow","features":{"is_demo_user":true}}])", false, false, false, false},
        {R"([{"action":"allow","features":{"has_quick_plays_support":true}}])", false, false, false,
         false},
        {R"([{"action":"allow","features":{"is_demo_user":false}}])", true, true, true, true},
        {R"([{"action":"allow","versionRange":{"min":"1.0"}}])", false, false, false, false},
        {R"([{"action":"allow","os":{"name":"linux","distribution":"debian"}}])", false, false,
         false, false},
        {R"([{"action":"allow"},{"action":"disallow","versionRange":{"max":"2"}}])", true, true,
         true, true},
        {R"([{"action":"maybe"}])", false, false, false, false},
        {R"([{"action":"allow","os":{"version":"(("}}])", false, false, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<Rule> rules = RulesOf(c.rules);
        // A feature that is not supported counts as false, which is why a rule asking for
        // is_demo_user to be false matches and one asking for true does not.
        EXPECT_EQ(linux64.Allows(rules, SupportedFeatures()), c.linux64) << c.rules;
        EXPECT_EQ(linux32.Allows(rules, SupportedFeatures()), c.linux32) << c.rules;
        EXPECT_EQ(windows10.Allows(rules, SupportedFeatures()), c.windows10) << c.rules;
        EXPECT_EQ(windows7.Allows(rules, SupportedFeatures()), c.windows7) << c.rules;
    }
}

TEST(RulesTest, PlaceholdersFilledOnceAndUnknownOnesKept) {
    // The player name is itself written like a placeholder. It must come out as it is, which shows
    // that inserted values are not searched again.
    const std::map<std::string, std::string> values = {
        {"natives_directory", "/g/versions/26.1/natives"}, {"auth_player_name", "${natives_directory}"},
        {"classpath_separator", ":"}, {"library_directory", "/g/libraries"}};
    // An unknown name or a missing closing brace leaves the text untouched. In the last row only
    // the inner "${natives_directory}" is replaced, so the extra dollar sign and brace stay around
    // the value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-Djava.library.path=${natives_directory}/java", "-Djava.library.path=/g/versions/26.1/natives/java"},
        {"${auth_player_name}", "${natives_directory}"},
        {"${library_directory}/a.jar${classpath_separator}${library_directory}/b.jar",
         "/g/libraries/a.jar:/g/libraries/b.jar"},
        {"--quickPlayPath ${quickPlayPath}", "--quickPlayPath ${quickPlayPath}"},
        {"${unclosed", "${unclosed"},
        {"plain", "plain"},
        {"$${natives_directory}}", "$/g/versions/26.1/natives}"},
    };
    for (const auto& [text, filled] : cases) {
        EXPECT_EQ(FillPlaceholders(text, values), filled) << text;
    }
}

}  // namespace
