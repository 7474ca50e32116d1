#include "updater/InstallSwitch.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "common/DiagnosticLog.h"
#include "common/FileUtil.h"
#include "launcher/meta/DescriptorNames.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalHeader = "vorlane-switch 1";

struct JournalEntry {
    bool existed = false;  // an old file stood at the name before the switch
    std::string relative;
};

std::string JournalText(const std::vector<JournalEntry>& entries) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const JournalEntry& entry : entries) {
        text += (entry.existed ? "1 " : "0 ") + entry.relative + "\n";
    }
    return text;
}

std::optional<std::vector<JournalEntry>> ReadJournal(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kJournalHeader) {
        return std::nullopt;
    }
    std::vector<JournalEntry> entries;
    while (std::getline(lines, line)) {
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') {
            return std::nullopt;
        }
        // A switch only ever lists names below the folder; a journal naming anything else
        // is not one it wrote, and undoing it would move or delete files elsewhere.
        const std::string relative = line.substr(2);
        if (!IsSafeRelativePath(relative)) {
            return std::nullopt;
        }
        entries.push_back({line[0] == '1', relative});
    }
    return entries;
}

bool IsSwitchName(const std::string& relative) {
    return relative == kSwitchJournal || relative.rfind(kStageFolder, 0) == 0 ||
           relative.rfind(kBackupFolder, 0) == 0;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool Move(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot move %s to %s: %s",
                                        from.c_str(), to.c_str(), error.message().c_str());
    }
    return !error;
}

// Removes the folders a new file's move created, as far up as they are empty.
void RemoveEmptyParents(const std::string& folder, std::string relative) {
    std::error_code error;
    for (std::size_t slash = relative.rfind('/'); slash != std::string::npos;
         slash = relative.rfind('/')) {
        relative.resize(slash);
        if (!fs::is_empty(folder + relative, error) || !fs::remove(folder + relative, error)) {
            return;
        }
    }
}

// Undoes the moves of the journal's switch, last first. Each step looks at the disk, not at
// how far the switch claimed to have come, so it is right after a kill between any two
// steps, and running it twice does no harm.
bool RollBack(const std::string& folder, const std::vector<JournalEntry>& entries) {
    bool restored = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string target = folder + entry->relative;
        const std::string backup = folder + kBackupFolder + entry->relative;
        const std::string staged = folder + kStageFolder + entry->relative;
        if (entry->existed && Exists(backup)) {
            restored = Move(backup, target) && restored;
        } else if (!entry->existed && !Exists(staged) && Exists(target)) {
            restored = platform::RemoveAll(target) && restored;
            RemoveEmptyParents(folder, entry->relative);
        }
    }
    return restored;
}

// True when every move of the journal's switch has happened and none has been undone: each
// new file is in place, out of the staging folder, and each old one is in the backup. An
// undo, even one cut short, breaks this for the files it reached.
bool FullySwitched(const std::string& folder, const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& entry : entries) {
        if (Exists(folder + kStageFolder + entry.relative) || !Exists(folder + entry.relative) ||
            (entry.existed && !Exists(folder + kBackupFolder + entry.relative))) {
            return false;
        }
    }
    return true;
}

// Flushes the folders the switch's renames changed (where each name now stands and where
// its other copy went), so that once the journal is gone a power cut cannot bring back a
// mix of old and new names.
void SyncSwitchedFolders(const std::string& folder, const std::vector<JournalEntry>& entries) {
    std::set<std::string> folders;
    for (const JournalEntry& entry : entries) {
        for (const std::string& root : {std::string(), std::string(kBackupFolder),
                                        std::string(kStageFolder)}) {
            folders.insert(fs::path(folder + root + entry.relative).parent_path().string());
        }
    }
    for (const std::string& changed : folders) {
        platform::SyncFolder(changed);
    }
}

void RemoveLeftovers(const std::string& folder) {
    platform::RemoveAll(folder + kStageFolder);
    platform::RemoveAll(folder + kBackupFolder);
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

bool SwitchToStaged(const std::string& folder, const std::vector<std::string>& files,
                    const std::function<bool(int)>& beforeStep) {
    const platform::FileLock lock(folder);
    const std::string journal = folder + kSwitchJournal;
    // The backups of a switch not yet recovered are the only copy of the old files.
    if (Exists(journal)) {
        return false;
    }
    int step = 0;
    const auto nextStep = [&] { return !beforeStep || beforeStep(step++); };
    std::vector<JournalEntry> entries;
    for (const std::string& relative : files) {
        // The journal keeps one name a line, and the switch's own names are not the
        // package's to overwrite. Only names below the folder: a recovery would refuse
        // the journal otherwise.
        if (relative.empty() || relative.find('\n') != std::string::npos ||
            IsSwitchName(relative) || !IsSafeRelativePath(relative)) {
            RemoveLeftovers(folder);
            return false;
        }
        entries.push_back({Exists(folder + relative), relative});
    }
    platform::RemoveAll(folder + kBackupFolder);
    if (!nextStep() || !platform::WriteFileAtomic(journal, JournalText(entries), 0644)) {
        RemoveLeftovers(folder);
        return false;
    }
    bool switched = true;
    for (const JournalEntry& entry : entries) {
        const std::string target = folder + entry.relative;
        const std::string backup = folder + kBackupFolder + entry.relative;
        // A folder standing where the package has a file may hold the user's things: it
        // is not moved away, and the switch fails instead.
        switched = !IsFolder(target) && nextStep() &&
                   (!entry.existed || (MakeDirectories(backup) && Move(target, backup))) &&
                   nextStep() && MakeDirectories(target) &&
                   Move(folder + kStageFolder + entry.relative, target);
        if (!switched) {
            break;
        }
    }
    if (switched) {
        SyncSwitchedFolders(folder, entries);
    }
    if (switched && nextStep() && platform::RemoveAll(journal)) {
        platform::SyncFolder(folder);
        RemoveLeftovers(folder);
        return true;
    }
    if (RollBack(folder, entries)) {
        platform::RemoveAll(journal);
        RemoveLeftovers(folder);
    }
    return false;
}

namespace {

// The recovery, with the switch's lock held by the caller.
bool RecoverLocked(const std::string& folder) {
    const std::string journal = folder + kSwitchJournal;
    if (Exists(journal)) {
        const std::optional<std::string> text = platform::ReadFile(journal);
        const auto entries = text ? ReadJournal(*text) : std::nullopt;
        // A kill after the last move but before the journal went keeps the new version,
        // which is whole and already running; anything earlier is undone.
        if (!entries || (!FullySwitched(folder, *entries) && !RollBack(folder, *entries))) {
            DiagnosticLog::Instance().Write(
                DiagnosticLog::kError, "cannot undo the interrupted update in %s", folder.c_str());
            return false;
        }
        SyncSwitchedFolders(folder, *entries);
        platform::RemoveAll(journal);
        platform::SyncFolder(folder);
    }
    RemoveLeftovers(folder);
    return true;
}

}  // namespace

bool RecoverInterruptedSwitch(const std::string& folder) {
    const platform::FileLock lock(folder);
    return RecoverLocked(folder);
}

bool RecoverJournaledSwitch(const std::string& folder) {
    const platform::FileLock lock(folder);
    if (platform::PathExists(folder + kSwitchJournal)) {
        return RecoverLocked(folder);
    }
    // Without a journal the backup is of no use: a switch writes its journal before its
    // first move and holds the lock throughout, and one killed after removing its journal
    // had finished. The staging folder stays, since the updater may be filling it now.
    platform::RemoveAll(folder + kBackupFolder);
    return true;
}
