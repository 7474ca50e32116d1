/*
 * Checks how a version's JSON file becomes a VersionDescriptor: which member types are converted,
 * which make the load fail, and what a failed load leaves behind. The first fixture writes small
 * texts into a temporary game folder and loads them by id; the derived one installs real version
 * files the same way, so that a profile can find its parent in that folder. The last test parses
 * text directly, without a folder. Failures are told by the return value and, where a string is
 * passed for it, by a reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "launcher/meta/VersionDescriptor.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class VersionDescriptorTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a table of cases can run through one folder. The id
    // "v" has to appear as both the folder and the file name, because versions are looked up as
    // versions/<id>/<id>.json.
    bool Load(const std::string& json, VersionDescriptor& descriptor) const {
        folder_.Write("versions/v/v.json", json);
        return LoadVersionDescriptor(folder_.Path(), "v", descriptor);
    }

    TempFolder folder_;
};

// A refused case has nullptr for check. Calling an empty std::function throws, so the loop may
// call check only when loads is true.
struct ConversionCase {
    const char* what;
    std::string json;
    bool loads;
    std::function<void(const VersionDescriptor&)> check;
};

TEST_F(VersionDescriptorTest, ConvertsMembersOrRefusesTheFile) {
    using D = const VersionDescriptor&;
    // Missing and null members give the default, while a wrong type refuses the whole file. Reals
    // are cut towards zero, so -2.5 gives -2 and not -3. The range cases matter because 4294967296
    // is 2^32: cut to 32 bits it would become 0 and look just like a missing member.
    const std::vector<ConversionCase> cases = {
        {"missing members", "{}", true,
         [](D d) {
             EXPECT_EQ(d.id, "");
             EXPECT_EQ(d.assets, "");
             EXPECT_EQ(d.minimumLauncherVersion, 0);
             EXPECT_TRUE(d.libraries.empty());
         }},
        {"null members", R"({"id":null,"libraries":null,"minimumLauncherVersion":null})", true,
         [](D d) { EXPECT_EQ(d.id, ""); }},
        {"boolean as text", R"({"id":true,"type":false})", true,
         [](D d) {
             EXPECT_EQ(d.id, "true");
             EXPECT_EQ(d.type, "false");
         }},
        {"escapes become UTF-8", R"({"id":"\u73a9\u5bb6"})", true,
         [](D d) { EXPECT_EQ(d.id, "\xE7\x8E\xA9\xE5\xAE\xB6"); }},
        {"comments allowed", "// note\n{\"id\":\"x\" /* c */}", true,
         [](D d) { EXPECT_EQ(d.id, "x"); }},
        {"integer", R"({"minimumLauncherVersion":14})", true,
         [](D d) { EXPECT_EQ(d.minimumLauncherVersion, 14); }},
        {"real truncated", R"({"minimumLauncherVersion":14.9})", true,
         [](D d) { EXPECT_EQ(d.minimumLauncherVersion, 14); }},
        {"negative real truncated", R"({"minimumLauncherVersion":-2.5})", true,
         [](D d) { EXPECT_EQ(d.minimumLauncherVersion, -2); }},
        {"boolean as integer", R"({"minimumLauncherVersion":true})", true,
         [](D d) { EXPECT_EQ(d.minimumLauncherVersion, 1); }},
        {"library members", R"({"libraries":[{"name":"a:b:1","natives":{"windows":"natives-windows-${arch}","linux":"natives-linux"},
            "rules":[{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}],"extract":{"exclude":["META-INF/"]}}, null]})",
         true,
         [](D d) {
             // The null element keeps its place as an entry with an empty name, hence two
             // libraries. A failed ASSERT leaves only this lambda, but that is enough to keep the
             // indexing below within bounds.
             ASSERT_EQ(d.libraries.size(), 2u);
             const LibraryEntry& l = d.libraries[0];
             EXPECT_EQ(l.name, "a:b:1");
             EXPECT_EQ(l.nativesWindows, "natives-windows-${arch}");
             EXPECT_EQ(l.nativesLinux, "natives-linux");
             EXPECT_EQ(l.nativesOsx, "");
             ASSERT_EQ(l.rules.size(), 2u);
             EXPECT_EQ(l.rules[0].action, "allow");
             EXPECT_EQ(l.rules[0].osName, "");
             EXPECT_EQ(l.rules[1].osName, "osx");
             ASSERT_EQ(l.extractExclude.size(), 1u);
             EXPECT_EQ(l.extractExclude[0], "META-INF/");
             EXPECT_EQ(d.libraries[1].name, "");
         }},
        {"text where integer expected", R"({"minimumLauncherVersion":"14"})", false, nullptr},
        {"integer out of range", R"({"minimumLauncherVersion":4294967296})", false, nullptr},
        {"real out of range", R"({"minimumLauncherVersion":3e10})", false, nullptr},
        {"number where text expected", R"({"id":17})", false, nullptr},
        {"array where text expected", R"({"mainClass":["x"]})", false, nullptr},
        {"object where text expected", R"({"assets":{}})", false, nullptr},
        {"natives not an object", R"({"libraries":[{"natives":"windows"}]})", false, nullptr},
        {"extract not an object", R"({"libraries":[{"extract":[]}]})", false, nullptr},
        {"rule not an object", R"({"libraries":[{"rules":["allow"]}]})", false, nullptr},
        {"os not an object", R"({"libraries":[{"rules":[{"os":"linux"}]}]})", false, nullptr},
        {"library not an object", R"({"libraries":["a:b:1"]})", false, nullptr},
        {"libraries not an array", R"({"libraries":{"name":"a:b:1"}})", false, nullptr},
        {"root not an object", R"(["id"])", false, nullptr},
    };
    for (const auto& c : cases) {
        VersionDescriptor descriptor;
        // The marker shows whether the load touched the descriptor. A file that is valid JSON but
        // has a member of the wrong type must not leave the old id in place, unlike the unreadable
        // files in the next test, which change nothing.
        descriptor.id = "earlier";
        EXPECT_EQ(Load(c.json, descriptor), c.loads) << c.what;
        if (c.loads) {
            c.check(descriptor);
        } else {
            EXPECT_NE(descriptor.id, "earlier") << c.what << ": no launch may see an earlier load";
        }
    }
}

// One descriptor goes through all the failing loads, so the single check of "kept" at the end
// covers every one of them. A new failing case belongs before that check.
TEST_F(VersionDescriptorTest, MissingEmptyOrBrokenFileIsNotLoadedAndChangesNothing) {
    VersionDescriptor descriptor;
    descriptor.id = "kept";
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "absent", descriptor));
    folder_.Write("versions/empty/empty.json", "");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "empty", descriptor));
    folder_.Write("versions/broken/broken.json", "{\"id\": ");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "broken", descriptor));
    // Writing a file below folder.json makes folder.json itself a directory, so the path exists
    // but cannot be read as a file.
    folder_.Write("versions/folder/folder.json/inside", "a folder where the file belongs");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "folder", descriptor));
    // Nesting beyond the reader's limit arrives from the mirror; it must fail like any
    // other broken file instead of ending the program.
    folder_.Write("versions/deep/deep.json", std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "deep", descriptor));
    // An id that steps out of "versions" is not followed, even to a good file.
    folder_.Write("v.json", "{\"id\":\"outside\"}");
    // Put into versions/<id>/<id>.json, this id spells versions/../v/../v.json, which reduces to
    // the v.json written just above.
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "../v", descriptor));
    EXPECT_EQ(descriptor.id, "kept");
}

TEST_F(VersionDescriptorTest, LoadsTheReleaseFixtures) {
    InstallFixtureDescriptor(folder_.Path(), "1.7.10");
    VersionDescriptor modern;
    ASSERT_TRUE(LoadVersionDescriptor(folder_.Path(), "1.7.10", modern));
    EXPECT_EQ(modern.id, "1.7.10");
    EXPECT_EQ(modern.assets, "1.7.10");
    EXPECT_EQ(modern.minimumLauncherVersion, 13);
    EXPECT_EQ(modern.libraries.size(), 33u);
    EXPECT_EQ(modern.mainClass, "net.minecraft.client.main.Main");
}

// Real version files of every era, from the oldest to 26.x.
class VersionFilesOfEveryEraTest : public VersionDescriptorTest {
protected:
    // Installed files stay in the folder for the rest of the test, which is what lets a later load
    // find its parent. The check is an EXPECT because ASSERT macros need a function that returns
    // void; after a failure the caller still gets a descriptor, and its own checks fail too.
    VersionDescriptor Install(const std::string& id) const {
        folder_.Write("versions/" + id + "/" + id + ".json", ReadFixture("versions/" + id + ".json"));
        VersionDescriptor descriptor;
        std::string failure;
        EXPECT_TRUE(LoadVersionDescriptor(folder_.Path(), id, descriptor, &failure))
            << id << ": " << failure;
        return descriptor;
    }
};

TEST_F(VersionFilesOfEveryEraTest, ReadsWhatEachEraWrites) {
    struct Case {
        std::string id;
        bool argumentSections;  // "arguments" instead of "minecraftArguments"
        std::string assetIndex;
        int javaMajor;
        bool logging;
    };
    // An empty assetIndex skips the check of the name, as for 26.2; its hash and size are still
    // checked.
    const std::vector<Case> cases = {
        {"rd-132211", false, "pre-1.6", 8, false}, {"1.5.2", false, "pre-1.6", 8, false},
        {"1.6.4", false, "legacy", 8, false},      {"1.7.10", false, "1.7.10", 8, true},
        {"1.12.2", false, "1.12", 8, true},        {"1.18.2", true, "1.18", 17, true},
        {"1.19", true, "1.19", 17, true},          {"1.21.11", true, "29", 21, true},
        {"26.2", true, "", 25, true},
    };
    for (const Case& c : cases) {
        const VersionDescriptor d = Install(c.id);
        EXPECT_EQ(d.id, c.id);
        EXPECT_FALSE(d.mainClass.empty()) << c.id;
        // Exactly one of the two forms is filled: a file with argument sections leaves
        // minecraftArguments empty, and an older file leaves the sections empty.
        EXPECT_EQ(!d.arguments.empty(), c.argumentSections) << c.id;
        EXPECT_EQ(d.minecraftArguments.empty(), c.argumentSections) << c.id;
        if (!c.assetIndex.empty()) {
            EXPECT_EQ(d.AssetIndexName(), c.assetIndex) << c.id;
        }
        // A SHA-1 written in hexadecimal has 40 digits, so this catches an empty or shortened hash
        // without fixing its value.
        EXPECT_EQ(d.assetIndex.sha1.size(), 40u) << c.id;
        EXPECT_GT(d.assetIndex.size, 0) << c.id;
        EXPECT_EQ(d.client.sha1.size(), 40u) << c.id;
        EXPECT_GT(d.client.size, 0) << c.id;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(d.client.url.rfind("https://", 0), 0u) << c.id;
        // A javaMajorVersion of 0 means that the file gave none, and the table counts that as Java
        // 8. Code that picks a Java has to handle the 0 itself, since the descriptor does not
        // replace it.
        EXPECT_EQ(d.javaMajorVersion == 0 ? 8 : d.javaMajorVersion, c.javaMajor) << c.id;
        EXPECT_EQ(!d.loggingFileId.empty(), c.logging) << c.id;
        // A version without a parent names itself as the owner of the client jar; the merge test
        // below shows the inherited case.
        EXPECT_EQ(d.jar, c.id);
    }
    const VersionDescriptor modern = Install("1.21.11");
    EXPECT_EQ(modern.javaComponent, "java-runtime-delta");
    EXPECT_EQ(modern.loggingArgument, "-Dlog4j.configurationFile=${path}");
    EXPECT_EQ(modern.loggingFile.sha1.size(), 40u);
    const std::vector<ArgumentEntry>& game = modern.arguments.at("game");
    // The entry is searched for by its feature, not by its position, so other arguments may move.
    // The check for empty rules must come first, because plain arguments have none and rules[0]
    // would then be out of bounds.
    const auto resolution = std::find_if(game.begin(), game.end(), [](const ArgumentEntry& e) {
        return !e.rules.empty() && e.rules[0].features.count("has_custom_resolution") != 0;
    });
    // This has to stop the test, since the next check dereferences the iterator.
    ASSERT_NE(resolution, game.end());
    EXPECT_EQ(resolution->values,
              (std::vector<std::string>{"--width", "${resolution_width}", "--height",
                                        "${resolution_height}"}));
    const VersionDescriptor newest = Install("26.2");
    const std::vector<ArgumentEntry>& jvm = newest.arguments.at("jvm");
    EXPECT_NE(std::find_if(jvm.begin(), jvm.end(),
                           [](const ArgumentEntry& e) {
                               return e.values == std::vector<std::string>{
                                                      "-Djava.library.path=${natives_directory}/java"};
                           }),
              jvm.end());
}

TEST_F(VersionFilesOfEveryEraTest, ALoadersProfileMergesWithItsParent) {
    // The parent must be in the folder before the child is loaded, because the load itself follows
    // inheritsFrom; the "orphan" case below fails for lack of it.
    const VersionDescriptor parent = Install("1.21.11");
    folder_.Write("versions/fabric-loader-0.19.3-1.21.11/fabric-loader-0.19.3-1.21.11.json",
                  ReadFixture("versions/fabric-loader-0.19.3-1.21.11.json"));
    VersionDescriptor merged;
    ASSERT_TRUE(LoadVersionDescriptor(folder_.Path(), "fabric-loader-0.19.3-1.21.11", merged));
    EXPECT_EQ(merged.id, "fabric-loader-0.19.3-1.21.11");
    EXPECT_EQ(merged.mainClass, "net.fabricmc.loader.impl.launch.knot.KnotClient");
    EXPECT_EQ(merged.jar, "1.21.11") << "the parent's client jar";
    EXPECT_EQ(merged.AssetIndexName(), "29");
    EXPECT_EQ(merged.javaMajorVersion, 21);
    EXPECT_EQ(merged.client.sha1, parent.client.sha1);
    // The child's 8 libraries come first and the parent's follow, so index 8 is the parent's first
    // library. Code that lets the first of two equal libraries win would depend on this order.
    ASSERT_EQ(merged.libraries.size(), 8u + parent.libraries.size());
    EXPECT_EQ(merged.libraries[0].name.rfind("net.fabricmc:", 0) == 0 ||
                  merged.libraries[0].name.rfind("org.ow2.asm:", 0) == 0,
              true)
        << "the child's libraries first: " << merged.libraries[0].name;
    EXPECT_EQ(merged.libraries[8].name, parent.libraries[0].name);
    const std::vector<ArgumentEntry>& jvm = merged.arguments.at("jvm");
    // Arguments merge the other way round from libraries: the parent's stay in front and the
    // child's single one is added at the end.
    ASSERT_EQ(jvm.size(), parent.arguments.at("jvm").size() + 1);
    // The blanks after "=" and at the end belong to the value. It must stay one argument, neither
    // trimmed nor split at blanks.
    EXPECT_EQ(jvm.back().values,
              std::vector<std::string>{"-DFabricMcEmu= net.minecraft.client.main.Main "});

    // A missing parent and a loop of parents are told, not followed for ever.
    folder_.Write("versions/orphan/orphan.json", R"({"id":"orphan","inheritsFrom":"gone"})");
    // Loading "a" leads to "b" and back to "a", so the loader has to notice an id it has already
    // visited.
    folder_.Write("versions/a/a.json", R"({"id":"a","inheritsFrom":"b"})");
    folder_.Write("versions/b/b.json", R"({"id":"b","inheritsFrom":"a"})");
    for (const char* id : {"orphan", "a"}) {
        VersionDescriptor descriptor;
        std::string failure;
        EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), id, descriptor, &failure)) << id;
        EXPECT_FALSE(failure.empty()) << id;
    }
}

// Hostile version files: each fails with a reason or loads without harm; none crashes.
TEST_F(VersionFilesOfEveryEraTest, BadInputGivesAReason) {
    // All but the last text are well-formed JSON of modest depth with one wrong type or value, so
    // the refusal comes from the conversion. The last nests 100000 arrays inside a member that the
    // descriptor does not use, which shows that depth counts there as well.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"arguments not an object", R"({"id":"x","arguments":["--demo"]})"},
        {"argument section not an array", R"({"id":"x","arguments":{"game":"--demo"}})"},
        {"argument of a number", R"({"id":"x","arguments":{"game":[5]}})"},
        {"argument value of an object", R"({"id":"x","arguments":{"game":[{"rules":[],"value":{}}]}})"},
        {"downloads of the wrong type", R"({"id":"x","libraries":[{"name":"a:b:1","downloads":[]}]})"},
        {"negative size", R"({"id":"x","downloads":{"client":{"sha1":"a","size":-4,"url":"u"}}})"},
        {"deep nesting", "{\"id\":\"x\",\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    for (const auto& [what, text] : refused) {
        VersionDescriptor descriptor;
        std::string failure;
        EXPECT_FALSE(ParseVersionDescriptor(text, descriptor, &failure)) << what;
        EXPECT_FALSE(failure.empty()) << what;
    }
    // Unknown sections, rule keys and members load: the rules that use them never match.
    VersionDescriptor descriptor;
    // The failure string is optional and is left out here. The unknown section is kept under its
    // own name instead of being dropped.
    ASSERT_TRUE(ParseVersionDescriptor(
        R"({"id":"x","arguments":{"default-user-jvm":[{"rules":[{"action":"allow","versionRange":{"min":"1"}}],"value":["-Xmx2G"]}]},
            "futureMember":{"a":[1,2]},"libraries":[{"name":"a:b:1"}]})",
        descriptor));
    // versionRange is not a known rule key, so the rule is marked instead of being read as a plain
    // "allow", which would apply the argument everywhere.
    EXPECT_TRUE(descriptor.arguments.at("default-user-jvm").at(0).rules.at(0).unknownCondition);
}

}  // namespace

