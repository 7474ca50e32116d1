#include "launcher/launch/CommandLineBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "launcher/launch/Libraries.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/CommandLine.h"

namespace {

std::string ValueOrBraces(const std::string& value) {
    return value.empty() ? "{}" : platform::QuoteArgument(value);
}

std::string FolderOrBraces(const std::string& gameFolder, const std::string& path,
                           const HostOs& host) {
    return gameFolder.empty() ? "{}" : platform::QuoteArgument(host.CommandLinePath(path));
}

// Fills the first occurrence of each placeholder in the template; later ones stay as the
// template wrote them. Only the template is searched, never an inserted value, so a value
// that looks like a placeholder (an offline name, say) is never filled in again.
std::string FillTemplate(const std::string& text,
                         const std::vector<std::pair<std::string, std::string>>& steps) {
    std::vector<std::pair<std::size_t, std::size_t>> found;  // template position, step
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::size_t at = text.find(steps[i].first);
        if (at != std::string::npos) {
            found.emplace_back(at, i);
        }
    }
    std::sort(found.begin(), found.end());
    std::string filled;
    std::size_t copied = 0;
    for (const auto& [at, step] : found) {
        filled.append(text, copied, at - copied);
        filled += steps[step].second;
        copied = at + steps[step].first.size();
    }
    filled.append(text, copied);
    return filled;
}

std::string GameArguments(const LaunchArguments& arguments, const HostOs& host) {
    const std::string& folder = arguments.gameFolder;
    const std::string assetsRoot = host.name == "windows" ? folder + "\\assets" : folder + "/assets";
    const bool legacy = IsLegacyVersion(arguments.descriptor.id);
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"${auth_player_name}", ValueOrBraces(arguments.playerName)},
        {"${version_name}", ValueOrBraces(arguments.descriptor.id)},
        {"${game_directory}",
         FolderOrBraces(folder, folder + "/../Instance/" + arguments.instanceName, host)},
        legacy ? std::pair{std::string("${game_assets}"),
                           FolderOrBraces(folder, folder + "/assets/virtual/legacy", host)}
               : std::pair{std::string("${assets_root}"), FolderOrBraces(folder, assetsRoot, host)},
        {"${assets_index_name}", ValueOrBraces(arguments.descriptor.assets)},
        {"${auth_uuid}", ValueOrBraces(arguments.uuid)},
        {"${auth_access_token}", ValueOrBraces(arguments.accessToken)},
        {"${user_properties}", ValueOrBraces(arguments.userProperties)},
        {"${user_type}", ValueOrBraces(arguments.userType)},
    };
    return FillTemplate(arguments.descriptor.minecraftArguments, steps);
}

}  // namespace

std::string BuildCommandLine(const LaunchArguments& arguments, const CLauncherConfig& settings,
                             const HostOs& host) {
    std::string java = arguments.javaPath.empty() ? "" : platform::QuoteArgument(arguments.javaPath);
    if (settings.IsAutoMallocMemory() == "false") {
        java += " " + platform::QuoteArgument("-Xms" + settings.JVMMemoryMin() + "M") + " " +
                platform::QuoteArgument("-Xmx" + settings.JVMMemoryMax() + "M");
    }
    // The user's own launch parameters are JVM options, written as the user typed them.
    if (!settings.LaunchParameters().empty()) {
        java += " " + settings.LaunchParameters();
    }
    const VersionDescriptor& descriptor = arguments.descriptor;
    return java + " -Djava.library.path=" + NativeFolderList(descriptor, arguments.gameFolder, host) +
           " -cp " + ClassPathList(descriptor, arguments.gameFolder, host) + " " +
           platform::QuoteArgument(descriptor.mainClass) + " " + GameArguments(arguments, host);
}
