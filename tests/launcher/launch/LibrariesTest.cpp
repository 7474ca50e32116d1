/*
 * Checks how a library's colon-separated name, its natives classifier and the host system turn
 * into a jar path, a download address and a place on the class path. The first tests compare exact
 * strings for hand-written names and entries. The fixture-based tests parse stored version files,
 * resolve them for one host and look jars up by file name, so parsing, filtering and address
 * choice are exercised together.
 */
#include <gtest/gtest.h>

#include "launcher/launch/Libraries.h"
#include "tests/support/Fixtures.h"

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
    // The name is cut at its first two colons only, so g:a:v:extra has the version v:extra. Dots
    // become slashes in the group alone. Missing parts turn out empty instead of failing: a:b
    // keeps the group a and gives a///-.jar, and a name without a colon loses the group too. On a
    // Windows host natives-osx comes out as natives-windows.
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
    // The slash before libraries is added even when the root already ends in a backslash, and the
    // Windows path is left that way, not tidied.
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
    // On Linux the last matching rule decides. For "all but linux" the disallow matches after the
    // allow, so the answer is no; with the disallow first, as in "last match counts", it is yes.
    // If no rule matches, or the action is unknown, the library is left out. Natives are a second
    // condition: a library naming them only for other systems is dropped even when its rules allow
    // it.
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
        // Windows takes even the entry allowed only on osx, so a change to the Linux rules must
        // not alter the Windows answer.
        EXPECT_TRUE(kWindows64.Includes(c.library)) << c.what;
    }
}

TEST(LibrariesTest, ClassPathHoldsPlainLibrariesOnceThenTheClientJar) {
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
    // plain is listed twice to show that a repeated library gives one class path entry. The other
    // two name natives, which keeps them off the class path even on Windows, where windowsOnly is
    // allowed.
    descriptor.libraries = {plain, natives, windowsOnly, plain};

    EXPECT_EQ(ClassPathList(descriptor, "C:\\G\\", kWindows64),
              "C:\\G\\/libraries/a/b/c/1/c-1.jar;C:\\G\\/versions/1.7.10/1.7.10.jar");
    // For Linux the root is normalised, so /g/./x/../.minecraft/ shrinks to /g/.minecraft, and
    // entries are joined with a colon. Windows above keeps the root's text and joins with
    // semicolons.
    EXPECT_EQ(ClassPathList(descriptor, "/g/./x/../.minecraft/", kLinux64),
              "/g/.minecraft/libraries/a/b/c/1/c-1.jar:/g/.minecraft/versions/1.7.10/1.7.10.jar");
    // A jar field replaces the id in both the folder and the file name of the client jar.
    descriptor.jar = "1.7.10-base";
    EXPECT_EQ(ClassPathList(descriptor, "/g/", kLinux64),
              "/g/libraries/a/b/c/1/c-1.jar:/g/versions/1.7.10-base/1.7.10-base.jar");

    // With no id and no jar the client entry is still added; its empty folder name vanishes when
    // the path is normalised, leaving /g/versions/.jar.
    const VersionDescriptor empty;
    EXPECT_EQ(ClassPathList(empty, "/g/", kLinux64), "/g/versions/.jar");
}

TEST(LibrariesTest, MavenPaths) {
    // Unlike in LibraryRelativePath, a fourth part here is a classifier, added to the file name
    // but not to the folder. Text after @ replaces the jar extension, with or without a
    // classifier: 1.20.1@zip gives mcp_config-1.20.1.zip.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"org.lwjgl:lwjgl:3.3.3", "org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3.jar"},
        {"org.lwjgl:lwjgl:3.3.3:natives-linux", "org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-linux.jar"},
        {"io.netty:netty-transport-native-epoll:4.2.15.Final:linux-x86_64",
         "io/netty/netty-transport-native-epoll/4.2.15.Final/"
         "netty-transport-native-epoll-4.2.15.Final-linux-x86_64.jar"},
        {"net.minecraftforge:forge:1.12.2-14.23.5.2860:universal@zip",
         "net/minecraftforge/forge/1.12.2-14.23.5.2860/forge-1.12.2-14.23.5.2860-universal.zip"},
        {"de.oceanlabs.mcp:mcp_config:1.20.1@zip", "de/oceanlabs/mcp/mcp_config/1.20.1/mcp_config-1.20.1.zip"},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(MavenPath(name), path) << name;
    }
}

// Real version files of each era on Linux x86-64 (and one on 32-bit Windows).
class LibrariesOfEveryEraTest : public ::testing::Test {
protected:
    static VersionDescriptor Load(const std::string& id) {
        VersionDescriptor descriptor;
        std::string failure;
        // ASSERT macros can't be used in a function that returns a value, so after a failed parse
        // the test goes on with whatever the descriptor holds.
        EXPECT_TRUE(ParseVersionDescriptor(ReadFixture("versions/" + id + ".json"), descriptor,
                                           &failure))
            << id << ": " << failure;
        return descriptor;
    }
    static std::vector<LibraryFile> Files(const std::string& id, const HostOs& host,
                                          DownloadSource source = DownloadSource::kOfficial) {
        Endpoints endpoints;
        endpoints.mirrorHost = "mirror.test";
        endpoints.sources.libraries = "https://libraries.minecraft.net";
        endpoints.sources.bmclapi = "https://bmclapi2.bangbang93.com";
        return ResolveLibraries(Load(id), "/g", host, source, endpoints);
    }
    // The pointer refers to an element of the vector passed in, so the caller must keep that
    // vector alive while using it. A temporary will do only for a comparison with null.
    static const LibraryFile* Find(const std::vector<LibraryFile>& files, const std::string& name) {
        for (const LibraryFile& file : files) {
            if (file.fileName == name) {
                return &file;
            }
        }
        return nullptr;
    }
};

TEST_F(LibrariesOfEveryEraTest, From119OnNativesAreClassPathJarsForThisMachineOnly) {
    for (const char* id : {"26.2", "1.21.11"}) {
        const std::vector<LibraryFile> files = Files(id, kLinux64);
        for (const LibraryFile& file : files) {
            EXPECT_FALSE(file.native) << file.fileName;
            // These fragments mark jars for other systems or for ARM processors; none may survive
            // on 64-bit Linux.
            for (const char* other : {"natives-windows", "natives-macos", "aarch_64", "osx-"}) {
                EXPECT_EQ(file.fileName.find(other), std::string::npos) << id << " " << file.fileName;
            }
        }
        EXPECT_NE(Find(files, "lwjgl-glfw-" + std::string(id == std::string("26.2") ? "3.4.1" : "3.3.3") +
                                  "-natives-linux.jar"),
                  nullptr)
            << id;
    }
    const std::vector<LibraryFile> files = Files("26.2", kLinux64);
    const LibraryFile* epoll =
        Find(files, "netty-transport-native-epoll-4.2.15.Final-linux-x86_64.jar");
    ASSERT_NE(epoll, nullptr);
    EXPECT_EQ(epoll->localPath, "/g/libraries/io/netty/netty-transport-native-epoll/4.2.15.Final/"
                                "netty-transport-native-epoll-4.2.15.Final-linux-x86_64.jar");
    EXPECT_EQ(epoll->sha1.size(), 40u);
    EXPECT_GT(epoll->size, 0);
    ASSERT_EQ(epoll->urls.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(epoll->urls[0].rfind("https://libraries.minecraft.net/io/netty/", 0), 0u);
    const std::string classPath = ClassPathList(Load("26.2"), "/g", kLinux64);
    EXPECT_NE(classPath.find("lwjgl-3.4.1-natives-linux.jar"), std::string::npos);
    EXPECT_TRUE(classPath.ends_with(":/g/versions/26.2/26.2.jar"));
}

TEST_F(LibrariesOfEveryEraTest, Before119NativesAreUnpackedAndANameTwiceGivesBothFiles) {
    const std::vector<LibraryFile> files = Files("1.18.2", kLinux64);
    // The plain jar and its natives come back as separate files, told apart by the native flag.
    // ClassPathList keeps only the plain one, while for 26.2 above it lists the natives jar as
    // well.
    const LibraryFile* plain = Find(files, "lwjgl-3.2.2.jar");
    const LibraryFile* natives = Find(files, "lwjgl-3.2.2-natives-linux.jar");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(natives, nullptr);
    EXPECT_FALSE(plain->native);
    EXPECT_TRUE(natives->native);
    const std::string classPath = ClassPathList(Load("1.18.2"), "/g", kLinux64);
    EXPECT_NE(classPath.find("lwjgl-3.2.2.jar"), std::string::npos);
    EXPECT_EQ(classPath.find("natives-linux"), std::string::npos);

    const std::vector<LibraryFile> classic = Files("1.12.2", kLinux64);
    const LibraryFile* platform = Find(classic, "lwjgl-platform-2.9.4-nightly-20150209-natives-linux.jar");
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->native);
    EXPECT_EQ(platform->extractExclude, std::vector<std::string>{"META-INF/"});
    EXPECT_EQ(platform->sha1, "931074f46c795d2f7b30ed6395df5715cfd7675b");
    EXPECT_EQ(Find(classic, "java-objc-bridge-1.0.0.jar"), nullptr) << "macOS only";

    // ${arch} in a natives name becomes the word size.
    const std::vector<LibraryFile> windows32 = Files("1.7.10", HostOs::Windows(32));
    const LibraryFile* twitch = Find(windows32, "twitch-platform-5.16-natives-windows-32.jar");
    ASSERT_NE(twitch, nullptr);
    EXPECT_TRUE(twitch->native);
    EXPECT_EQ(Find(Files("1.7.10", kLinux64), "twitch-platform-5.16-natives-windows-64.jar"), nullptr);
}

TEST_F(LibrariesOfEveryEraTest, AddressesFollowTheSource) {
    const std::string path = "org/lwjgl/lwjgl/3.2.2/lwjgl-3.2.2.jar";
    // The lists are compared in order, so the automatic source must give the official address
    // first and bmclapi second. The mirror uses plain http and /libs/, bmclapi adds /maven/, and
    // the path after that is the same for each.
    const std::vector<std::pair<DownloadSource, std::vector<std::string>>> cases = {
        {DownloadSource::kOfficial, {"https://libraries.minecraft.net/" + path}},
        {DownloadSource::kBmclapi, {"https://bmclapi2.bangbang93.com/maven/" + path}},
        {DownloadSource::kAutomatic,
         {"https://libraries.minecraft.net/" + path, "https://bmclapi2.bangbang93.com/maven/" + path}},
        {DownloadSource::kMirror, {"http://mirror.test/libs/" + path}},
    };
    for (const auto& [source, urls] : cases) {
        const std::vector<LibraryFile> files = Files("1.18.2", kLinux64, source);
        const LibraryFile* file = Find(files, "lwjgl-3.2.2.jar");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->urls, urls);
    }
    // A loader's library names its maven; one with an empty url is never downloaded.
    VersionDescriptor loader;
    ASSERT_TRUE(ParseVersionDescriptor(
        R"({"id":"f","libraries":[{"name":"net.fabricmc:sponge-mixin:0.15.4+mixin.0.8.7","url":"https://maven.fabricmc.net/"},
            {"name":"a:local:1","url":""},{"name":"a:mojang:1"}]})",
        loader));
    Endpoints endpoints;
    endpoints.sources.libraries = "https://libraries.minecraft.net";
    const std::vector<LibraryFile> files =
        ResolveLibraries(loader, "/g", kLinux64, DownloadSource::kOfficial, endpoints);
    // The library with an empty url still gets a LibraryFile, just without addresses, and the
    // order follows the version file. Leaving url out is different from leaving it empty:
    // a:mojang:1 falls back to the configured library address.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].urls, std::vector<std::string>{
                                 "https://maven.fabricmc.net/net/fabricmc/sponge-mixin/"
                                 "0.15.4+mixin.0.8.7/sponge-mixin-0.15.4+mixin.0.8.7.jar"});
    EXPECT_TRUE(files[1].urls.empty());
    EXPECT_EQ(files[2].urls, std::vector<std::string>{"https://libraries.minecraft.net/a/mojang/1/mojang-1.jar"});
}

}  // namespace
