#include <gtest/gtest.h>

#include "launcher/loader/ProcessorArguments.h"
#include "launcher/meta/JsonFields.h"
#include "tests/support/Fixtures.h"

namespace {

// The client-side data of Forge 1.20.1-47.4.10's real install profile, resolved as an
// install in /g resolves it.
ProcessorValues RealProfileValues() {
    ProcessorValues values;
    values.gameFolder = "/g";
    values.libraryFolder = "/g/libraries";
    values.installerPath = "/g/versions/.loader-install-Forge-1.20.1-47.4.10.jar";
    values.minecraftJar = "/g/versions/1.20.1/1.20.1.jar";
    values.minecraftVersion = "1.20.1";
    const auto root =
        json_fields::Parse(ReadFixture("loader/forge-1.20.1-47.4.10-install_profile.json"));
    EXPECT_TRUE(root.has_value());
    const std::map<std::string, std::string> unpacked{
        {"/data/client.lzma", "/g/versions/.loader-install-Forge-1.20.1-47.4.10/data/data/client.lzma"}};
    for (const std::string& key : (*root)["data"].getMemberNames()) {
        std::string failure;
        const auto value = ResolveDataValue((*root)["data"][key]["client"].asString(),
                                            values.libraryFolder, unpacked, failure);
        EXPECT_TRUE(value.has_value()) << key << ": " << failure;
        values.data[key] = value.value_or("");
    }
    return values;
}

TEST(ProcessorArgumentsTest, FillsTheRealProfilesArguments) {
    const ProcessorValues values = RealProfileValues();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--task", "--task"},
        {"{MINECRAFT_JAR}", "/g/versions/1.20.1/1.20.1.jar"},
        {"{SIDE}", "client"},
        {"{ROOT}/libraries/", "/g/libraries/"},
        {"{INSTALLER}", "/g/versions/.loader-install-Forge-1.20.1-47.4.10.jar"},
        {"{LIBRARY_DIR}/net/minecraft/server/{MINECRAFT_VERSION}/server-{MINECRAFT_VERSION}.jar",
         "/g/libraries/net/minecraft/server/1.20.1/server-1.20.1.jar"},
        // A data value that names a maven file, with a classifier and an extension.
        {"{MAPPINGS}",
         "/g/libraries/de/oceanlabs/mcp/mcp_config/1.20.1-20230612.114412/"
         "mcp_config-1.20.1-20230612.114412-mappings.txt"},
        {"{PATCHED}",
         "/g/libraries/net/minecraftforge/forge/1.20.1-47.4.10/forge-1.20.1-47.4.10-client.jar"},
        // A quoted data value is its text.
        {"{MC_SLIM_SHA}", "de86b035d2da0f78940796bb95c39a932ed84834"},
        // An installer item is where it was unpacked.
        {"{BINPATCH}", "/g/versions/.loader-install-Forge-1.20.1-47.4.10/data/data/client.lzma"},
        // A whole argument in brackets is a maven file.
        {"[de.oceanlabs.mcp:mcp_config:1.20.1-20230612.114412@zip]",
         "/g/libraries/de/oceanlabs/mcp/mcp_config/1.20.1-20230612.114412/"
         "mcp_config-1.20.1-20230612.114412.zip"},
        {"--out={MC_SRG}",
         "--out=/g/libraries/net/minecraft/client/1.20.1-20230612.114412/"
         "client-1.20.1-20230612.114412-srg.jar"},
    };
    for (const auto& [argument, expected] : cases) {
        std::string failure;
        EXPECT_EQ(FillProcessorArgument(argument, values, failure).value_or("<refused: " + failure + ">"),
                  expected)
            << argument;
    }
}

TEST(ProcessorArgumentsTest, RefusesWhatLeavesTheGameFolderOrIsUnknown) {
    ProcessorValues values = RealProfileValues();
    values.data["ESCAPE"] = "/etc/passwd";
    values.data["ROOT"] = "/elsewhere";
    // A quoted data value is taken as it stands, so it can carry a whole option.
    values.data["QUOTED_OPTION"] = "--output=/tmp/outside.jar";
    const std::vector<std::string> refused = {
        "{UNKNOWN_KEY}",
        "{ROOT}/../outside.jar",
        "/tmp/elsewhere.jar",
        "../../x",
        "--output=..\\..\\x",
        "{ESCAPE}",
        "[net.example:../../evil:1.0]",
        "[net.example:only-two]",
        "C:\\Windows\\x.dll",
        // A path after "=" or in a list counts as much as a whole argument.
        "--output=/tmp/outside.jar",
        "-Dlog=/etc/cron.d/x",
        "--output={QUOTED_OPTION}",
        "{QUOTED_OPTION}",
        "--files=/g/ok.jar,/tmp/outside.jar",
        "--output=\"/tmp/outside.jar\"",
        "--output=file:///tmp/outside.jar",
        "--output=../outside.jar",
        "--output=C:/outside.jar",
    };
    for (const std::string& argument : refused) {
        std::string failure;
        EXPECT_FALSE(FillProcessorArgument(argument, values, failure).has_value()) << argument;
        EXPECT_FALSE(failure.empty()) << argument;
    }
    // The profile cannot move the installer's own values.
    std::string failure;
    EXPECT_EQ(FillProcessorArgument("{ROOT}/run.sh", values, failure).value_or(""), "/g/run.sh");
    // Paths after "=" inside the game folder stay allowed.
    EXPECT_EQ(FillProcessorArgument("--output={ROOT}/x.jar", values, failure).value_or(""),
              "--output=/g/x.jar");
}

TEST(ProcessorArgumentsTest, DataValuesOfAnyOtherFormAreRefused) {
    const std::map<std::string, std::string> unpacked{{"/data/client.lzma", "/s/client.lzma"}};
    for (const std::string value : {"/data/server.lzma", "plain", "[a:b]", "[a:../b:1]", ""}) {
        std::string failure;
        EXPECT_FALSE(ResolveDataValue(value, "/g/libraries", unpacked, failure).has_value()) << value;
        EXPECT_FALSE(failure.empty()) << value;
    }
}

}  // namespace
