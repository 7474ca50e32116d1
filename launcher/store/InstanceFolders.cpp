#include "launcher/store/InstanceFolders.h"

#include <algorithm>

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
    CInstanceList instances(true, programFolder);
    if (instances.Contains(name) || !IsSafeInstanceName(name)) {
        return false;
    }
    MakeDirectories(InstanceFolder(GamePath(programFolder), name) + "/");
    instances.Add({name, version});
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
    if (!ReNameFolder(InstanceFolder(gamePath, oldName), InstanceFolder(gamePath, newName))) {
        return false;
    }
    instances.Rename(oldName, newName);
    return true;
}

bool DeleteInstance(const std::string& name, const std::string& programFolder) {
    CInstanceList instances(false, programFolder);
    if (!instances.Remove(name)) {
        return false;
    }
    if (IsSafeInstanceName(name)) {
        DeleteFolder(InstanceFolder(GamePath(programFolder), name));
    }
    return true;
}
