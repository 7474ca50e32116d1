#include <gtest/gtest.h>

#include "launcher/launch/Libraries.h"

namespace {

const HostOs kWindows64 = HostOs::Windows(64);
const HostOs kWindows32 = HostOs::Windows(32);
const HostOs kLinux64 = HostOs::Linux(64);

TEST(LibrariesTest, RelativePaths) {
    struct Case {
        std::string name;
        std::string classifier;
        HostOs host;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"org.example.gl:gl-platform:2.9", "natives-windows", kWindows64,
         "org/example/gl/gl-platform/2.9/gl-platform-2.9-natives-windows.jar"},
        {"net.example:voice:5.1", "natives-windows-${arch}", kWindows64,
         "net/example/voice/5.1/voice-5.1-natives-windows-64.jar"},
        {"net.example:voice:5.1", "natives-windows-${arch}", kWindows32,
         "net/example/voice/5.1/voice-5.1-natives-windows-32.jar"},
        {"com.example.util:util:15.0", "", kWindows64, "com/example/util/util/15.0/util-15.0.jar"},
        {"text:text:2.1", "", kWindows64, "text/text/2.1/text-2.1.jar"},
        {"g:a:v:extra", "", kWindows64, "g/a/v:extra/a-v:extra.jar"},
        {"x.y:z:1", "natives-osx", kWindows64, "x/y/z/1/z-1-natives-windows.jar"},
        {"a:b", "", kWindows64, "a///-.jar"},
        {"nocolon", "", kWindows64, "///-.jar"},
        {"org.lwjgl:lwjgl-platform:2.9.1", "natives-linux", kLinux64,
         "org/lwjgl/lwjgl-platform/2.9.1/lwjgl-platform-2.9.1-natives-linux.jar"},
        {"net.example:voice:5.1", "natives-linux-${arch}", kLinux64,
         "net/example/voice/5.1/voice-5.1-natives-linux-64.jar"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LibraryRelativePath(c.name, c.classifier, c.host), c.expected) << c.name;
    }
    EXPECT_EQ(LibraryLocalPath("C:\\G\\.minecraft\\", "a:b", "", kWindows64),
              "C:\\G\\.minecraft\\/libraries/a///-.jar");
    Endpoints endpoints;
    endpoints.mirrorHost = "127.0.0.1:8080";
    EXPECT_EQ(LibraryUrl("com.example.util:util:15.0", "", endpoints, kWindows64),
              "http://127.0.0.1:8080/libs/com/example/util/util/15.0/util-15.0.jar");
}

TEST(LibrariesTest, LinuxFollowsTheLibraryRulesAndWindowsKeepsEverything) {
    const auto library = [](std::vector<LibraryRule> rules, std::string linux = "",
                             std::string windows = "", std::string osx = "") {
        LibraryEntry entry;
        entry.name = "a:b:1";
        entry.rules = std::move(rules);
        entry.nativesLinux = std::move(linux);
        entry.nativesWindows = std::move(windows);
        entry.nativesOsx = std::move(osx);
        return entry;
    };
    struct Case {
        const char* what;
        LibraryEntry library;
        bool onLinux;
    };
    const std::vector<Case> cases = {
        {"no rules", library({}), true},
        {"allow all", library({{"allow", ""}}), true},
        {"all but osx", library({{"allow", ""}, {"disallow", "osx"}}), true},
        {"all but linux", library({{"allow", ""}, {"disallow", "linux"}}), false},
        {"only osx", library({{"allow", "osx"}}), false},
        {"only windows", library({{"allow", "windows"}}), false},
        {"only linux", library({{"allow", "linux"}}), true},
        {"last match counts", library({{"disallow", "linux"}, {"allow", ""}}), true},
        {"unknown action", library({{"maybe", ""}}), false},
        {"natives for every system", library({}, "natives-linux", "natives-windows", "natives-osx"),
         true},
        {"natives for other systems only", library({}, "", "natives-windows", "natives-osx"), false},
        {"natives for osx only, allowed", library({{"allow", ""}}, "", "", "natives-osx"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kLinux64.Includes(c.library), c.onLinux) << c.what;
        EXPECT_TRUE(kWindows64.Includes(c.library)) << c.what;
    }
}

TEST(LibrariesTest, ListsForBothSystems) {
    VersionDescriptor descriptor;
    descriptor.id = "1.7.10";
    LibraryEntry plain;
    plain.name = "a.b:c:1";
    LibraryEntry natives;
    natives.name = "d.e:f:2";
    natives.nativesWindows = "natives-windows";
    natives.nativesLinux = "natives-linux";
    LibraryEntry windowsOnly;
    windowsOnly.name = "w:only:3";
    windowsOnly.nativesWindows = "natives-windows-${arch}";
    windowsOnly.rules = {{"allow", "windows"}};
    descriptor.libraries = {plain, natives, windowsOnly};

    EXPECT_EQ(NativeFolderList(descriptor, "C:\\my games\\.minecraft\\", kWindows64),
              "\"C:\\my games\\.minecraft\\/libraries/d/e/f/2/\";"
              "\"C:\\my games\\.minecraft\\/libraries/w/only/3/\";");
    EXPECT_EQ(ClassPathList(descriptor, "C:\\G\\", kWindows64),
              "C:\\G\\/libraries/a/b/c/1/c-1.jar;C:\\G\\/libraries/d/e/f/2/f-2-natives-windows.jar;"
              "C:\\G\\/libraries/w/only/3/only-3-natives-windows-64.jar;C:\\G\\\\versions\\1.7.10\\1.7.10.jar");

    EXPECT_EQ(NativeFolderList(descriptor, "/home/p/my games/.minecraft/", kLinux64),
              "\"/home/p/my games/.minecraft/libraries/d/e/f/2/\":");
    EXPECT_EQ(ClassPathList(descriptor, "/g/./x/../.minecraft/", kLinux64),
              "/g/.minecraft/libraries/a/b/c/1/c-1.jar:/g/.minecraft/libraries/d/e/f/2/f-2-natives-linux.jar:"
              "/g/.minecraft/versions/1.7.10/1.7.10.jar");

    const VersionDescriptor empty;
    EXPECT_EQ(NativeFolderList(empty, "/g/", kLinux64), "");
    EXPECT_EQ(ClassPathList(empty, "/g/", kLinux64), "/g/versions/.jar");
}

TEST(LibrariesTest, ExtractFolderIsTheArchivesFolder) {
    EXPECT_EQ(ExtractFolder("/g/libraries/d/e/f/2/f-2-natives-linux.jar"), "/g/libraries/d/e/f/2/");
    EXPECT_EQ(ExtractFolder("C:\\G\\/libraries/x/y.jar"), "C:\\G\\/libraries/x/");
    EXPECT_EQ(ExtractFolder("/" + std::string(300, 'd') + "/y.jar"), "");
}

}  // namespace
