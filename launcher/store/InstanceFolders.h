#pragma once

#include <string>

#include "common/ProgramFolder.h"

// The instance operations of the add, rename and delete commands, and the folder
// operations under them. Instance folders live in "Instance" beside the game folder.

// Removes the folder with everything in it, without asking; true on success.
bool DeleteFolder(const std::string& path);

// Moves a folder to its new name; true on success.
bool ReNameFolder(const std::string& from, const std::string& to);

// The folder of the instance: game folder + "../Instance/" + name, resolved lexically.
std::string InstanceFolder(const std::string& gamePath, const std::string& name);

// False for a name whose folder would not lie inside "Instance" (an absolute name, one
// with a drive prefix or a ".." step, or one that names "Instance" itself), and for a
// name the settings file would read back as another name (blanks at either end, one pair
// of outer quotes, more than 259 characters) or that holds a control character.
bool IsSafeInstanceName(const std::string& name);

// Registers the instance and creates its folder; false (nothing happens) when the name
// is taken or unsafe or the registry cannot be saved. The registry is saved in every case.
bool AddInstance(const std::string& name, const std::string& version,
                 const std::string& programFolder = GetProgramFolder());

// Renames folder and entry; false (nothing happens) when the new name is taken or unsafe,
// the folder holds another instance's folder, the folder cannot be renamed or the
// registry cannot be saved.
bool RenameInstance(const std::string& oldName, const std::string& newName,
                    const std::string& programFolder = GetProgramFolder());

// Removes the entry and then deletes the folder; only a folder inside "Instance" is ever
// deleted, and only once the registry no longer lists it. True when an entry was removed.
bool DeleteInstance(const std::string& name, const std::string& programFolder = GetProgramFolder());
