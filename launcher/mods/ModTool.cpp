/*
 * Runs the mod tool as a child process and turns its exit code and output into one success flag.
 * Each command checks its arguments, builds a quoted command line and starts the tool; the two
 * that return records then parse the file the tool left in the instance. The checks are chained
 * with &&, so a refused argument means no process starts and a failed run means no file is read.
 */
#include "launcher/mods/ModTool.h"

#include <cstring>

#include "common/FileUtil.h"
#include "launcher/loader/LoaderKind.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/CommandLine.h"
#include "platform/DebugOutput.h"
#include "platform/Process.h"

namespace {

constexpr const char* kToolName = "zot";

// The tool's folder in the instance, ending with "/".
std::string ToolFolder(const std::string& instanceName, const std::string& programFolder) {
    // The settings are loaded anew on each call, so the path follows the game folder they name at
    // that moment.
    CLauncherConfig config(programFolder);
    config.Load();
    return InstanceFolder(config.GamePath(), instanceName) + "/.zot/";
}

// " verb" and each argument quoted; empty when an argument cannot stand in quotes (it
// holds a quote, or ends with a backslash, which would escape the closing quote and join
// it to the next argument) or the line would be too long.
std::string CommandLine(const std::string& verb, const std::vector<std::string>& args) {
    // The leading blank separates the verb from the quoted program that RunAndCapture puts
    // directly before it. It also makes an accepted line never empty, so an empty result can only
    // mean a refusal.
    std::string line = " " + verb;
    for (const std::string& arg : args) {
        if (arg.find('"') != std::string::npos || (!arg.empty() && arg.back() == '\\')) {
            return {};
        }
        // An empty argument still goes in as "", which keeps the ones after it in their positions.
        line += " \"" + arg + "\"";
    }
    // The limit counts the blank, verb and quotes but not the program path: "install" with a
    // 4-byte instance and a 3-byte id makes 8 + 7 + 6 = 21 bytes.
    return line.size() <= kModToolCommandLimit ? line : std::string();
}

bool RunTool(const std::string& verb, const std::vector<std::string>& args,
             const std::string& programFolder) {
    const std::string line = CommandLine(verb, args);
    if (line.empty()) {
        return false;
    }
    std::string output;
    int exitCode = -1;
    // The tool's name is appended as it is, so programFolder must end with a separator. The exit
    // code is looked at only after a successful start.
    return RunAndCapture(programFolder + kToolName, line, programFolder, output, &exitCode) &&
           exitCode == 0 && output.find("badluck") == std::string::npos;
}

// A file that cannot be read or is empty is a failure, whatever the tool printed.
template <typename Record, typename Parser>
bool ReadInfoFile(const std::string& path, std::vector<Record>& records, Parser parse) {
    const std::optional<std::string> text = ReadWholeFile(path);
    // A missing file stops here and an empty one in the parser; either way records keeps its old
    // content.
    return text && parse(*text, records);
}

}  // namespace

bool RunAndCapture(const std::string& applicationPath, const std::string& commandLine,
                   const std::string& workingFolder, std::string& output, int* exitCode) {
    const std::unique_ptr<platform::Process> process =
        platform::Process::Start(platform::QuoteArgument(applicationPath) + commandLine,
                                 workingFolder);
    if (!process) {
        return false;
    }
    std::string chunk;
    // The output is drained before the wait: a child can block on output nobody reads and would
    // then never end.
    while (process->ReadOutput(chunk)) {
        // Text is added to what output already holds, and of each chunk only the part before its
        // first NUL.
        output.append(chunk.c_str(), std::strlen(chunk.c_str()));
        platform::DebugOutput(chunk);
    }
    const int code = process->Wait();
    // When the start fails this is not reached, and the caller's exitCode keeps its value.
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    return true;
}

std::string ModGameVersion(const std::string& versionName) {
    // The search is case-sensitive and takes the first match; a name that begins with "-Forge"
    // gives an empty version too.
    const std::size_t forge = versionName.find("-Forge");
    return forge == std::string::npos ? std::string() : versionName.substr(0, forge);
}

std::string ModdedGameVersion(const std::string& versionName, const std::string& programFolder) {
    CLauncherConfig config(programFolder);
    config.Load();
    const std::string inherited = LoaderGameVersion(config.GamePath(), versionName);
    return inherited.empty() ? ModGameVersion(versionName) : inherited;
}

std::string ModCatalogueFile(const std::string& instanceName, const std::string& programFolder) {
    return ToolFolder(instanceName, programFolder) + ".info/Matchmod.info";
}

std::string InstalledModsFile(const std::string& instanceName, const std::string& programFolder) {
    return ToolFolder(instanceName, programFolder) + ".info/InstalledMod.info";
}

std::string ModIconFile(const std::string& instanceName, const std::string& icon,
                        const std::string& programFolder) {
    // Only a bare file name passes: "a.png" gives a path in the cache, while "../a.png" gives an
    // empty text.
    if (icon.empty() || icon == "." || icon == ".." ||
        icon.find_first_of("/\\:") != std::string::npos) {
        return {};
    }
    return ToolFolder(instanceName, programFolder) + ".cache/" + icon;
}

bool ModToolInit(const std::string& instanceName, const std::string& versionName,
                 const std::string& catalogueUrl, const std::string& programFolder) {
    const std::string mcVersion = ModdedGameVersion(versionName, programFolder);
    // A plain game version has an empty mcVersion and is refused here; an empty catalogueUrl is
    // passed on to the tool.
    return !instanceName.empty() && !mcVersion.empty() &&
           RunTool("init", {instanceName, catalogueUrl, mcVersion}, programFolder);
}

bool ModToolInstall(const std::string& instanceName, const std::string& modId,
                    const std::string& programFolder) {
    return !instanceName.empty() && !modId.empty() &&
           RunTool("install", {instanceName, modId}, programFolder);
}

bool ModToolUninstall(const std::string& instanceName, const std::string& modId,
                      const std::string& programFolder) {
    return !instanceName.empty() && !modId.empty() &&
           RunTool("uninstall", {instanceName, modId}, programFolder);
}

bool ModToolMatchList(const std::string& instanceName, const std::string& versionName,
                      std::vector<CatalogueMod>& modCatalogue, const std::string& programFolder) {
    const std::string mcVersion = ModdedGameVersion(versionName, programFolder);
    // The file is read only after a successful run; otherwise rows left by an earlier run would
    // pass for the current answer.
    return !instanceName.empty() && !mcVersion.empty() &&
           RunTool("matchlist", {instanceName, mcVersion}, programFolder) &&
           ReadInfoFile(ModCatalogueFile(instanceName, programFolder), modCatalogue,
                        ParseCatalogue);
}

bool ModToolListInstalled(const std::string& instanceName,
                          std::vector<InstalledMod>& installedMods,
                          const std::string& programFolder) {
    // The list command comes first because it brings the file up to date before it is parsed.
    return ModToolList(instanceName, programFolder) &&
           ReadInfoFile(InstalledModsFile(instanceName, programFolder), installedMods,
                        ParseInstalledMods);
}

bool ModToolList(const std::string& instanceName, const std::string& programFolder) {
    return !instanceName.empty() && RunTool("list", {instanceName}, programFolder);
}
