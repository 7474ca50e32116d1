#pragma once

#include <string>
#include <vector>

#include "common/ProgramFolder.h"

// One registry entry: the instance's name (also its folder's name) and its game version.
struct InstanceInfo {
    std::string Name;
    std::string Version;
};

// The instance registry in sections "VlInstance" and "VlInstance1".."VlInstanceN" of the
// settings file. Lives for one operation on the UI thread; names compare exactly and
// every lookup acts on the first equal name.
class CInstanceList {
public:
    explicit CInstanceList(bool saveOnClose, const std::string& programFolder = GetProgramFolder());
    ~CInstanceList();
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

    // Reads the file once. Entries stop at the last "VlInstance<n>" section present, even
    // when "InstanceNum" claims more; a missing section below it gives an empty entry.
    void Load();
    // False when a write to the settings file failed (a read-only file, a full disk).
    bool Save() const;

    bool Contains(const std::string& name) const;
    int IndexOf(const std::string& name) const;
    std::string GetVersion(const std::string& name) const;
    void Add(InstanceInfo info);

    // Removes the first entry with the name, saves and deletes the section that fell off
    // the end of the numbering. True only when an entry was removed and the file saved,
    // so a caller never deletes the folder of an instance the file still lists.
    bool Remove(const std::string& name);

    // Renames the first entry with the old name; saves whether or not one matched. True
    // only when an entry matched and the file saved.
    bool Rename(const std::string& oldName, const std::string& newName);

    const std::vector<InstanceInfo>& Entries() const { return entries_; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
    std::vector<InstanceInfo> entries_;
    bool saveOnClose_;
};
