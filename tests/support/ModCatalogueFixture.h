#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

// A mod of the fixture catalogue with the content of its files.
struct FixtureMod {
    struct File {
        std::string name;  // below the instance's mods folder
        std::string content;
    };
    std::string id;
    std::string modChn;
    std::vector<std::string> authors;
    std::string icon;  // empty: none
    std::uint32_t iconColour = 0;  // 0xRRGGBB of the square the icon shows
    std::vector<File> files;
};

// The mod catalogue of the download site, written into a mirror folder below "allmod/"
// as CATALOGUE.md describes it: the index of game version kGameVersion, the icons (real
// PNG images) and the mod files (real jars), served as "files/<name without folders>".
class ModCatalogueFixture {
public:
    static constexpr const char* kGameVersion = "1.7.10";

    ModCatalogueFixture(std::string mirrorFolder, std::vector<FixtureMod> mods = StandardMods());

    // Three Forge mods: NotEnoughItems with two jars, Waila, and IronChests, whose jar goes
    // to a subfolder of mods.
    static std::vector<FixtureMod> StandardMods();
    // count mods "Mod0001" onwards, each with an icon and one jar.
    static std::vector<FixtureMod> GeneratedMods(int count);

    static std::string CatalogueUrl(const std::string& host) { return "http://" + host + "/allmod/"; }
    // The path below the mirror of a mod file, as requested ("/allmod/files/x.jar").
    static std::string FilePath(const std::string& name);

    const std::vector<FixtureMod>& Mods() const { return mods_; }
    // The index as written; change it and call WriteIndex to serve another.
    Json::Value& Index() { return index_; }
    void WriteIndex() const;

private:
    std::string mirror_;
    std::vector<FixtureMod> mods_;
    Json::Value index_;
};

// A PNG image of a square of one colour.
std::string SolidPng(int size, std::uint32_t colour);
