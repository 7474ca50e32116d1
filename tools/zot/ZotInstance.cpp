/*
 * Finds an instance's folder from its name and the game folder in the launcher's settings,
 * refusing an unsuitable name before any settings are loaded.
 */
#include "tools/zot/ZotInstance.h"

#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"

std::optional<ZotInstance> ZotInstance::Find(const std::string& programFolder,
                                             const std::string& name, std::string& error) {
    if (!IsSafeInstanceName(name)) {
        error = "实例名不可用: " + name;
        return std::nullopt;
    }
    CLauncherConfig config(programFolder);
    config.Load();
    return ZotInstance(InstanceFolder(config.GamePath(), name));
}
