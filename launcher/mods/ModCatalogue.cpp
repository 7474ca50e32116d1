#include "launcher/mods/ModCatalogue.h"

#include <optional>

#include "launcher/meta/JsonFields.h"

namespace {

// The files are read leniently, as written by a tool that may be older or newer: a member
// of another type than expected reads as missing.
const Json::Value& Member(const Json::Value& object, const char* name) {
    return object.isObject() ? object[name] : Json::Value::nullSingleton();
}

std::string Text(const Json::Value& value) { return value.isString() ? value.asString() : ""; }

std::string Text(const Json::Value& object, const char* name) { return Text(Member(object, name)); }

// An array member, or an empty value when it is missing or no array.
const Json::Value& List(const Json::Value& object, const char* name) {
    const Json::Value& value = Member(object, name);
    return value.isArray() ? value : Json::Value::nullSingleton();
}

std::vector<std::string> Texts(const Json::Value& array) {
    std::vector<std::string> texts;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        texts.push_back(Text(array[i]));
    }
    return texts;
}

// The "extrainfo" object that both files carry.
template <typename Mod>
void ReadExtraInfo(const Json::Value& mod, Mod& record) {
    const Json::Value& extra = Member(mod, "extrainfo");
    record.authors = Texts(List(extra, "author"));
    record.modType = Text(extra, "modtype");
    record.modChn = Text(extra, "modchn");
    record.icon = Text(extra, "icon");
}

CatalogueMod ReadCatalogueMod(const Json::Value& mod) {
    CatalogueMod record;
    record.id = Text(mod, "id");
    record.installed = Text(mod, "installed");
    const Json::Value& branches = List(mod, "branches");
    for (Json::ArrayIndex i = 0; i < branches.size(); ++i) {
        const Json::Value& branch = branches[i];
        record.branches.push_back({Text(branch, "branch"), Text(branch, "mcversion")});
    }
    ReadExtraInfo(mod, record);
    return record;
}

InstalledMod ReadInstalledMod(const Json::Value& mod) {
    InstalledMod record;
    const Json::Value& about = Member(mod, "mod");
    record.id = Text(about, "id");
    record.modBranch = Text(about, "branch");
    record.modVersion = Text(about, "version");
    record.modVariant = Text(about, "variant");
    const Json::Value& branch = Member(mod, "branch");
    record.branch = Text(branch, "branch");
    record.mcVersion = Text(branch, "mcversion");
    const Json::Value& installs = List(Member(mod, "installs"), "installs");
    for (Json::ArrayIndex i = 0; i < installs.size(); ++i) {
        const Json::Value& install = installs[i];
        record.installs.push_back(
            {Text(install, "from"), Text(install, "to"), Text(install, "md5")});
    }
    ReadExtraInfo(mod, record);
    return record;
}

// The records of every element of the member's array; nothing when the text is empty or
// not JSON (a file cut short while it was written, say).
template <typename Record, typename Reader>
std::optional<std::vector<Record>> ReadList(const std::string& text, const char* member,
                                            Reader read) {
    const std::optional<Json::Value> root =
        text.empty() ? std::nullopt : json_fields::Parse(text);
    if (!root) {
        return std::nullopt;
    }
    std::vector<Record> records;
    const Json::Value& list = List(*root, member);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        records.push_back(read(list[i]));
    }
    return records;
}

}  // namespace

bool ParseCatalogue(const std::string& text, std::vector<CatalogueMod>& modCatalogue) {
    auto records = ReadList<CatalogueMod>(text, "allmodlist", ReadCatalogueMod);
    if (!records) {
        return false;
    }
    modCatalogue = std::move(*records);
    return true;
}

bool ParseInstalledMods(const std::string& text, std::vector<InstalledMod>& installedMods) {
    auto records = ReadList<InstalledMod>(text, "installmodlist", ReadInstalledMod);
    if (!records) {
        return false;
    }
    installedMods = std::move(*records);
    return true;
}
