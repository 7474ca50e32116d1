#include <gtest/gtest.h>

#include <functional>

#include "launcher/meta/VersionDescriptor.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class VersionDescriptorTest : public ::testing::Test {
protected:
    bool Load(const std::string& json, VersionDescriptor& descriptor) const {
        folder_.Write("versions/v/v.json", json);
        return LoadVersionDescriptor(folder_.Path(), "v", descriptor);
    }

    TempFolder folder_;
};

struct ConversionCase {
    const char* what;
    std::string json;
    bool loads;
    std::function<void(const VersionDescriptor&)> check;
};

TEST_F(VersionDescriptorTest, ConvertsMembersOrRefusesTheFile) {
    using D = const VersionDescriptor&;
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
        descriptor.id = "earlier";
        EXPECT_EQ(Load(c.json, descriptor), c.loads) << c.what;
        if (c.loads) {
            c.check(descriptor);
        } else {
            EXPECT_NE(descriptor.id, "earlier") << c.what << ": no launch may see an earlier load";
        }
    }
}

TEST_F(VersionDescriptorTest, MissingEmptyOrBrokenFileIsNotLoadedAndChangesNothing) {
    VersionDescriptor descriptor;
    descriptor.id = "kept";
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "absent", descriptor));
    folder_.Write("versions/empty/empty.json", "");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "empty", descriptor));
    folder_.Write("versions/broken/broken.json", "{\"id\": ");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "broken", descriptor));
    folder_.Write("versions/folder/folder.json/inside", "a folder where the file belongs");
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "folder", descriptor));
    // Nesting beyond the reader's limit arrives from the mirror; it must fail like any
    // other broken file instead of ending the program.
    folder_.Write("versions/deep/deep.json", std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_FALSE(LoadVersionDescriptor(folder_.Path(), "deep", descriptor));
    // An id that steps out of "versions" is not followed, even to a good file.
    folder_.Write("v.json", "{\"id\":\"outside\"}");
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

}  // namespace
