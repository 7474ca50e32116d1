// Command-line building and splitting: any text splits without harm, a quoted argument
// splits back to itself, and every value the builder inserts stays one argument, in the
// Windows form and the Linux form alike.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/CommandLine.h"

namespace {

// A command line cannot carry NUL bytes.
std::string WithoutNul(std::string text) {
    // Replaced rather than removed, so the text keeps its length and an input of NULs alone does
    // not become empty.
    for (char& c : text) {
        c = c == '\0' ? '0' : c;
    }
    return text;
}

// How a value must appear on the built command line: as it is, or as "{}" when empty, so that it
// still takes up an argument.
std::string OrBraces(const std::string& value) { return value.empty() ? "{}" : value; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    // The raw text, NUL bytes included; the result is unused, as this only has to return without
    // harm.
    platform::SplitCommandLine(text);
    const std::string argument = WithoutNul(std::string(text));
    Require(platform::SplitCommandLine(platform::QuoteArgument(argument)) ==
                std::vector<std::string>{argument},
            "a quoted argument splits back to itself");

    const std::vector<std::string> fields = Fields(text, 6);
    LaunchArguments arguments;
    arguments.javaPath = "/usr/bin/java";
    arguments.descriptor.id = "1.7.10";
    arguments.descriptor.mainClass = "x.Main";
    // Each placeholder stands alone between spaces, so each should come out as exactly one
    // argument, whatever quotes or spaces its value holds.
    arguments.descriptor.minecraftArguments =
        "--name ${auth_player_name} --uuid ${auth_uuid} --token ${auth_access_token} "
        "--props ${user_properties}";
    arguments.playerName = WithoutNul(fields[0]);
    arguments.uuid = WithoutNul(fields[1]);
    arguments.accessToken = WithoutNul(fields[2]);
    arguments.userProperties = WithoutNul(fields[3]);
    // The game folder and the instance name are not among the values compared below; if either
    // broke into several arguments, only the count would show it.
    arguments.gameFolder = "/games/" + WithoutNul(fields[4]) + "/.minecraft/";
    arguments.instanceName = WithoutNul(fields[5]);
    const CLauncherConfig settings(ScratchFolder());
    // Both host forms are split by the same function and held to the same expectations.
    for (const HostOs& host : {HostOs::Linux(64), HostOs::Windows(64)}) {
        const auto args = platform::SplitCommandLine(BuildCommandLine(arguments, settings, host));
        const std::vector<std::string> tail = {
            "--name",  OrBraces(arguments.playerName),  "--uuid",  OrBraces(arguments.uuid),
            "--token", OrBraces(arguments.accessToken), "--props", OrBraces(arguments.userProperties)};
        // Five arguments come before the eight of the tail, 13 in all; a value that split in two
        // or vanished would change that.
        Require(args.size() == 5 + tail.size(), "one argument per inserted value");
        // Compared from the end, so what the first five arguments say may differ between the
        // hosts.
        Require(std::equal(tail.begin(), tail.end(), args.end() - std::ptrdiff_t(tail.size())),
                "each inserted value exactly as given");
    }
    return 0;
}
