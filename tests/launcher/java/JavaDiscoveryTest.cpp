#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/FileUtil.h"
#include "launcher/java/JavaDiscovery.h"
#include "tests/support/TempFolder.h"

namespace {

// Two system runtimes, a link to one of them, a folder without java, a runtime without a
// release file, and the launcher's own runtime.
class JavaDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("jvm/jdk-a/bin/java", "#!");
        folder_.Write("jvm/jdk-a/release", "JAVA_VERSION=\"17.0.1\"\nIMPLEMENTOR=\"Vendor A\"\n");
        folder_.Write("jvm/jdk-b/bin/java", "#!");
        folder_.Write("jvm/jdk-b/release", "JAVA_VERSION=\"21\"\r\n");
        folder_.Write("jvm/docs-only/src.zip", "");
        folder_.Write("jvm/no-release/bin/java", "#!");
        std::filesystem::create_directory_symlink(folder_.Path() + "jvm/jdk-a",
                                                  folder_.Path() + "jvm/alias");
        folder_.Write("program/runtime/bin/java", "#!");
        folder_.Write("program/runtime/release", "JAVA_VERSION=\"1.8.0_402\"\n");
    }

    std::vector<std::string> Roots() const {
        return {folder_.Path() + "jvm/", folder_.Path() + "program/runtime/"};
    }
    std::string Real(const std::string& relative) const {
        return std::filesystem::canonical(folder_.Path() + relative).string();
    }

    TempFolder folder_;
};

TEST_F(JavaDiscoveryTest, ListsEachRuntimeOnceInListOrder) {
    std::vector<JavaCandidate> candidates = {{"stale", "entry"}};
    ListJava(candidates, Roots());
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].path, Real("jvm/jdk-a/bin/java"));
    EXPECT_EQ(candidates[0].version, "17.0.1");
    EXPECT_EQ(candidates[1].path, Real("jvm/jdk-b/bin/java"));
    EXPECT_EQ(candidates[1].version, "21");
    EXPECT_EQ(candidates[2].path, Real("program/runtime/bin/java"));
    EXPECT_EQ(candidates[2].version, "1.8.0_402");

    std::string path;
    std::string version;
    ASSERT_TRUE(FindJava(path, version, Roots()));
    EXPECT_EQ(path, candidates[0].path);
    EXPECT_EQ(version, "17.0.1");
}

TEST_F(JavaDiscoveryTest, RecordsCarryNameVersionAndPublisher) {
    std::vector<platform::UninstallRecord> records;
    ScanUninstallList(records, Roots());
    ASSERT_EQ(records.size(), 4u);  // no-release is listed but is no runtime
    EXPECT_EQ(records[0].displayName, "Java 17.0.1");
    EXPECT_EQ(records[0].publisher, "Vendor A");
    EXPECT_FALSE(IsJavaRuntime(records[2]));
}

TEST_F(JavaDiscoveryTest, NothingInstalledFindsNothing) {
    std::vector<JavaCandidate> candidates;
    ListJava(candidates, {folder_.Path() + "missing/"});
    EXPECT_TRUE(candidates.empty());
    std::string path = "untouched";
    std::string version;
    EXPECT_FALSE(FindJava(path, version, {folder_.Path() + "missing/"}));
    EXPECT_EQ(path, "untouched");
}

TEST(JavaRuntimeRuleTest, NeedsIconVersionAndJavaInTheName) {
    const std::vector<std::pair<platform::UninstallRecord, bool>> cases = {
        {{"/j/bin/java", "Java 17", "17", "", "Any"}, true},
        {{"", "Java 17", "17", "", "Any"}, false},
        {{"/j/bin/java", "Java 17", "", "", "Any"}, false},
        {{"/j/bin/java", "OpenJDK 17", "17", "", "Any"}, false},
        {{"/j/bin/java", "java 17", "17", "", "Any"}, false},
    };
    for (const auto& [record, expected] : cases) {
        EXPECT_EQ(IsJavaRuntime(record), expected) << record.displayName << "|" << record.displayIcon;
    }
}

TEST(JavaRuntimeRuleTest, IconBecomesTheJavaExecutable) {
    EXPECT_EQ(JavaExecutableFromIcon("C:\\\\Program Files\\\\Java\\\\jre7\\\\bin\\\\javaws.exe"),
              "C:\\Program Files\\Java\\jre7\\bin\\java.exe");
    EXPECT_EQ(JavaExecutableFromIcon("C:\\Java\\bin\\javaws.exe,0"), "C:\\Java\\bin\\java.exe,0");
    EXPECT_EQ(JavaExecutableFromIcon("/usr/lib/jvm/x/bin/java"), "/usr/lib/jvm/x/bin/java");
}

TEST(JavaOnThisMachineTest, FindsARealRuntimeAndListsEachOnce) {
    std::string path;
    std::string version;
    ASSERT_TRUE(FindJava(path, version)) << "no Java runtime under /usr/lib/jvm";
    EXPECT_EQ(path.rfind("/usr/lib/jvm/", 0), 0u) << path;
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(version.empty());

    std::vector<JavaCandidate> candidates;
    ListJava(candidates);
    std::set<std::string> paths;
    for (const auto& candidate : candidates) {
        EXPECT_TRUE(paths.insert(candidate.path).second) << "listed twice: " << candidate.path;
    }
    EXPECT_EQ(candidates.front().path, path);
}

}  // namespace
