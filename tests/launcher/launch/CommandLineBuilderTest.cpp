/*
 * Builds launch command lines from a small example and compares either their exact text or the
 * arguments they split back into. WorkedExample supplies the LaunchArguments, a test changes the
 * fields it is about, and BuildCommandLine combines them with the fixture's settings for an
 * explicitly given host. Checks by index rely on one layout: Java path, optional heap options or
 * user parameters, library path, -cp, class path, main class, game arguments. The settings start
 * with automatic memory, so heap options appear only where a test turns them on.
 */
#include <gtest/gtest.h>

#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// The host is an argument, so both forms are checked whatever system runs the tests.
const HostOs kWindows = HostOs::Windows(64);
const HostOs kLinux = HostOs::Linux(64);

// The worked example: offline play, a plain and a native library, no heap options.
LaunchArguments WorkedExample(const std::string& javaPath, const std::string& gameFolder) {
    LaunchArguments arguments;
    arguments.descriptor.id = "1.7.10";
    arguments.descriptor.assets = "1.7.10";
    arguments.descriptor.mainClass = "x.Main";
    arguments.descriptor.minecraftArguments =
        "--name ${auth_player_name} --dir ${game_directory} --assets ${assets_root} --token "
        "${auth_access_token}";
    // The dots of the first part become folders: a.b:c:1 ends up on the class path as
    // libraries/a/b/c/1/c-1.jar.
    LibraryEntry plain;
    plain.name = "a.b:c:1";
    LibraryEntry natives;
    natives.name = "d.e:f:2";
    // A natives classifier for both systems makes this a native library on either host, so the
    // expected class paths leave it out.
    natives.nativesWindows = "natives-windows";
    natives.nativesLinux = "natives-linux";
    arguments.descriptor.libraries = {plain, natives};
    arguments.javaPath = javaPath;
    arguments.gameFolder = gameFolder;
    arguments.instanceName = "Survival";
    arguments.playerName = "Steve";
    // The uuid and the access token stay unset, which is why ${auth_access_token} comes out as {}
    // in the expected lines.
    arguments.userType = "legacy";
    return arguments;
}

class CommandLineBuilderTest : public ::testing::Test {
protected:
    // Automatic memory keeps -Xms and -Xmx out of the line, so tests can index arguments from the
    // front. A test that wants the heap options sets "false" itself.
    CommandLineBuilderTest() { settings_.SetIsAutoMallocMemory("true"); }

    // Members are constructed in the order they are declared and settings_ takes its path from
    // folder_, so folder_ has to stay first.
    TempFolder folder_;
    CLauncherConfig settings_{folder_.Path()};
};

TEST_F(CommandLineBuilderTest, WorkedExampleInTheWindowsForm) {
    // The Windows form appends to the game folder as given: its trailing backslash stays before
    // the added slash, and the step up to Instance is not resolved. A semicolon separates the
    // class path entries.
    EXPECT_EQ(BuildCommandLine(WorkedExample("C:\\Java\\bin\\java.exe", "C:\\G\\.minecraft\\"),
                               settings_, kWindows),
              "C:\\Java\\bin\\java.exe "
              "-Djava.library.path=C:\\G\\.minecraft\\/versions/1.7.10/natives "
              "-cp C:\\G\\.minecraft\\/libraries/a/b/c/1/c-1.jar;"
              "C:\\G\\.minecraft\\/versions/1.7.10/1.7.10.jar x.Main --name Steve "
              "--dir C:\\G\\.minecraft\\/../Instance/Survival --assets C:\\G\\.minecraft\\\\assets "
              "--token {}");
}

TEST_F(CommandLineBuilderTest, WorkedExampleInTheLinuxForm) {
    // The Linux form resolves its folders: .minecraft/ followed by ../Instance/Survival becomes
    // /home/p/Vorlane/Instance/Survival, with no doubled slash. The class path separator is a
    // colon.
    EXPECT_EQ(BuildCommandLine(WorkedExample("/usr/lib/jvm/java-17/bin/java",
                                             "/home/p/Vorlane/.minecraft/"),
                               settings_, kLinux),
              "/usr/lib/jvm/java-17/bin/java "
              "-Djava.library.path=/home/p/Vorlane/.minecraft/versions/1.7.10/natives "
              "-cp /home/p/Vorlane/.minecraft/libraries/a/b/c/1/c-1.jar:"
              "/home/p/Vorlane/.minecraft/versions/1.7.10/1.7.10.jar x.Main --name Steve "
              "--dir /home/p/Vorlane/Instance/Survival --assets /home/p/Vorlane/.minecraft/assets "
              "--token {}");
}

TEST_F(CommandLineBuilderTest, HeapOptionsOnlyForExactlyFalse) {
    settings_.SetJVMMemoryMin("512");
    settings_.SetJVMMemoryMax("2048");
    struct Case {
        std::string autoMemory;
        std::string javaPath;
        std::string start;
    };
    // Only the exact spelling "false" brings the heap options; "False" behaves like "true". A Java
    // path with a blank is quoted, while an empty one leaves nothing before the blank that
    // precedes the next option.
    const std::vector<Case> cases = {
        {"false", "C:\\Java\\bin\\java.exe", "C:\\Java\\bin\\java.exe -Xms512M -Xmx2048M -Djava"},
        {"False", "C:\\Java\\bin\\java.exe", "C:\\Java\\bin\\java.exe -Djava"},
        {"true", "C:\\Java\\bin\\java.exe", "C:\\Java\\bin\\java.exe -Djava"},
        {"false", "C:\\Program Files\\Java\\bin\\java.exe",
         "\"C:\\Program Files\\Java\\bin\\java.exe\" -Xms512M -Xmx2048M -Djava"},
        {"true", "", " -Djava"},
    };
    for (const auto& c : cases) {
        settings_.SetIsAutoMallocMemory(c.autoMemory);
        const std::string line = BuildCommandLine(WorkedExample(c.javaPath, "C:\\G\\"), settings_, kWindows);
        // Each expected start ends in -Djava, so comparing the prefix also proves that nothing
        // else slips in before the library path.
        EXPECT_EQ(line.substr(0, c.start.size()), c.start) << c.autoMemory << " " << c.javaPath;
    }
    settings_.SetIsAutoMallocMemory("false");
    settings_.SetJVMMemoryMin("");
    EXPECT_NE(BuildCommandLine(WorkedExample("java", "/g/"), settings_, kLinux).find(" -XmsM "),
              std::string::npos);
}

TEST_F(CommandLineBuilderTest, UserLaunchParametersFollowTheHeapOptions) {
    settings_.SetLaunchParameters("-XX:+UseG1GC -Dfile.encoding=UTF-8");
    // Memory is automatic here, so no heap option shifts the indexes: java is argument 0, the two
    // user parameters are 1 and 2, and the library path is 3.
    const auto args =
        platform::SplitCommandLine(BuildCommandLine(WorkedExample("java", "/g/"), settings_, kLinux));
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[1], "-XX:+UseG1GC");
    EXPECT_EQ(args[2], "-Dfile.encoding=UTF-8");
    EXPECT_EQ(args[3].rfind("-Djava.library.path=", 0), 0u);
}

// The folder of the index's kind, which the launch chose, never one guessed from the id:
// 1.21.6 contains "1.6" and is no legacy version.
TEST_F(CommandLineBuilderTest, GameAssetsFolderIsTheOneTheLaunchChose) {
    // Pairs of version id and chosen folder. An empty folder means the launch chose none, and
    // ${game_assets} then falls back to the value of ${assets_root}.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.6.4", "/g/.minecraft/assets/virtual/legacy"},
        {"1.21.6", ""},
        {"1.5.2", "/g/Instance/old/resources"},
    };
    for (const auto& [id, folder] : cases) {
        LaunchArguments arguments = WorkedExample("java", "/g/.minecraft/");
        arguments.descriptor.id = id;
        arguments.gameAssetsFolder = folder;
        arguments.descriptor.minecraftArguments = "${assets_root} ${game_assets}";
        const std::string line = BuildCommandLine(arguments, settings_, kLinux);
        // "x.Main " is 7 characters long, so the comparison covers exactly the game arguments
        // after the main class.
        EXPECT_EQ(line.substr(line.find("x.Main ") + 7),
                  "/g/.minecraft/assets " + (folder.empty() ? "/g/.minecraft/assets" : folder))
            << id;
    }
}

TEST_F(CommandLineBuilderTest, PlaceholdersEverywhereAndOfflineValues) {
    LaunchArguments arguments = WorkedExample("java", "");
    arguments.playerName = "";
    // The name occurs twice to show that every occurrence is filled in. With an empty game folder,
    // ${game_directory} and ${assets_root} become {} like the other values that are not set.
    arguments.descriptor.minecraftArguments =
        "${auth_player_name} ${auth_player_name} ${version_name} ${game_directory} ${assets_root} "
        "${assets_index_name} ${auth_uuid} ${auth_access_token} ${user_properties} ${user_type} "
        "${auth_session}";
    const std::string line = BuildCommandLine(arguments, settings_, kLinux);
    EXPECT_EQ(line.substr(line.find("x.Main ") + 7),
              "{} {} 1.7.10 {} {} 1.7.10 {} {} {} legacy {}");

    // A value that looks like a placeholder is inserted as it stands and never filled in:
    // a name holding a folder with a blank would otherwise split into two arguments.
    arguments.playerName = "${user_type}";
    // Filling the template one placeholder after another over the whole text would turn the
    // inserted name into "legacy" as well; only the template's own ${user_type} may change.
    arguments.descriptor.minecraftArguments = "--name ${auth_player_name} --type ${user_type}";
    const std::string kept = BuildCommandLine(arguments, settings_, kLinux);
    EXPECT_EQ(kept.substr(kept.find("x.Main ") + 7), "--name ${user_type} --type legacy");
    arguments.gameFolder = "/my games/.minecraft/";
    arguments.playerName = "a${game_directory}";
    arguments.descriptor.minecraftArguments = "--name ${auth_player_name} --dir ${game_directory}";
    const auto args = platform::SplitCommandLine(BuildCommandLine(arguments, settings_, kLinux));
    ASSERT_GE(args.size(), 4u);
    // The line ends in --name, the name, --dir and the folder, so the name is third from the end.
    // That holds only while the folder with its blank stays one argument.
    EXPECT_EQ(args[args.size() - 3], "a${game_directory}");
}

TEST_F(CommandLineBuilderTest, EveryValueStaysOneArgument) {
    // Blanks and tabs force quoting, quotes need escaping, and backslashes matter most right
    // before a quote or at the end of a value, where they could swallow the closing quote.
    const std::vector<std::string> awkward = {
        "Steve", "Steve Jobs", "say \"hi\"", R"(back\slash\)", R"(\\"\\)", "tab\there", "名字 玩家",
    };
    for (const std::string& value : awkward) {
        for (const HostOs& host : {kWindows, kLinux}) {
            LaunchArguments arguments = WorkedExample(host.name == "windows" ? "C:\\" + value + "\\java.exe"
                                                                             : "/opt/" + value + "/java",
                                                      "/games/" + value + "/.minecraft/");
            arguments.playerName = value;
            arguments.instanceName = value;
            arguments.uuid = value;
            arguments.accessToken = value;
            arguments.descriptor.minecraftArguments =
                "--name ${auth_player_name} --dir ${game_directory} --uuid ${auth_uuid} --token "
                "${auth_access_token}";
            const auto args = platform::SplitCommandLine(BuildCommandLine(arguments, settings_, host));
            // Java path, library path, -cp, class path and main class make 5, and four options
            // with their values make 8, so 13 in all. A value that split or vanished would change
            // the count.
            ASSERT_EQ(args.size(), 13u) << value;
            EXPECT_EQ(args[0], arguments.javaPath);
            EXPECT_EQ(args[4], "x.Main");
            EXPECT_EQ(args[6], value);
            EXPECT_EQ(args[10], value);
            EXPECT_EQ(args[12], value);
            if (host.name == "linux") {
                // Folders are resolved as the file functions see them: "\\" separates too.
                EXPECT_EQ(args[8], platform::NormalizePath("/games/" + value + "/Instance/" + value));
                // The version's jar is the last class path entry. Cutting at the last colon works
                // because none of the awkward values contains one.
                EXPECT_EQ(args[3].substr(args[3].rfind(':') + 1),
                          platform::NormalizePath("/games/" + value +
                                                  "/.minecraft/versions/1.7.10/1.7.10.jar"));
            }
        }
    }
}

TEST_F(CommandLineBuilderTest, ReleaseFixturesBuildOnLinux) {
    for (const std::string& id : std::vector<std::string>{"1.7.10", "1.6.4"}) {
        InstallFixtureDescriptor(folder_.Path() + ".minecraft", id);
        LaunchArguments arguments;
        ASSERT_TRUE(LoadVersionDescriptor(folder_.Path() + ".minecraft/", id, arguments.descriptor));
        arguments.javaPath = "/usr/bin/java";
        arguments.gameFolder = folder_.Path() + ".minecraft/";
        arguments.instanceName = "Inst";
        arguments.playerName = "Steve";
        arguments.userType = "legacy";
        // The builder does not work out the legacy folder from the id, so the test hands it over
        // just as a launch would.
        if (id == "1.6.4") {
            arguments.gameAssetsFolder = folder_.Path() + ".minecraft/assets/virtual/legacy";
        }
        const auto args = platform::SplitCommandLine(BuildCommandLine(arguments, settings_, kLinux));
        ASSERT_GE(args.size(), 6u);
        // With neither heap options nor user parameters, the class path is argument 3 and the main
        // class argument 4.
        EXPECT_EQ(args[4], "net.minecraft.client.main.Main");
        const std::string& classPath = args[3];
        EXPECT_EQ(classPath.find("twitch-platform"), std::string::npos) << "excluded on Linux";
        EXPECT_EQ(classPath.find("lwjgl-2.9.1-nightly"), std::string::npos) << "only on osx";
        EXPECT_EQ(classPath.find("natives-windows"), std::string::npos);
        EXPECT_EQ(classPath.find("natives-linux"), std::string::npos) << "unpacked, not loaded";
        // The version's own jar has to come last on the class path, after all libraries.
        const std::string expectedJar =
            folder_.Path() + ".minecraft/versions/" + id + "/" + id + ".jar";
        EXPECT_EQ(classPath.substr(classPath.size() - expectedJar.size()), expectedJar);
        EXPECT_EQ(args[1], "-Djava.library.path=" + folder_.Path() + ".minecraft/versions/" + id +
                               "/natives");
        // The order of the game arguments comes from each descriptor's template, so options are
        // looked up by name and the value is the argument after them.
        const auto gameDir = std::find(args.begin(), args.end(), "--gameDir");
        ASSERT_NE(gameDir, args.end());
        EXPECT_EQ(*(gameDir + 1), folder_.Path() + "Instance/Inst");
        const auto assetsDir = std::find(args.begin(), args.end(), "--assetsDir");
        ASSERT_NE(assetsDir, args.end());
        EXPECT_EQ(*(assetsDir + 1), folder_.Path() + (id == "1.6.4" ? ".minecraft/assets/virtual/legacy"
                                                                     : ".minecraft/assets"));
    }
}

}  // namespace
