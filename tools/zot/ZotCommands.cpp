/*
 * Runs one command on one game instance: RunZotCommand checks the arguments, finds the instance,
 * takes its lock and hands over to the function for the verb. Init stores the catalogue address
 * and game version that matchlist and install read back through LoadSource. Matchlist fetches the
 * index and keeps a copy, from which install later picks the mod's files; install and uninstall
 * then change the mods folder and the installed record together. Failures travel up as texts, with
 * an empty text for success, while remarks go to notes.
 */
#include "tools/zot/ZotCommands.h"

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "tools/zot/CatalogueIndex.h"
#include "tools/zot/CheckedDownload.h"
#include "tools/zot/InfoJson.h"
#include "tools/zot/InstalledRecord.h"
#include "tools/zot/ZotInstance.h"

namespace {

// An index of a few thousand mods is a few megabytes; a body that fills this is not one.
constexpr std::size_t kIndexCapacity = 64 * 1024 * 1024;
constexpr std::chrono::seconds kIndexTimeLimit{120};
// PlaceFiles writes this in front of each recorded "to" and RecordedPlace demands it, so with
// another value uninstall would refuse the records already on disk.
constexpr const char* kModsStep = "mods/";

// Where init pointed the instance.
struct Source {
    std::string baseUrl;  // ends with "/"
    std::string mcVersion;
};

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

bool WriteToolFile(const std::string& path, const std::string& content) {
    return MakeDirectories(path) && platform::WriteFileAtomic(path, content, 0644);
}

// A missing file, text that does not parse and a missing member all count as "not initialised".
// Init depends on that: for a new instance it simply finds no earlier source.
std::optional<Source> LoadSource(const ZotInstance& instance, std::string& error) {
    const std::optional<std::string> text = platform::ReadFile(instance.SourceFile());
    const std::optional<Json::Value> root = text ? json_fields::Parse(*text) : std::nullopt;
    if (!root || !root->isObject() || !(*root)["url"].isString() ||
        !(*root)["mcversion"].isString()) {
        error = "实例还没有初始化 (init)";
        return std::nullopt;
    }
    return Source{(*root)["url"].asString(), (*root)["mcversion"].asString()};
}

// A base ending in "zot/" and version "1.7.10" give an address ending in "zot/1.7.10/index.json".
std::string IndexUrl(const Source& source) {
    return source.baseUrl + source.mcVersion + "/index.json";
}

// A relative address is joined without a separator, which works because Init stores the base with
// a "/" at its end.
std::string FileUrl(const Source& source, const std::string& url) {
    return IsHttpUrl(url) ? url : source.baseUrl + url;
}

// Fetches the index for the instance's game version and keeps it for install.
std::optional<std::vector<CatalogueEntry>> FetchCatalogue(const ZotInstance& instance,
                                                          const Source& source,
                                                          std::string& error) {
    std::string text;
    if (!FetchToBuffer(text, kIndexCapacity, IndexUrl(source), kIndexTimeLimit)) {
        error = "无法获取 Mod 目录: " + IndexUrl(source);
        return std::nullopt;
    }
    // A body that reaches the limit is refused even though the fetch reported success: from
    // 67108863 bytes on, one less than the capacity.
    if (text.size() + 1 >= kIndexCapacity) {
        error = "Mod 目录过大: " + IndexUrl(source);
        return std::nullopt;
    }
    // Parsing comes before writing, so a malformed answer leaves the index kept earlier as it was.
    // In that case mods is empty and error already holds the parser's reason.
    auto mods = ParseCatalogueIndex(text, source.mcVersion, error);
    if (mods && !WriteToolFile(instance.CatalogueFile(), text)) {
        error = "无法写入文件 " + instance.CatalogueFile();
        return std::nullopt;
    }
    return mods;
}

// The index that the last matchlist fetched, or a fresh one when there is none yet.
std::optional<std::vector<CatalogueEntry>> KnownCatalogue(const ZotInstance& instance,
                                                          const Source& source,
                                                          std::string& error) {
    // A kept index that does not parse ends in an error, not in a new fetch; matchlist, which
    // fetches every time, is what replaces it.
    if (const std::optional<std::string> text = platform::ReadFile(instance.CatalogueFile())) {
        return ParseCatalogueIndex(*text, source.mcVersion, error);
    }
    return FetchCatalogue(instance, source, error);
}

std::string WriteMatchList(const ZotInstance& instance, const std::vector<CatalogueEntry>& mods,
                           const InstalledRecord& installed) {
    Json::Value root(Json::objectValue);
    root["allmodlist"] = Json::Value(Json::arrayValue);
    for (const CatalogueEntry& mod : mods) {
        Json::Value item(Json::objectValue);
        item["id"] = mod.id;
        // The flag is text, "true" or "false", not a JSON boolean.
        item["installed"] = installed.Contains(mod.id) ? "true" : "false";
        item["branches"] = Json::Value(Json::arrayValue);
        for (const auto& [branch, mcVersion] : mod.branches) {
            Json::Value pair(Json::objectValue);
            pair["branch"] = branch;
            pair["mcversion"] = mcVersion;
            item["branches"].append(pair);
        }
        item["extrainfo"] = ExtraInfoJson(mod);
        root["allmodlist"].append(item);
    }
    return WriteToolFile(instance.MatchListInfo(), JsonText(root))
               ? std::string()
               : "无法写入文件 " + instance.MatchListInfo();
}

// Writes the same record a second time, to the place the launcher reads. The commands load only
// InstalledFile, so this copy can be rebuilt from it at any time, which is all that list does.
std::string WriteInstalledInfo(const ZotInstance& instance, const InstalledRecord& installed) {
    return MakeDirectories(instance.InstalledInfo()) && installed.Save(instance.InstalledInfo())
               ? std::string()
               : "无法写入文件 " + instance.InstalledInfo();
}

// Icons are fetched once; one that cannot be fetched leaves its row without a picture.
int FetchMissingIcons(const ZotInstance& instance, const Source& source,
                      const std::vector<CatalogueEntry>& mods) {
    int missing = 0;
    for (const CatalogueEntry& mod : mods) {
        const std::string path = instance.IconFolder() + "/" + mod.icon;
        // An empty icon name would make path the icon folder itself, so it is ruled out first and
        // not counted as missing. An icon that is still absent is tried again by the next
        // matchlist.
        if (!mod.icon.empty() && !platform::PathExists(path) &&
            !DownloadToFile(path, source.baseUrl + "icons/" + mod.icon, transfer_limits::kIcon)) {
            ++missing;
        }
    }
    return missing;
}

std::string Init(const ZotInstance& instance, const std::string& url,
                 const std::string& mcVersion) {
    // This check also makes sure that url is not empty, which url.back() below needs.
    if (!IsHttpUrl(url)) {
        return "Mod 目录地址不是 HTTP 地址: " + url;
    }
    if (!IsSafeGameVersion(mcVersion)) {
        return "游戏版本不可用: " + mcVersion;
    }
    const Source wanted{url.back() == '/' ? url : url + "/", mcVersion};
    std::string unused;
    // On a first init there is no earlier source, so the reason is ignored. The old index goes
    // before the new source is written: a run cut short between the two leaves the earlier source
    // without an index, and install then fetches one afresh. A failed removal matters only while
    // the file is still there.
    const std::optional<Source> earlier = LoadSource(instance, unused);
    // The kept index belongs to the earlier source; install must not take files from it.
    if (earlier && (earlier->baseUrl != wanted.baseUrl || earlier->mcVersion != mcVersion) &&
        !platform::RemoveAll(instance.CatalogueFile()) &&
        platform::PathExists(instance.CatalogueFile())) {
        return "无法删除文件 " + instance.CatalogueFile();
    }
    Json::Value source(Json::objectValue);
    source["url"] = wanted.baseUrl;
    source["mcversion"] = wanted.mcVersion;
    for (const std::string& folder : {instance.InfoFolder(), instance.IconFolder()}) {
        if (!MakeDirectories(folder + "/")) {
            return "无法创建文件夹 " + folder;
        }
    }
    return WriteToolFile(instance.SourceFile(), JsonText(source))
               ? std::string()
               : "无法写入文件 " + instance.SourceFile();
}

std::string MatchList(const ZotInstance& instance, const std::string& mcVersion,
                      std::vector<std::string>& notes) {
    std::string error;
    std::optional<Source> source = LoadSource(instance, error);
    if (!source) {
        return error;
    }
    // The argument only confirms the version chosen at init; another version needs a new init,
    // which also drops the kept index.
    if (mcVersion != source->mcVersion) {
        return "实例初始化时的游戏版本是 " + source->mcVersion + ", 不是 " + mcVersion;
    }
    // Loaded before the fetch, so an unreadable record ends the command without any network
    // traffic.
    const std::optional<InstalledRecord> installed =
        InstalledRecord::Load(instance.InstalledFile(), error);
    if (!installed) {
        return error;
    }
    const auto mods = FetchCatalogue(instance, *source, error);
    if (!mods) {
        return error;
    }
    if (const int missing = FetchMissingIcons(instance, *source, *mods); missing > 0) {
        notes.push_back(std::to_string(missing) + " 个图标无法下载");
    }
    return WriteMatchList(instance, *mods, *installed);
}

// Needs no init, as it never loads the source. Without a record file it writes an empty list.
std::string List(const ZotInstance& instance) {
    std::string error;
    const std::optional<InstalledRecord> installed =
        InstalledRecord::Load(instance.InstalledFile(), error);
    return installed ? WriteInstalledInfo(instance, *installed) : error;
}

// Copies the file into a staging file beside place, then renames it there: the mods
// folder may lie on another file system (a link to another disk), where a rename from the
// tool's folder fails, and a half-copied file must never stand in mods. Never replaces a
// file at place.
bool CopyIntoPlace(const std::string& download, const std::string& place) {
    const std::string staging = place + ".zot-part";
    std::error_code error;
    // Each step runs only when the one before it succeeded, so the rename never sees an incomplete
    // copy. A staging file left by an interrupted run is overwritten.
    const bool copied =
        MakeDirectories(place) &&
        std::filesystem::copy_file(download, staging,
                                   std::filesystem::copy_options::overwrite_existing, error) &&
        !error && platform::RenamePath(staging, place);
    if (!copied) {
        // Only the staging file is cleared; whatever stands at place is left alone.
        platform::RemoveAll(staging);
    }
    return copied;
}

// Puts copies of the checked downloads into mods, all or none; the places are relative to
// the instance folder. The downloads stay until the record is saved. Why not, or empty.
std::string PlaceFiles(const ZotInstance& instance, const Source& source,
                       const std::vector<CatalogueFile>& files, Json::Value& installs) {
    // Holds only files that this call put into mods, so undoing cannot touch others. When the
    // third of three files fails, the first two are removed again; the third needs nothing, since
    // CopyIntoPlace cleans up after itself. installs may then hold entries for removed files, so
    // the caller must drop it on failure.
    std::vector<std::string> placed;
    for (const CatalogueFile& file : files) {
        const std::string download = instance.DownloadFolder() + "/" + file.sha1;
        const std::string place = instance.ModsFolder() + "/" + file.name;
        if (!CopyIntoPlace(download, place)) {
            for (const std::string& each : placed) {
                platform::RemoveAll(each);
            }
            return "无法把文件放进 mods: " + file.name;
        }
        placed.push_back(place);
        Json::Value record(Json::objectValue);
        record["from"] = FileUrl(source, file.url);
        record["to"] = kModsStep + file.name;
        // Taken from the copy in mods, since this is the file that Uninstall later compares with
        // the record.
        record["md5"] = FileMd5(place);
        installs.append(record);
    }
    return {};
}

std::string Install(const ZotInstance& instance, const std::string& id,
                    std::vector<std::string>& notes) {
    std::string error;
    std::optional<Source> source = LoadSource(instance, error);
    if (!source) {
        return error;
    }
    std::optional<InstalledRecord> installed =
        InstalledRecord::Load(instance.InstalledFile(), error);
    if (!installed) {
        return error;
    }
    // The id alone decides: another version in the catalogue is not installed over the recorded
    // one. Writing the launcher's copy again brings it back in line if an earlier run failed to
    // write it.
    if (installed->Contains(id)) {
        notes.push_back("这个 Mod 已经安装");
        return WriteInstalledInfo(instance, *installed);
    }
    const auto mods = KnownCatalogue(instance, *source, error);
    if (!mods) {
        return error;
    }
    const auto mod = std::find_if(mods->begin(), mods->end(),
                                  [&](const CatalogueEntry& each) { return each.id == id; });
    if (mod == mods->end()) {
        return "Mod 目录中没有 " + id;
    }
    // A file of the user's own is never overwritten.
    for (const CatalogueFile& file : mod->files) {
        // All names are checked before the first download, so a clash costs no traffic and leaves
        // mods as it was.
        if (platform::PathExists(instance.ModsFolder() + "/" + file.name)) {
            return "mods 中已有同名文件: " + file.name;
        }
    }
    for (const CatalogueFile& file : mod->files) {
        // Downloads are named by their hash, so a finished one from an earlier failed run is
        // recognised by DownloadChecked and not fetched again.
        const std::string download = instance.DownloadFolder() + "/" + file.sha1;
        MakeDirectories(download);
        if (std::string reason = DownloadChecked(FileUrl(*source, file.url), download, file.size,
                                                 file.sha1);
            !reason.empty()) {
            return reason;
        }
    }
    Json::Value installs(Json::arrayValue);
    if (std::string reason = PlaceFiles(instance, *source, mod->files, installs); !reason.empty()) {
        return reason;
    }
    installed->Add(*mod, source->mcVersion, installs);
    const bool saved = installed->Save(instance.InstalledFile());
    for (const CatalogueFile& file : mod->files) {
        // Without a record the files in mods would belong to no one; the downloads stay
        // for the next try.
        platform::RemoveAll(saved ? instance.DownloadFolder() + "/" + file.sha1
                                  : instance.ModsFolder() + "/" + file.name);
    }
    if (!saved) {
        return "无法写入文件 " + instance.InstalledFile();
    }
    // The mod counts as installed from here on, even when this write fails and its reason is
    // returned; a later list or install of the same id writes the launcher's copy again.
    return WriteInstalledInfo(instance, *installed);
}

// The recorded place of an installed file, when it lies inside the mods folder; a record
// is a file the user can edit.
std::optional<std::string> RecordedPlace(const ZotInstance& instance, const Json::Value& install) {
    // "mods/a/b.jar" gives that path below the instance folder, while "mods/../b.jar",
    // "config/b.jar" and a missing "to" give nothing. The caller has to make sure that install is
    // an object.
    const std::string to = install["to"].isString() ? install["to"].asString() : std::string();
    if (to.rfind(kModsStep, 0) != 0 ||
        !IsSafeRelativeName(std::string_view(to).substr(std::string_view(kModsStep).size()),
                            true)) {
        return std::nullopt;
    }
    return instance.Folder() + "/" + to;
}

std::string Uninstall(const ZotInstance& instance, const std::string& id,
                      std::vector<std::string>& notes) {
    std::string error;
    std::optional<InstalledRecord> installed =
        InstalledRecord::Load(instance.InstalledFile(), error);
    if (!installed) {
        return error;
    }
    if (!installed->Contains(id)) {
        return "Mod 没有安装: " + id;
    }
    // entry and installs refer into the loaded record, so what the deletion needs is copied into
    // files, and neither is used after Remove.
    const Json::Value& entry = installed->Find(id);
    const Json::Value& installs = entry["installs"].isObject() ? entry["installs"]["installs"]
                                                                : Json::Value::nullSingleton();
    // Null stands for a mod without recorded files: both loops then have nothing to do and only
    // the entry is removed.
    if (!installs.isNull() && !installs.isArray()) {
        return "安装记录无法读取: " + instance.InstalledFile();
    }
    // Every place is checked before anything is deleted, so one bad entry stops the uninstall with
    // mods unchanged.
    std::vector<std::pair<std::string, std::string>> files;  // place, md5
    for (const Json::Value& install : installs) {
        const std::optional<std::string> place =
            install.isObject() ? RecordedPlace(instance, install) : std::nullopt;
        if (!place || !install["md5"].isString()) {
            return "安装记录中有 mods 以外的路径: " + instance.InstalledFile();
        }
        files.emplace_back(*place, install["md5"].asString());
    }
    int kept = 0;
    for (const auto& [place, md5] : files) {
        // A file already gone counts as removed. This lets a run that stopped at a failed deletion
        // be repeated, because the record still names all the files then.
        if (!platform::PathExists(place)) {
            continue;
        }
        // A file the user replaced is theirs now.
        if (platform::IsFolder(place) || FileMd5(place) != md5) {
            ++kept;
            continue;
        }
        if (!platform::RemoveAll(place)) {
            return "无法删除文件 " + place;
        }
    }
    if (kept > 0) {
        notes.push_back("保留了 " + std::to_string(kept) + " 个被替换过的文件");
    }
    // The entry goes even when files were kept. Those are no longer tracked, and installing the
    // mod again is refused while a kept file has the name of one of its files.
    installed->Remove(id);
    if (!installed->Save(instance.InstalledFile())) {
        return "无法写入文件 " + instance.InstalledFile();
    }
    return WriteInstalledInfo(instance, *installed);
}

std::string Usage() {
    return "用法: zot init <实例> <目录地址> <游戏版本> | install <实例> <Mod> | "
           "uninstall <实例> <Mod> | matchlist <实例> <游戏版本> | list <实例>";
}

}  // namespace

std::string RunZotCommand(const std::string& programFolder, const std::vector<std::string>& args,
                          std::vector<std::string>& notes) {
    if (args.size() < 2) {
        return Usage();
    }
    const std::string& verb = args[0];
    // The counts include the verb and the instance name, so init has 4: verb, instance, address
    // and game version. 0 marks an unknown verb.
    const std::size_t expected = verb == "init"                            ? 4
                                 : verb == "install" || verb == "uninstall" ? 3
                                 : verb == "matchlist"                     ? 3
                                 : verb == "list"                          ? 2
                                                                           : 0;
    if (expected == 0 || args.size() != expected) {
        return Usage();
    }
    std::string error;
    const std::optional<ZotInstance> instance = ZotInstance::Find(programFolder, args[1], error);
    if (!instance) {
        return error;
    }
    // Each command reads the instance's records, works, and writes them back: a second run
    // at the same time would write back records without the first one's change.
    if (!MakeDirectories(instance->LockFile())) {
        return "无法写入文件夹 " + instance->ToolFolder();
    }
    // The lock must stay a named object that lives to the end of the function, so that it covers
    // the whole command, including the last write of the records.
    const platform::FileLock records(instance->LockFile());
    if (!records.Held()) {
        return "无法锁定实例的记录: " + instance->LockFile();
    }
    if (verb == "init") {
        return Init(*instance, args[2], args[3]);
    }
    if (verb == "install") {
        return Install(*instance, args[2], notes);
    }
    if (verb == "uninstall") {
        return Uninstall(*instance, args[2], notes);
    }
    if (verb == "matchlist") {
        return MatchList(*instance, args[2], notes);
    }
    // Only list can arrive here, since unknown verbs were turned away with the usage text.
    return List(*instance);
}
