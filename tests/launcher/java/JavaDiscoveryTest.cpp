/*
 * Builds small folder trees of fake runtimes and checks which of them the launcher lists, in what
 * order, and with which version, major release and architecture. ListJava and FindJava search the
 * given roots, and ListJavaWithFacts also runs a java whose release file leaves something out,
 * with JavaFactsCache keeping the answer in a folder for later lists. The fake java scripts add a
 * line to a count file on each run, which is how a remembered answer is told from a new question.
 * One test instead looks at the real machine and needs a runtime under /usr/lib/jvm.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/FileUtil.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/java/JavaFactsCache.h"
#include "platform/FileSystem.h"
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
        // The Windows line ending checks that the version is read as "21", without the carriage
        // return.
        folder_.Write("jvm/jdk-b/release", "JAVA_VERSION=\"21\"\r\n");
        folder_.Write("jvm/docs-only/src.zip", "");
        folder_.Write("jvm/no-release/bin/java", "#!");
        // Resolves to the same java as jdk-a, so a listing that compared unresolved paths would
        // show that runtime twice.
        std::filesystem::create_directory_symlink(folder_.Path() + "jvm/jdk-a",
                                                  folder_.Path() + "jvm/alias");
        folder_.Write("program/runtime/bin/java", "#!");
        folder_.Write("program/runtime/release", "JAVA_VERSION=\"1.8.0_402\"\n");
    }

    std::vector<std::string> Roots() const {
        return {folder_.Path() + "jvm/", folder_.Path() + "program/runtime/"};
    }
    // Expected paths are made canonical because the listing reports resolved paths; a temp folder
    // reached through a link would otherwise fail the comparison.
    std::string Real(const std::string& relative) const {
        return std::filesystem::canonical(folder_.Path() + relative).string();
    }

    TempFolder folder_;
};

TEST_F(JavaDiscoveryTest, ListsEachRuntimeOnceInListOrder) {
    // The stale entry shows that ListJava replaces what the vector held: three candidates are
    // expected, not four.
    std::vector<JavaCandidate> candidates = {{"stale", "entry", 0, ""}};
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
    // Four records come from six folders: jdk-a and its alias give one, docs-only gives none, and
    // jdk-b, no-release and the launcher's own runtime give one each. That puts no-release at
    // index 2.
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
    // A failed search must leave the caller's path as it was, so it starts with a value that would
    // show a change.
    std::string path = "untouched";
    std::string version;
    EXPECT_FALSE(FindJava(path, version, {folder_.Path() + "missing/"}));
    EXPECT_EQ(path, "untouched");
}

TEST(JavaRuntimeRuleTest, NeedsIconVersionAndJavaInTheName) {
    // The first row qualifies and each later row changes one field of it: no icon, no version,
    // then two names. "OpenJDK 17" lacks the word and "java 17" has it in lower case, so the match
    // is case-sensitive.
    const std::vector<std::pair<platform::UninstallRecord, bool>> cases = {
        {{"/j/bin/java", "Java 17", "17", "", "Any", ""}, true},
        {{"", "Java 17", "17", "", "Any", ""}, false},
        {{"/j/bin/java", "Java 17", "", "", "Any", ""}, false},
        {{"/j/bin/java", "OpenJDK 17", "17", "", "Any", ""}, false},
        {{"/j/bin/java", "java 17", "17", "", "Any", ""}, false},
    };
    for (const auto& [record, expected] : cases) {
        EXPECT_EQ(IsJavaRuntime(record), expected) << record.displayName << "|" << record.displayIcon;
    }
}

TEST(JavaRuntimeRuleTest, IconBecomesTheJavaExecutable) {
    // The literal stands for text with doubled backslashes, which come out single, and javaws.exe
    // turns into java.exe beside it.
    EXPECT_EQ(JavaExecutableFromIcon("C:\\\\Program Files\\\\Java\\\\jre7\\\\bin\\\\javaws.exe"),
              "C:\\Program Files\\Java\\jre7\\bin\\java.exe");
    // The icon index after the comma is kept, so the result still ends in ",0".
    EXPECT_EQ(JavaExecutableFromIcon("C:\\Java\\bin\\javaws.exe,0"), "C:\\Java\\bin\\java.exe,0");
    EXPECT_EQ(JavaExecutableFromIcon("/usr/lib/jvm/x/bin/java"), "/usr/lib/jvm/x/bin/java");
}

TEST(JavaOnThisMachineTest, FindsARealRuntimeAndListsEachOnce) {
    std::string path;
    std::string version;
    ASSERT_TRUE(FindJava(path, version)) << "no Java runtime under /usr/lib/jvm";
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(path.rfind("/usr/lib/jvm/", 0), 0u) << path;
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(version.empty());

    std::vector<JavaCandidate> candidates;
    ListJava(candidates);
    std::set<std::string> paths;
    for (const auto& candidate : candidates) {
        // insert reports false in `second` when the path is already in the set, so a repeated
        // runtime fails here by name.
        EXPECT_TRUE(paths.insert(candidate.path).second) << "listed twice: " << candidate.path;
    }
    EXPECT_EQ(candidates.front().path, path);
}

}  // namespace

namespace {

// A stand-in for a runtime without a release file: a script that prints what a runtime
// prints for "-XshowSettings:properties -version" (lines of Java 17 on this project's
// machine) and counts its runs.
std::string FakeJava(const std::string& listing, const std::string& countFile) {
    // The quoted 'LISTING' keeps the shell from expanding anything in the text, which goes to
    // stderr. A listing has to be empty or end in a newline, or the closing LISTING would not
    // stand on a line of its own.
    return "#!/bin/sh\necho run >> '" + countFile + "'\ncat >&2 <<'LISTING'\n" + listing +
           "LISTING\n";
}

constexpr const char* kJava17Listing =
    "Property settings:\n"
    "    java.specification.version = 17\n"
    "    java.vendor = Debian\n"
    "    java.version = 17.0.21.1\n"
    "    java.version.date = 2026-11-17\n"
    "    os.arch = amd64\n"
    "\n"
    "openjdk version \"17.0.21.1\" 2026-11-17\n";

// Each run leaves one line, so the newlines are the runs. A count file that was not yet written
// reads as empty text and gives 0.
int Runs(const std::string& countFile) {
    const std::string text = platform::ReadFile(countFile).value_or("");
    return int(std::count(text.begin(), text.end(), '\n'));
}

TEST(JavaFactsTest, ReleaseFilesOrTheRuntimeItselfTellVersionAndArchitecture) {
    TempFolder folder;
    const std::string count = folder.Path() + "runs";
    struct Case {
        const char* name;
        const char* release;  // nullptr: none
        const char* listing;
        const char* version;  // nullptr: not listed
        int major;
        const char* architecture;
    };
    const Case cases[] = {
        {"with-release", "JAVA_VERSION=\"21.0.7\"\nOS_ARCH=\"x86_64\"\n", "", "21.0.7", 21, "x86_64"},
        {"legacy-release", "JAVA_VERSION=\"1.8.0_202\"\nOS_ARCH=\"i386\"\n", "", "1.8.0_202", 8,
         "i386"},
        {"no-release", nullptr, kJava17Listing, "17.0.21.1", 17, "amd64"},
        {"release-without-arch", "JAVA_VERSION=\"25.0.3\"\n", kJava17Listing, "25.0.3", 25,
         "amd64"},
        {"malformed-release", "JAVA_VERSION=\"a.b\"\n", kJava17Listing, "17.0.21.1", 17, "amd64"},
        {"says-nothing", nullptr, "Error: could not create the Java Virtual Machine.\n", nullptr,
         0, ""},
    };
    for (const Case& c : cases) {
        const std::string java = folder.Write(std::string("jvm/") + c.name + "/bin/java",
                                              FakeJava(c.listing, count));
        ::chmod(java.c_str(), 0755);
        if (c.release != nullptr) {
            folder.Write(std::string("jvm/") + c.name + "/release", c.release);
        }
    }
    JavaFactsCache cache(folder.Path());
    const std::vector<JavaCandidate> found = ListJavaWithFacts({folder.Path() + "jvm/"}, cache);
    for (const Case& c : cases) {
        // Found by folder name, as the order of the list is not under test here; the slashes on
        // both sides keep "no-release" from matching a longer name.
        const auto it = std::find_if(found.begin(), found.end(), [&](const JavaCandidate& java) {
            return java.path.find(std::string("/") + c.name + "/") != std::string::npos;
        });
        if (c.version == nullptr) {
            // A runtime that gives no version by either way is left out of the list rather than
            // listed with major 0.
            EXPECT_EQ(it, found.end()) << c.name;
            continue;
        }
        ASSERT_NE(it, found.end()) << c.name;
        EXPECT_EQ(it->version, c.version) << c.name;
        EXPECT_EQ(it->major, c.major) << c.name;
        EXPECT_EQ(it->architecture, c.architecture) << c.name;
    }
    // Asked: the four runtimes whose release file leaves something out.
    EXPECT_EQ(Runs(count), 4);
}

TEST(JavaFactsTest, EachRuntimeIsAskedOnceUntilItChanges) {
    TempFolder folder;
    const std::string count = folder.Path() + "runs";
    const std::string java = folder.Write("jvm/plain/bin/java", FakeJava(kJava17Listing, count));
    ::chmod(java.c_str(), 0755);
    const std::vector<std::string> roots{folder.Path() + "jvm/"};
    {
        // The inner scope ends this cache object, so `again` can know the answer only from what
        // was stored in the folder.
        JavaFactsCache cache(folder.Path());
        EXPECT_EQ(ListJavaWithFacts(roots, cache).size(), 1u);
        EXPECT_EQ(ListJavaWithFacts(roots, cache).size(), 1u);
    }
    JavaFactsCache again(folder.Path());
    const std::vector<JavaCandidate> found = ListJavaWithFacts(roots, again);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].major, 17);
    EXPECT_EQ(Runs(count), 1) << "the answer is remembered in the launcher's folder";

    // An updated runtime is asked again.
    folder.Write("jvm/plain/bin/java", FakeJava(kJava17Listing, count) + "# updated\n");
    // The appended shell comment makes the file longer but leaves its output alike, so only the
    // run count can show that the runtime was asked again.
    JavaFactsCache updated(folder.Path());
    EXPECT_EQ(ListJavaWithFacts(roots, updated).size(), 1u);
    EXPECT_EQ(Runs(count), 2);

    // A hand-edited cache that says something else of a runtime than it could, or is no
    // cache at all, costs only another question.
    for (const char* edited : {"{\"runtimes\":[{\"path\":7}]}", "not json", "[]",
                               "{\"runtimes\":[{\"path\":\"x\",\"size\":-1}]}"}) {
        folder.Write("java-runtimes.json", edited);
        // A new cache for each text has to read the edited file. Each of the four texts costs one
        // run on top of the two before, which gives the 6 below.
        JavaFactsCache fresh(folder.Path());
        const std::vector<JavaCandidate> listed = ListJavaWithFacts(roots, fresh);
        ASSERT_EQ(listed.size(), 1u) << edited;
        EXPECT_EQ(listed[0].version, "17.0.21.1") << edited;
    }
    EXPECT_EQ(Runs(count), 6);
}

TEST(JavaFactsTest, TheLaunchersOwnRuntimesAreListedButNotUnfinishedOnes) {
    TempFolder folder;
    folder.Write("runtime/bin/java", "#!");
    folder.Write("runtime/release", "JAVA_VERSION=\"1.8.0_402\"\n");
    folder.Write("runtime/java-runtime-delta/bin/java", "#!");
    folder.Write("runtime/java-runtime-delta/release", "JAVA_VERSION=\"21.0.7\"\n");
    // Has both a java and a release file, so only its folder name can keep it out: three runtimes
    // lie under the root and two are listed.
    folder.Write("runtime/.java-runtime-gamma.partial/bin/java", "#!");
    folder.Write("runtime/.java-runtime-gamma.partial/release", "JAVA_VERSION=\"17.0.15\"\n");
    std::vector<JavaCandidate> found;
    ListJava(found, {folder.Path() + "runtime/"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].major, 8);
    EXPECT_EQ(found[1].major, 21);
}

}  // namespace
