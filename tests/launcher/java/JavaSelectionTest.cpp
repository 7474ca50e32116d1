/*
 * Checks with tables the steps from a game version to a Java runtime: a version file gives a major
 * release and a runtime component, ChooseJava picks an installed candidate for such a release, and
 * JavaMajorVersion turns a version text into the number that candidates are compared by. The
 * candidates are written by hand, so their paths need not exist and no java is run.
 */
#include <gtest/gtest.h>

#include "launcher/java/JavaSelection.h"
#include "launcher/meta/VersionDescriptor.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(JavaSelectionTest, VersionFilesOfEachEraNameTheirJavaAndRuntime) {
    struct Case {
        const char* version;
        int major;
        const char* component;
    };
    const Case cases[] = {
        {"1.6.4", 8, "jre-legacy"},  // a file from before Mojang named any Java
        {"1.7.10", 8, "jre-legacy"},
        {"1.12.2", 8, "jre-legacy"},
        {"1.18.2", 17, "java-runtime-beta"},
        {"1.21.11", 21, "java-runtime-delta"},
        {"26.2", 25, "java-runtime-epsilon"},
    };
    for (const Case& c : cases) {
        // A new descriptor for each file keeps one version's Java from carrying over to the next.
        VersionDescriptor descriptor;
        ASSERT_TRUE(ParseVersionDescriptor(ReadFixture(std::string("versions/") + c.version + ".json"),
                                           descriptor))
            << c.version;
        EXPECT_EQ(RequiredJavaMajor(descriptor), c.major) << c.version;
        EXPECT_EQ(RuntimeComponentFor(descriptor), c.component) << c.version;
    }
    VersionDescriptor modded;
    // Only the number is set, so the component has to be derived from it: 16 has one, while 11
    // gives an empty string.
    modded.javaMajorVersion = 11;
    EXPECT_EQ(RuntimeComponentFor(modded), "") << "Mojang publishes no Java 11";
    modded.javaMajorVersion = 16;
    EXPECT_EQ(RuntimeComponentFor(modded), "java-runtime-alpha");
}

TEST(JavaSelectionTest, ChoosesByTheReleaseTheVersionNeeds) {
    const JavaCandidate java8{"/jvm/8/bin/java", "1.8.0_402", 8, "amd64"};
    const JavaCandidate java8x86{"/jvm/8-i386/bin/java", "1.8.0_402", 8, "i386"};
    const JavaCandidate java11{"/jvm/11/bin/java", "11.0.2", 11, "amd64"};
    const JavaCandidate java17{"/jvm/17/bin/java", "17.0.15", 17, "amd64"};
    const JavaCandidate java17x86{"/jvm/17-i386/bin/java", "17.0.15", 17, "i386"};
    const JavaCandidate java21{"/jvm/21/bin/java", "21.0.7", 21, "x86_64"};
    const JavaCandidate java25{"/jvm/25/bin/java", "25.0.3", 25, "amd64"};
    struct Case {
        std::vector<JavaCandidate> installed;
        int required;
        const char* chosen;  // nullptr: none fits
    };
    // For 8 only release 8 will do. Above that the exact release wins, then the nearest newer one,
    // and an older one is not taken: for 16 out of 8, 25 and 17, 8 is too old and 17 is closer
    // than 25. The 64-bit preference decides only within one release, so a 32-bit 17 still beats a
    // 64-bit 21.
    const Case cases[] = {
        {{java17, java8, java21}, 8, "/jvm/8/bin/java"},
        {{java17, java21, java25}, 8, nullptr},  // old versions break on Java 9 and later
        {{java8x86, java8}, 8, "/jvm/8/bin/java"},  // 64-bit first, whatever the order
        {{java8x86}, 8, "/jvm/8-i386/bin/java"},
        {{java8, java11, java21}, 16, "/jvm/21/bin/java"},
        {{java8, java25, java17}, 16, "/jvm/17/bin/java"},  // the nearest newer release
        {{java17x86, java21, java17}, 17, "/jvm/17/bin/java"},
        {{java17x86, java21}, 17, "/jvm/17-i386/bin/java"},  // the exact release first
        {{java8, java11, java17}, 21, nullptr},
        {{java25, java21}, 21, "/jvm/21/bin/java"},
        {{java21}, 25, nullptr},
        {{}, 17, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<JavaCandidate> chosen = ChooseJava(c.installed, c.required);
        if (c.chosen == nullptr) {
            // The message is built only when the check fails, which is when `chosen` holds a
            // value, so reading its path here is valid.
            EXPECT_FALSE(chosen) << "Java " << c.required << " got " << chosen->path;
        } else {
            ASSERT_TRUE(chosen) << "Java " << c.required;
            EXPECT_EQ(chosen->path, c.chosen) << "Java " << c.required;
        }
    }
    // A loader's installer runs on the newest release, 64-bit first.
    EXPECT_EQ(NewestJava({java8, java17x86, java11, java17})->path, "/jvm/17/bin/java");
    // 64-bit is a preference and not a condition: a lone 32-bit runtime is still returned.
    EXPECT_EQ(NewestJava({java8x86})->path, "/jvm/8-i386/bin/java");
    EXPECT_FALSE(NewestJava({}));
}

TEST(JavaSelectionTest, VersionTextsGiveTheirRelease) {
    // A leading "1." is skipped, so "1.8" gives 8 and "1." leaves nothing to read. The number may
    // end at a dot, "-" or "+", but the letter in "17x" spoils it. Text that gives no usable
    // release, "99999" among it, yields 0.
    const std::pair<const char*, int> cases[] = {
        {"1.8.0_202", 8},  {"1.8", 8},       {"17.0.15", 17},  {"21", 21},   {"25-ea", 25},
        {"16.0.1.9.1", 16}, {"17.0.21.1", 17}, {"21+35", 21}, {"", 0},      {"abc", 0},
        {"1.", 0},         {"17x", 0},       {"99999", 0},
    };
    for (const auto& [text, major] : cases) {
        EXPECT_EQ(JavaMajorVersion(text), major) << text;
    }
}

}  // namespace
