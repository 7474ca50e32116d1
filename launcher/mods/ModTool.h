#pragma once

#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/mods/ModCatalogue.h"

// The launcher's side of the mod tool "zot", which lies in the program folder and keeps
// its files in the ".zot" folder of each instance. Every command runs the tool in the
// program folder, waits for it and blocks the calling thread meanwhile (the page runs
// install and matchlist on its worker threads). A command succeeds when the tool ran,
// ended with 0 and printed no "badluck".

// Runs the application with the command line (which starts with a blank and does not
// repeat the program) in the working folder, without a shell, and collects everything it
// writes to its standard output and error until it ends. False when it cannot be started;
// exitCode (when given) receives its exit code.
bool RunAndCapture(const std::string& applicationPath, const std::string& commandLine,
                   const std::string& workingFolder, std::string& output,
                   int* exitCode = nullptr);

// Longest command line, in bytes, that the commands pass to the tool; a longer one is
// refused without running it.
inline constexpr std::size_t kModToolCommandLimit = 259;

// The game version of a Forge version name ("1.7.10-Forge10.13.4.1558-1.7.10" gives
// "1.7.10"); empty for a name without "-Forge".
std::string ModGameVersion(const std::string& versionName);

// The game version of an instance's version when it runs a mod loader (Fabric, Quilt,
// Forge, NeoForge): the game version its version file inherits from in the game folder
// the settings name, else what the name tells (ModGameVersion); empty for a plain game
// version, which takes no mods.
std::string ModdedGameVersion(const std::string& versionName,
                              const std::string& programFolder = GetProgramFolder());

// The files the tool leaves in the instance, found as the tool finds them: below the
// instance folder beside the game folder that the settings name.
std::string ModCatalogueFile(const std::string& instanceName,
                             const std::string& programFolder = GetProgramFolder());
std::string InstalledModsFile(const std::string& instanceName,
                              const std::string& programFolder = GetProgramFolder());
// The cached icon of a mod; empty when the icon text is empty or would name a file
// outside the cache.
std::string ModIconFile(const std::string& instanceName, const std::string& icon,
                        const std::string& programFolder = GetProgramFolder());

bool ModToolInit(const std::string& instanceName, const std::string& versionName,
                 const std::string& catalogueUrl,
                 const std::string& programFolder = GetProgramFolder());
bool ModToolInstall(const std::string& instanceName, const std::string& modId,
                    const std::string& programFolder = GetProgramFolder());
bool ModToolUninstall(const std::string& instanceName, const std::string& modId,
                      const std::string& programFolder = GetProgramFolder());
// Runs "matchlist" and reads the catalogue file it wrote into modCatalogue.
bool ModToolMatchList(const std::string& instanceName, const std::string& versionName,
                      std::vector<CatalogueMod>& modCatalogue,
                      const std::string& programFolder = GetProgramFolder());
// Runs "list" and reads the installed-mods file it wrote into installedMods.
bool ModToolListInstalled(const std::string& instanceName, std::vector<InstalledMod>& installedMods,
                          const std::string& programFolder = GetProgramFolder());
// Runs "list" only, so the installed-mods file is current.
bool ModToolList(const std::string& instanceName,
                 const std::string& programFolder = GetProgramFolder());
