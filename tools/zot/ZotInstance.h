#pragma once

#include <optional>
#include <string>
#include <utility>

// The folders of one game instance that the mod tool works in. The instance folder is
// found as the launcher finds it: "Instance/<name>" beside the game folder named in the
// settings file of the program folder, so both agree wherever the game folder lies.
class ZotInstance {
public:
    // Nothing, and why in error, for a name whose folder would not lie inside "Instance".
    static std::optional<ZotInstance> Find(const std::string& programFolder,
                                           const std::string& name, std::string& error);

    const std::string& Folder() const { return folder_; }
    std::string ModsFolder() const { return folder_ + "/mods"; }
    std::string ToolFolder() const { return folder_ + "/.zot"; }
    std::string InfoFolder() const { return ToolFolder() + "/.info"; }
    std::string IconFolder() const { return ToolFolder() + "/.cache"; }
    std::string DownloadFolder() const { return ToolFolder() + "/.download"; }
    std::string SourceFile() const { return ToolFolder() + "/source.json"; }
    std::string CatalogueFile() const { return ToolFolder() + "/catalogue.json"; }
    std::string InstalledFile() const { return ToolFolder() + "/installed.json"; }
    // Held by every command for its whole run, so two runs on one instance take turns.
    std::string LockFile() const { return ToolFolder() + "/records.lock"; }
    std::string MatchListInfo() const { return InfoFolder() + "/Matchmod.info"; }
    std::string InstalledInfo() const { return InfoFolder() + "/InstalledMod.info"; }

private:
    explicit ZotInstance(std::string folder) : folder_(std::move(folder)) {}

    std::string folder_;
};
