#pragma once

#include <json/value.h>

#include <optional>
#include <string>

struct CatalogueEntry;

// What the tool has installed in an instance, kept in the form the launcher reads as its
// installed-mods file: {"installmodlist": [{"mod", "branch", "installs", "extrainfo"}]}.
class InstalledRecord {
public:
    // The record in the file; an empty record when the file does not exist. Nothing, and
    // why in error, when it exists but cannot be read: it is never replaced then, or the
    // files it names would be forgotten.
    static std::optional<InstalledRecord> Load(const std::string& path, std::string& error);

    bool Contains(const std::string& id) const;
    // The installed mod's object, or a null value.
    const Json::Value& Find(const std::string& id) const;
    // Records the mod with its files: each one's download URL, place relative to the
    // instance folder and MD5.
    void Add(const CatalogueEntry& mod, const std::string& mcVersion, const Json::Value& installs);
    void Remove(const std::string& id);

    // Replaces the file as one step; false when it cannot be written.
    bool Save(const std::string& path) const;

private:
    InstalledRecord();

    Json::Value root_;
};
