#pragma once

#include <string>
#include <vector>

// The records of the two files the mod tool leaves in an instance's ".zot/.info" folder,
// and their parsers. Texts and lists missing from a file, or of another JSON type, read as
// empty.

// One mod of the catalogue file "Matchmod.info".
struct CatalogueMod {
    struct Branch {
        std::string branch;
        std::string mcVersion;
    };

    std::string id;
    std::string installed;  // installed when it contains "true"
    std::vector<Branch> branches;
    std::vector<std::string> authors;
    std::string modType;
    std::string modChn;
    std::string icon;  // file name in the instance's ".zot/.cache"

    bool IsInstalled() const { return installed.find("true") != std::string::npos; }
};

// One mod of the installed-mods file "InstalledMod.info".
struct InstalledMod {
    struct Install {
        std::string from;
        std::string to;
        std::string md5;
    };

    std::string id;
    std::string modBranch;
    std::string modVersion;
    std::string modVariant;
    std::string branch;
    std::string mcVersion;
    std::vector<Install> installs;
    std::vector<std::string> authors;
    std::string modType;
    std::string modChn;
    std::string icon;
};

// Fill the list from the file's text: true and one record per element of "allmodlist"
// (or "installmodlist"), in order, none when that member is missing. False, with the list
// left as it was, for an empty text and for one that is not JSON (a file cut short, say):
// a refresh then shows that the data is missing instead of rows from an earlier file.
bool ParseCatalogue(const std::string& text, std::vector<CatalogueMod>& modCatalogue);
bool ParseInstalledMods(const std::string& text, std::vector<InstalledMod>& installedMods);
