/*
 * Assembles the game's start command as one string. BuildCommandLine gathers the placeholder
 * values once and then appends the parts in the order java reads them: JVM options, main class,
 * game arguments. Templates pass through Append, which fills placeholders before it quotes, so a
 * folder name with spaces stays inside one argument. The user's launch parameters and the agent
 * options bypass the filling, and SectionValues leaves out entries whose rules do not allow this
 * host.
 */
#include "launcher/launch/CommandLineBuilder.h"

#include <sstream>
#include <vector>

#include "launcher/launch/Libraries.h"
#include "launcher/net/Endpoints.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/CommandLine.h"

namespace {

// An account value the game gets even when there is none: "{}" keeps its option's place.
std::string OrBraces(const std::string& value) { return value.empty() ? "{}" : value; }

std::map<std::string, std::string> PlaceholderValues(const LaunchArguments& arguments,
                                                     const HostOs& host) {
    const VersionDescriptor& descriptor = arguments.descriptor;
    const std::string& folder = arguments.gameFolder;
    // Without a game folder each of the folder placeholders becomes "{}" instead of a path built
    // on an empty start.
    const auto path = [&](const std::string& value) {
        return folder.empty() ? std::string("{}") : host.CommandLinePath(value);
    };
    const std::string assets = host.name == "windows" ? folder + "\\assets" : folder + "/assets";
    const std::string gameAssets =
        arguments.gameAssetsFolder.empty() ? assets : arguments.gameAssetsFolder;
    return {
        {"auth_player_name", OrBraces(arguments.playerName)},
        {"auth_uuid", OrBraces(arguments.uuid)},
        {"auth_access_token", OrBraces(arguments.accessToken)},
        {"auth_session", OrBraces(arguments.accessToken)},
        {"auth_xuid", OrBraces(arguments.xuid)},
        {"clientid", "{}"},
        {"user_type", OrBraces(arguments.userType)},
        {"user_properties", OrBraces(arguments.userProperties)},
        {"version_name", OrBraces(descriptor.id)},
        {"version_type", OrBraces(descriptor.type)},
        {"game_directory", path(folder + "/../Instance/" + arguments.instanceName)},
        {"assets_root", path(assets)},
        {"game_assets", path(gameAssets)},
        {"assets_index_name", OrBraces(descriptor.AssetIndexName())},
        {"natives_directory", path(NativesFolder(folder, descriptor.id))},
        {"library_directory", path(folder + "/libraries")},
        {"launcher_name", kLauncherBrand},
        {"launcher_version", kLauncherVersion},
        {"classpath", ClassPathList(descriptor, folder, host)},
        {"classpath_separator", std::string(1, host.classPathSeparator)},
    };
}

// The values of a section whose rules let them through here, in order.
std::vector<std::string> SectionValues(const std::vector<ArgumentEntry>& section,
                                       const HostOs& host) {
    std::vector<std::string> values;
    for (const ArgumentEntry& entry : section) {
        // An entry's values go in or stay out together, so an option is not separated from the
        // value that follows it.
        if (host.Allows(entry.rules, SupportedFeatures())) {
            values.insert(values.end(), entry.values.begin(), entry.values.end());
        }
    }
    return values;
}

// Splits at any run of whitespace and gives quotes no special meaning. It runs on the raw
// template, before Append fills it, so a player name or folder with spaces does not fall apart
// into several arguments.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

void Append(std::string& line, const std::vector<std::string>& templates,
            const std::map<std::string, std::string>& values) {
    for (const std::string& text : templates) {
        line += " " + platform::QuoteArgument(FillPlaceholders(text, values));
    }
}

}  // namespace

const std::map<std::string, bool>& SupportedFeatures() {
    static const std::map<std::string, bool> features{{"has_custom_resolution", false},
                                                      {"is_demo_user", false}};
    return features;
}

std::string FillPlaceholders(const std::string& text,
                             const std::map<std::string, std::string>& values) {
    std::string filled;
    std::size_t copied = 0;
    // copied marks the end of the text already taken over. For "a${x}b" with x = 1, open is 1 and
    // close is 4, "a" and "1" are appended, copied becomes 5, and the final append adds "b".
    for (std::size_t open = text.find("${"); open != std::string::npos;
         open = text.find("${", copied)) {
        const std::size_t close = text.find('}', open + 2);
        // An opening without its "}" ends the search, and the final append copies it unchanged
        // with the rest of the text.
        if (close == std::string::npos) {
            break;
        }
        const auto value = values.find(text.substr(open + 2, close - open - 2));
        filled.append(text, copied, open - copied);
        filled += value != values.end() ? value->second : text.substr(open, close + 1 - open);
        copied = close + 1;
    }
    return filled.append(text, copied);
}

std::string BuildCommandLine(const LaunchArguments& arguments, const CLauncherConfig& settings,
                             const HostOs& host) {
    std::string line = arguments.javaPath.empty() ? "" : platform::QuoteArgument(arguments.javaPath);
    // The setting is a word, and only "false" writes heap limits; a minimum of 512 becomes
    // "-Xms512M". With any other value the JVM picks its own sizes unless another option sets
    // them.
    if (settings.IsAutoMallocMemory() == "false") {
        line += " " + platform::QuoteArgument("-Xms" + settings.JVMMemoryMin() + "M") + " " +
                platform::QuoteArgument("-Xmx" + settings.JVMMemoryMax() + "M");
    }
    // The user's own launch parameters are JVM options, written as the user typed them.
    if (!settings.LaunchParameters().empty()) {
        // Not quoted, so the text can hold several options. It follows the heap options on purpose
        // of order: when -Xmx is given twice, HotSpot uses the later one, here the user's.
        line += " " + settings.LaunchParameters();
    }
    const VersionDescriptor& descriptor = arguments.descriptor;
    const std::map<std::string, std::string> values = PlaceholderValues(arguments, host);
    const auto jvm = descriptor.arguments.find("jvm");
    if (jvm == descriptor.arguments.end() || !descriptor.minecraftArguments.empty()) {
        // Version files before 1.13 (and loaders' profiles on them) leave the JVM's part
        // to the launcher.
        Append(line, {"-Djava.library.path=${natives_directory}", "-cp", "${classpath}"}, values);
    }
    // Not an alternative to the block above: a descriptor with both minecraftArguments and a "jvm"
    // section gets the launcher's three arguments first and its own section after them.
    if (jvm != descriptor.arguments.end()) {
        Append(line, SectionValues(jvm->second, host), values);
    }
    if (!arguments.logConfigPath.empty() && !descriptor.loggingArgument.empty()) {
        // This template is filled from a map of its own, so only "${path}" is replaced and other
        // placeholders in it stay as written.
        Append(line, {descriptor.loggingArgument},
               {{"path", host.CommandLinePath(arguments.logConfigPath)}});
    }
    for (const std::string& option : arguments.agentOptions) {
        line += " " + platform::QuoteArgument(option);
    }
    // Java passes everything after the main class to the program, so a JVM option has to be
    // appended before this point.
    line += " " + platform::QuoteArgument(descriptor.mainClass);
    // A loader's profile may add game arguments to a parent that has only the old form.
    Append(line, Words(descriptor.minecraftArguments), values);
    const auto game = descriptor.arguments.find("game");
    if (game != descriptor.arguments.end()) {
        Append(line, SectionValues(game->second, host), values);
    }
    return line;
}
