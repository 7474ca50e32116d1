// The recovery of an interrupted update on any journal: the program folder holds an old
// file, a staged new one and a backup, the journal is the input. Whatever the journal
// names, the recovery touches nothing outside the program folder, and a recovery that
// reports success leaves no journal behind.
#include <cstdint>
#include <filesystem>
#include <map>

#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "updater/InstallSwitch.h"
#include "common/FileUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = ScratchFolder() + "journal/";
    const std::string folder = root + "app/";
    platform::RemoveAll(root);
    // Beside the program folder, and one with a name that starts like it: neither may change.
    const std::map<std::string, std::string> outside{
        {root + "keep", "beside"},
        {root + "app-data/keep", "sibling"},
        {root + "Vorlane", "outside copy"},
    };
    const std::map<std::string, std::string> inside{
        {folder + "Vorlane", "old launcher"},
        {folder + "VlCfg.ini", "[VlCfg]\n"},
        {folder + kStageFolder + "Vorlane", "new launcher"},
        {folder + kStageFolder + "Update", "new updater"},
        {folder + kBackupFolder + "Update", "old updater"},
    };
    for (const auto* files : {&outside, &inside}) {
        for (const auto& [path, content] : *files) {
            MakeDirectories(path);
            platform::WriteFileAtomic(path, content);
        }
    }
    platform::WriteFileAtomic(folder + kSwitchJournal, std::string(AsText(data, size)));

    const bool recovered = RecoverInterruptedSwitch(folder);
    Require(!recovered || !platform::PathExists(folder + kSwitchJournal),
            "a finished recovery removes the journal");

    for (const auto& [path, content] : outside) {
        Require(platform::ReadFile(path) == content, "nothing outside the program folder changes");
    }
    ForEachPathBelow(root, [&](const std::string& path) {
        Require(platform::IsPathInside(path, folder) || path + "/" == folder ||
                    outside.contains(path) || path == root + "app-data",
                "nothing appears outside the program folder");
    });
    return 0;
}
