#include "launcher/store/InstanceFolders.h"

#include <algorithm>
#include <vector>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Text.h"

namespace {

std::string GamePath(const std::string& programFolder) {
    CLauncherConfig config(programFolder);
    config.Load();
    return config.GamePath();
}

bool SameFolder(const std::string& a, const std::string& b) {
    return platform::NormalizePath(a + "/") == platform::NormalizePath(b + "/");
}

// Removes everything in the folder except the given folders below it (and the folders
// leading to them); the folder itself goes only when nothing in it was kept.
bool DeleteFolderKeeping(const std::string& folder, const std::vector<std::string>& kept) {
    bool ok = true;
    bool keptSome = false;
    for (const std::string& child : platform::ListFolder(folder)) {
        const std::string path = folder + "/" + child;
        const bool isKept = std::any_of(kept.begin(), kept.end(), [&](const std::string& keep) {
            return SameFolder(keep, path);
        });
        const bool holdsKept = std::any_of(kept.begin(), kept.end(), [&](const std::string& keep) {
            return platform::IsPathInside(keep, path);
        });
        if (isKept || holdsKept) {
            keptSome = true;
            if (holdsKept) {
                ok = DeleteFolderKeeping(path, kept) && ok;
            }
        } else {
            ok = platform::RemoveAll(path) && ok;
        }
    }
    return keptSome ? ok : platform::RemoveAll(folder) && ok;
}

// Deletes the instance's folder but never what other registered instances own: names
// with "/" nest, so another instance's folder may lie inside this one, and names such
// as "a/./b" and "a/b" share one folder.
void DeleteInstanceFolder(const std::string& folder, const std::string& gamePath,
                          const CInstanceList& remaining) {
    std::vector<std::string> nested;
    for (const InstanceInfo& entry : remaining.Entries()) {
        if (!IsSafeInstanceName(entry.Name)) {
            continue;
        }
        const std::string other = InstanceFolder(gamePath, entry.Name);
        if (SameFolder(other, folder)) {
            return;
        }
        if (platform::IsPathInside(other, folder)) {
            nested.push_back(other);
        }
    }
    if (nested.empty()) {
        DeleteFolder(folder);
        return;
    }
    const bool ok = DeleteFolderKeeping(folder, nested);
    DiagnosticLog::Instance().Write(DiagnosticLog::kFolderOperation, "DeleteFolder Return code = %d",
                                    ok ? 0 : 1);
}

}  // namespace

bool DeleteFolder(const std::string& path) {
    const bool ok = platform::RemoveAll(path);
    DiagnosticLog::Instance().Write(DiagnosticLog::kFolderOperation, "DeleteFolder Return code = %d",
                                    ok ? 0 : 1);
    return ok;
}

bool ReNameFolder(const std::string& from, const std::string& to) {
    const bool ok = platform::RenamePath(from, to);
    DiagnosticLog::Instance().Write(DiagnosticLog::kFolderOperation, "ReNameFolder Return code = %d",
                                    ok ? 0 : 1);
    return ok;
}

std::string InstanceFolder(const std::string& gamePath, const std::string& name) {
    return platform::NormalizePath(gamePath + "/../Instance/" + name);
}

bool IsSafeInstanceName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        (name.size() >= 2 && name[1] == ':')) {
        return false;
    }
    // The registry must read back exactly the name the folder got, or a later delete or
    // rename acts on another folder: the settings file trims blanks around a value,
    // drops one pair of outer quotes, turns line breaks into blanks and cuts long values.
    // Control characters are refused as Windows refuses them in file names; a NUL would
    // even cut the path short, so the folder deleted would be "Instance" itself.
    const bool quoted =
        name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front();
    const bool control = std::any_of(name.begin(), name.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.front() == ' ' || name.back() == ' ' || quoted || control ||
        platform::Utf16Length(name) > platform::kProfileValueLimit) {
        return false;
    }
    bool namesAFolder = false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string step = name.substr(start, end - start);
        if (step == "..") {
            return false;
        }
        namesAFolder = namesAFolder || (!step.empty() && step != ".");
        start = end + 1;
    }
    return namesAFolder;
}

bool AddInstance(const std::string& name, const std::string& version,
                 const std::string& programFolder) {
    CInstanceList instances(false, programFolder);
    if (instances.Contains(name) || !IsSafeInstanceName(name)) {
        instances.Save();
        return false;
    }
    instances.Add({name, version});
    // The entry is stored before the folder is made, so a settings file that cannot be
    // written leaves no folder behind that no instance owns.
    if (!instances.Save()) {
        return false;
    }
    MakeDirectories(InstanceFolder(GamePath(programFolder), name) + "/");
    return true;
}

bool RenameInstance(const std::string& oldName, const std::string& newName,
                    const std::string& programFolder) {
    CInstanceList instances(false, programFolder);
    if (instances.Contains(newName) || !IsSafeInstanceName(newName) ||
        !IsSafeInstanceName(oldName)) {
        return false;
    }
    const std::string gamePath = GamePath(programFolder);
    const std::string oldFolder = InstanceFolder(gamePath, oldName);
    const std::string newFolder = InstanceFolder(gamePath, newName);
    // Moving a folder that holds (or is) another instance's folder would take that
    // instance's files away from its name.
    for (const InstanceInfo& entry : instances.Entries()) {
        if (entry.Name == oldName || !IsSafeInstanceName(entry.Name)) {
            continue;
        }
        const std::string other = InstanceFolder(gamePath, entry.Name);
        if (SameFolder(other, oldFolder) || platform::IsPathInside(other, oldFolder)) {
            return false;
        }
    }
    if (!ReNameFolder(oldFolder, newFolder)) {
        return false;
    }
    // Folder and entry must keep naming each other: when the entry cannot be renamed
    // (the settings file cannot be written, or no entry has the old name), the folder
    // goes back to its old name.
    if (!instances.Rename(oldName, newName)) {
        ReNameFolder(newFolder, oldFolder);
        return false;
    }
    return true;
}

bool DeleteInstance(const std::string& name, const std::string& programFolder) {
    CInstanceList instances(false, programFolder);
    if (!instances.Remove(name)) {
        return false;
    }
    if (IsSafeInstanceName(name)) {
        const std::string gamePath = GamePath(programFolder);
        DeleteInstanceFolder(InstanceFolder(gamePath, name), gamePath, instances);
    }
    return true;
}
