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
    void Save() const;

    bool Contains(const std::string& name) const;
    int IndexOf(const std::string& name) const;
    std::string GetVersion(const std::string& name) const;
    void Add(InstanceInfo info);

    // Removes the first entry with the name, saves and deletes the section that fell off
    // the end of the numbering.
    bool Remove(const std::string& name);

    // Renames the first entry with the old name; saves whether or not one matched.
    bool Rename(const std::string& oldName, const std::string& newName);

    const std::vector<InstanceInfo>& Entries() const { return entries_; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
    std::vector<InstanceInfo> entries_;
    bool saveOnClose_;
};
