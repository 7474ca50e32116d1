/*
 * Writes a complete mod catalogue into a mirror folder: icons, jars and the index that describes
 * them. The static functions make the mods in memory, with jar bytes produced by zipping into a
 * scratch folder; the constructor then stores each mod's files and builds its index entry from
 * them, and WriteIndex comes last. PNG images are encoded by hand, chunk by chunk, with zlib doing
 * the compression and the checksums.
 */
#include "tests/support/ModCatalogueFixture.h"

#include <json/writer.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/FileHash.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// hashed at once. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept;
// "1.7.10/a.jar" gives "a.jar".
std::string BaseName(const std::string& name) { return name.substr(name.rfind('/') + 1); }

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += char((value >> shift) & 0xff);
    }
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutBigEndian(png, std::uint32_t(data.size()));
    // The length written above counts the data alone, while the checksum covers type and data; an
    // empty IEND chunk thus has length 0 but still a checksum over its four letters.
    const std::string typed = type + data;
    png += typed;
    PutBigEndian(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                          uInt(typed.size()))));
}

// A jar as Forge finds mods in it: an archive with mcmod.info.
std::string JarContent(const std::string& id, const std::string& name) {
    const TempFolder scratch;
    const std::string path = scratch.Path() + "mod.jar";
    // The file name goes into the class entry so that two jars of one mod differ in content and
    // therefore in SHA-1.
    WriteZip(path, {{"mcmod.info", "[{\"modid\": \"" + id + "\"}]"},
                    {id + "/Main.class", "class of " + name}});
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Each row is one filter byte and three bytes per pixel: size 39 gives rows of 118 bytes, 4602 in
// all before compression.
std::string SolidPng(int size, std::uint32_t colour) {
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows += '\0';  // no filter
        for (int x = 0; x < size; ++x) {
            rows += char((colour >> 16) & 0xff);
            rows += char((colour >> 8) & 0xff);
            rows += char(colour & 0xff);
        }
    }
    // compressBound gives the worst case; compress2 then overwrites packedLength with the real
    // length, which the resize below needs.
    uLongf packedLength = compressBound(uLong(rows.size()));
    std::string packed(packedLength, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
              reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
    packed.resize(packedLength);

    std::string header;
    PutBigEndian(header, std::uint32_t(size));
    PutBigEndian(header, std::uint32_t(size));
    // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

std::vector<FixtureMod> ModCatalogueFixture::StandardMods() {
    std::vector<FixtureMod> mods = {
        {"NotEnoughItems", "物品管理器", {"chicken_bones", "Mr_TJ"}, "NotEnoughItems.png", 0xd04040,
         {{"NotEnoughItems-1.0.5.120-universal.jar", {}},
          {"CodeChickenCore-1.0.7.47-universal.jar", {}}}},
        {"Waila", "方块信息显示", {"ProfMobius"}, "Waila.png", 0x40a040,
         {{"Waila-1.5.10_1.7.10.jar", {}}}},
        {"IronChests", "更多箱子", {"cpw", "progwml6"}, "IronChests.png", 0x4060d0,
         {{"1.7.10/ironchest-1.7.10-6.0.62.742-universal.jar", {}}}},
    };
    for (FixtureMod& mod : mods) {
        for (FixtureMod::File& file : mod.files) {
            file.content = JarContent(mod.id, file.name);
        }
    }
    return mods;
}

std::vector<FixtureMod> ModCatalogueFixture::GeneratedMods(int count) {
    std::vector<FixtureMod> mods;
    // One jar serves all generated mods, so their files differ in name but share content and
    // SHA-1, and a large count stays cheap.
    const std::string jar = JarContent("Generated", "generated.jar");
    for (int i = 1; i <= count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "Mod%04d", i);
        // The unsigned product wraps and keeps its low 24 bits: mod 1 gets colour 0x3779b1.
        // Authors repeat after 97 mods, so mod 97 has "author0" and mod 98 "author1" again.
        mods.push_back({id, "模组" + std::to_string(i), {"author" + std::to_string(i % 97)},
                        std::string(id) + ".png", std::uint32_t(i * 2654435761u) & 0xffffff,
                        {{std::string(id) + ".jar", jar}}});
    }
    return mods;
}

std::string ModCatalogueFixture::FilePath(const std::string& name) {
    return "/allmod/files/" + BaseName(name);
}

ModCatalogueFixture::ModCatalogueFixture(std::string mirrorFolder, std::vector<FixtureMod> mods)
    : mirror_(std::move(mirrorFolder)), mods_(std::move(mods)), index_(Json::objectValue) {
    index_["format"] = 1;
    index_["mcversion"] = kGameVersion;
    // Set explicitly so that a catalogue without mods still has an empty array here rather than no
    // member.
    index_["mods"] = Json::Value(Json::arrayValue);
    for (const FixtureMod& mod : mods_) {
        Json::Value entry(Json::objectValue);
        entry["id"] = mod.id;
        entry["version"] = "1.0";
        entry["variant"] = "universal";
        entry["branches"][0]["branch"] = "1.0";
        entry["branches"][0]["mcversion"] = kGameVersion;
        for (const std::string& author : mod.authors) {
            entry["extrainfo"]["author"].append(author);
        }
        entry["extrainfo"]["modtype"] = "Forge";
        entry["extrainfo"]["modchn"] = mod.modChn;
        entry["extrainfo"]["icon"] = mod.icon;
        if (!mod.icon.empty()) {
            WriteFile(mirror_ + "/allmod/icons/" + mod.icon, SolidPng(39, mod.iconColour));
        }
        entry["files"] = Json::Value(Json::arrayValue);
        for (const FixtureMod::File& file : mod.files) {
            const std::string path = mirror_ + FilePath(file.name);
            // Must come before FileSha1, which reads the file back from disk.
            WriteFile(path, file.content);
            Json::Value item(Json::objectValue);
            // The url is relative to CatalogueUrl and has no folders, while "name" keeps the
            // subfolder below mods. Two files with the same base name would share one url.
            item["url"] = "files/" + BaseName(file.name);
            item["name"] = file.name;
            item["size"] = Json::UInt64(file.content.size());
            item["sha1"] = FileSha1(path);
            entry["files"].append(item);
        }
        index_["mods"].append(entry);
    }
    WriteIndex();
}

void ModCatalogueFixture::WriteIndex() const {
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    WriteFile(mirror_ + "/allmod/" + kGameVersion + "/index.json",
              Json::writeString(builder, index_));
}
