/*
 * Runs fixture logs through ReadLogExcerpt and ExplainCrash and checks the cause and the wording
 * that come out. A parameterised test takes one row per log; the tests after it cover what is
 * shown when no rule matches and when no memory limit is given. The input is an excerpt and a
 * context, so no instance folder or saved settings are needed.
 */
#include "launcher/crash/CrashRules.h"

#include <gtest/gtest.h>

#include "tests/support/Fixtures.h"

namespace {

// The rules see the head, the tail and the marked lines, not the whole log, so a rule whose text
// is not among CrashMarkers() can miss it in the middle of a long log.
LogExcerpt Excerpt(const std::string& fixture) {
    return ReadLogExcerpt(FixturePath("crash/" + fixture), CrashMarkers());
}

struct RuleCase {
    const char* fixture;
    CrashCause cause;
    // What the explanation must name in particular; empty when the rule names nothing.
    const char* named;
};

class CrashRuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CrashRuleTable, NamesTheCauseOfARealLog) {
    const RuleCase& c = GetParam();
    CrashContext context;
    // Both numbers come back in the expected texts of the table, so a change here needs a change
    // in those rows.
    context.maxMemoryMb = 2048;
    context.systemMemoryMb = 8000;
    const CrashExplanation explanation = ExplainCrash({Excerpt(c.fixture)}, context);
    EXPECT_EQ(explanation.cause, c.cause) << explanation.title;
    // An empty string is found at position 0, so a row that names nothing passes this check.
    EXPECT_NE(explanation.explanation.find(c.named), std::string::npos) << explanation.explanation;
    EXPECT_FALSE(explanation.title.empty());
    EXPECT_FALSE(explanation.fix.empty());
    EXPECT_FALSE(explanation.keyLines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    RealLogs, CrashRuleTable,
    ::testing::Values(
        RuleCase{"out-of-memory.txt", CrashCause::kOutOfMemory, "当前最大内存为 2048 MB"},
        RuleCase{"heap-reserve.txt", CrashCause::kHeapTooLargeForSystem,
                 "游戏要求 4000 MB 内存。本机共有 8000 MB 内存"},
        RuleCase{"java-32bit-client-vm.txt", CrashCause::kJava32Bit, ""},
        RuleCase{"java-32bit-heap-size.txt", CrashCause::kJava32Bit, ""},
        RuleCase{"java-too-old.txt", CrashCause::kJavaTooOld,
                 "至少需要 Java 16，当前使用的是 Java 8"},
        RuleCase{"java-too-old-legacy.txt", CrashCause::kJavaTooOld, "至少需要 Java 8"},
        RuleCase{"java-too-new-for-forge.txt", CrashCause::kJavaTooNewForForge, "Java 8"},
        RuleCase{"fabric-missing-dependency.txt", CrashCause::kModDependency,
                 "Big Globe 需要 any version of fabric"},
        RuleCase{"forge-missing-dependency.txt", CrashCause::kModDependency,
                 "sliceanddice 需要 atmosphere [1.0.7,)（未安装）"},
        RuleCase{"fabric-wrong-game-version.txt", CrashCause::kWrongGameVersion,
                 "Dispenser Configurator"},
        RuleCase{"wrong-loader.txt", CrashCause::kWrongLoader, "fabric-mumblelink-mod-0.6.1.jar"},
        RuleCase{"mixin-failure.txt", CrashCause::kMixinFailure, "模组：seedcrackerx"},
        RuleCase{"duplicate-mods.txt", CrashCause::kDuplicateMods,
                 "rubidium：xenon-1.20.1-0.3.1.jar, embeddium-0.3.30+mc1.20.1.jar"},
        RuleCase{"loader-incomplete.txt", CrashCause::kLoaderIncomplete, ""},
        RuleCase{"natives-missing.txt", CrashCause::kNativesMissing, ""},
        RuleCase{"graphics-driver.txt", CrashCause::kGraphicsDriver, ""},
        RuleCase{"config-unreadable.txt", CrashCause::kConfigUnreadable, "jei-server.toml"},
        RuleCase{"world-unreadable.txt", CrashCause::kWorldUnreadable, ""}),
    [](const ::testing::TestParamInfo<RuleCase>& param) {
        // GoogleTest wants unique names of letters, digits and underscores: "java-too-old.txt"
        // becomes java_too_old. Two fixtures that differ only in punctuation or after the first
        // dot would clash.
        std::string name = param.param.fixture;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(CrashRules, ALogThatMatchesNoRuleShowsItsFirstErrorLines) {
    const CrashExplanation explanation = ExplainCrash({Excerpt("no-known-cause.txt")}, {});
    EXPECT_EQ(explanation.cause, CrashCause::kUnknown);
    ASSERT_FALSE(explanation.keyLines.empty());
    EXPECT_EQ(explanation.keyLines.front(), "java.lang.NullPointerException: Ticking entity");
}

TEST(CrashRules, WithoutAnyErrorLineTheEndOfTheOutputIsShown) {
    LogExcerpt output;
    output.found = true;
    output.head = {"Setting user: Steve", "Game over"};
    // The blank line is dropped from the key lines, and the head, which holds the same text, is
    // not added a second time.
    output.tail = {"Setting user: Steve", "", "Game over"};
    const CrashExplanation explanation = ExplainCrash({output}, {});
    EXPECT_EQ(explanation.cause, CrashCause::kUnknown);
    EXPECT_EQ(explanation.keyLines, (std::vector<std::string>{"Setting user: Steve", "Game over"}));
}

TEST(CrashRules, AutomaticMemoryIsSaidSo) {
    // The empty context gives no maximum memory, and the explanation then speaks of automatic
    // allocation instead of a number.
    const CrashExplanation explanation = ExplainCrash({Excerpt("out-of-memory.txt")}, {});
    EXPECT_NE(explanation.explanation.find("自动分配"), std::string::npos);
}

}  // namespace
