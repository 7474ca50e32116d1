/*
 * Keeps the list of installed mods as one JSON tree: Load fills it from disk, Add and Remove
 * change it in memory, and Save writes the whole of it back, so a change lasts only once Save has
 * succeeded. Mods are told apart by the id in their "mod" object. The root stays an object with an
 * array in its list member, which the loops here rely on.
 */
#include "tools/zot/InstalledRecord.h"

#include "launcher/meta/JsonFields.h"
#include "platform/FileSystem.h"
#include "tools/zot/CatalogueIndex.h"
#include "tools/zot/InfoJson.h"

namespace {

constexpr const char* kListMember = "installmodlist";

// The branch recorded with a mod: the first one for the game version, else the first.
std::pair<std::string, std::string> BranchFor(const CatalogueEntry& mod,
                                              const std::string& mcVersion) {
    // With branches ("a", "1.6.4") and ("b", "1.7.10"), game version 1.7.10 picks "b" and 1.12.2
    // falls back to "a".
    for (const auto& branch : mod.branches) {
        if (branch.second == mcVersion) {
            return branch;
        }
    }
    return mod.branches.empty() ? std::pair<std::string, std::string>{{}, mcVersion}
                                : mod.branches.front();
}

// An element of another shape reads as an empty id, so a damaged entry matches no real id and
// Remove keeps it.
std::string IdOf(const Json::Value& installed) {
    if (!installed.isObject()) {
        return {};
    }
    const Json::Value& mod = installed["mod"];
    return mod.isObject() && mod["id"].isString() ? mod["id"].asString() : std::string();
}

}  // namespace

InstalledRecord::InstalledRecord() : root_(Json::objectValue) {
    root_[kListMember] = Json::Value(Json::arrayValue);
}

std::optional<InstalledRecord> InstalledRecord::Load(const std::string& path, std::string& error) {
    InstalledRecord record;
    if (!platform::PathExists(path)) {
        return record;
    }
    const std::optional<std::string> text = platform::ReadFile(path);
    const std::optional<Json::Value> root = text ? json_fields::Parse(*text) : std::nullopt;
    // A missing list member reads as null, so it is refused like one of the wrong type.
    if (!root || !root->isObject() || !(*root)[kListMember].isArray()) {
        error = "安装记录无法读取: " + path;
        return std::nullopt;
    }
    record.root_ = *root;
    return record;
}

bool InstalledRecord::Contains(const std::string& id) const { return !Find(id).isNull(); }

// The reference points into root_, so it must not be used after Add or Remove.
const Json::Value& InstalledRecord::Find(const std::string& id) const {
    for (const Json::Value& installed : root_[kListMember]) {
        if (IdOf(installed) == id) {
            return installed;
        }
    }
    return Json::Value::nullSingleton();
}

void InstalledRecord::Add(const CatalogueEntry& mod, const std::string& mcVersion,
                          const Json::Value& installs) {
    const auto [branch, branchVersion] = BranchFor(mod, mcVersion);
    Json::Value installed(Json::objectValue);
    installed["mod"]["id"] = mod.id;
    installed["mod"]["branch"] = branch;
    installed["mod"]["version"] = mod.version;
    installed["mod"]["variant"] = mod.variant;
    installed["branch"]["branch"] = branch;
    installed["branch"]["mcversion"] = branchVersion;
    installed["installs"]["installs"] = installs;
    installed["extrainfo"] = ExtraInfoJson(mod);
    root_[kListMember].append(installed);
}

void InstalledRecord::Remove(const std::string& id) {
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& installed : root_[kListMember]) {
        if (IdOf(installed) != id) {
            kept.append(installed);
        }
    }
    root_[kListMember] = kept;
}

bool InstalledRecord::Save(const std::string& path) const {
    return platform::WriteFileAtomic(path, JsonText(root_), 0644);
}
