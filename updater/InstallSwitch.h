#pragma once

#include <functional>
#include <string>
#include <vector>

// Replaces a program folder's files by a new set all at once or not at all. The new files
// are unpacked first into a staging folder inside the program folder (the same file system,
// so every move below is one rename(2)). A journal listing the files is written before the
// first move; each old file is moved into a backup folder and the new one moved in; the
// journal is removed once the last file is in, which is the moment the new version counts
// as installed. A failure before that moment is rolled back by the switch itself; after a
// kill, RecoverInterruptedSwitch on the next start finishes a switch whose every move was
// done and rolls back any other, so the folder holds the old version or the new one, never
// a mix. A switch and a recovery hold a lock on the folder, so the launcher's recovery at
// its start never runs beside the updater's switch. Files of the folder that the package
// does not name (settings,
// the game folder) are never touched. Used by the updater's worker only.

inline constexpr const char* kStageFolder = ".update-stage/";
inline constexpr const char* kBackupFolder = ".update-backup/";
inline constexpr const char* kSwitchJournal = ".update-journal";

// Moves the files named (relative, "/"-separated) from folder + kStageFolder into folder,
// in the given order. beforeStep, when given, is called with the number of each step that
// changes the disk (0: the journal, then one per move, last: the journal's removal); false
// from it fails that step, as a full disk or an I/O error would. True when the new files
// are in; false when the switch failed and the old files are back in place, and at once,
// touching nothing, while the journal of an earlier switch is still there.
bool SwitchToStaged(const std::string& folder, const std::vector<std::string>& files,
                    const std::function<bool(int)>& beforeStep = {});

// Puts back the old files of a switch that a kill or a power cut interrupted (or keeps the
// new ones when every move had been done), and removes what a finished or an abandoned
// switch left behind (the staging and backup folders).
// True when the folder holds one whole version afterwards; false when an old file could not
// be put back (the journal stays, so the next start tries again).
bool RecoverInterruptedSwitch(const std::string& folder);

// The same for a program that is not the updater (the launcher, at its start): only when a
// switch's journal is there, since without one the updater may be staging a new version
// at this moment; without one it removes only the backup of a finished switch (the old
// version, left when a kill came right after the journal's removal). True when there was
// nothing to recover or the folder holds one whole version afterwards.
bool RecoverJournaledSwitch(const std::string& folder);
