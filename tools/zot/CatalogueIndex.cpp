/*
 * Turns the JSON text of a mod catalogue into a list of entries, and holds the checks on the names
 * found in it. ParseCatalogueIndex checks the format number and game version first, then hands
 * each mod object to ReadEntry, which fills one entry and tests its id, icon and files. The result
 * is all or nothing: the first bad mod fails the whole catalogue, with the reason left in the
 * caller's error string. No state is kept between calls.
 */
#include "tools/zot/CatalogueIndex.h"

#include <algorithm>
#include <set>

#include "launcher/meta/JsonFields.h"

namespace {

bool IsHexDigest(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte characters pass
// through untouched.
std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// The cast matters where char is signed: without it, UTF-8 bytes from 0x80 up would be negative,
// fall below 0x20 and make Chinese names count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::vector<std::string> Texts(const Json::Value& array) {
    std::vector<std::string> texts;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        texts.push_back(json_fields::Text(array[i]));
    }
    return texts;
}

// The entry of one mod object; why not in error.
std::optional<CatalogueEntry> ReadEntry(const Json::Value& mod, std::string& error) {
    CatalogueEntry entry;
    entry.id = json_fields::Text(mod, "id");
    if (entry.id.empty() || entry.id.find('"') != std::string::npos ||
        std::any_of(entry.id.begin(), entry.id.end(), IsControl)) {
        error = "目录中有不可用的 Mod 名: " + entry.id;
        return std::nullopt;
    }
    entry.version = json_fields::Text(mod, "version");
    entry.variant = json_fields::Text(mod, "variant");
    const Json::Value& branches = json_fields::Array(mod, "branches");
    for (Json::ArrayIndex i = 0; i < branches.size(); ++i) {
        const Json::Value& branch = json_fields::ObjectElement(branches, i);
        entry.branches.emplace_back(json_fields::Text(branch, "branch"),
                                    json_fields::Text(branch, "mcversion"));
    }
    const Json::Value& extra = json_fields::Object(mod, "extrainfo");
    entry.authors = Texts(json_fields::Array(extra, "author"));
    entry.modType = json_fields::Text(extra, "modtype");
    entry.modChn = json_fields::Text(extra, "modchn");
    entry.icon = json_fields::Text(extra, "icon");
    // The icon is optional, so an empty one passes; a given one must be a plain file name with no
    // folder part.
    if (!entry.icon.empty() && !IsSafeRelativeName(entry.icon, false)) {
        error = "Mod " + entry.id + " 的图标名不安全: " + entry.icon;
        return std::nullopt;
    }
    const Json::Value& files = json_fields::Array(mod, "files");
    if (files.size() == 0) {
        error = "Mod " + entry.id + " 没有文件";
        return std::nullopt;
    }
    // Both sets live for one mod only, so two different mods may list the same file name or
    // digest.
    std::set<std::string> names;
    std::set<std::string> digests;
    for (Json::ArrayIndex i = 0; i < files.size(); ++i) {
        const Json::Value& file = json_fields::ObjectElement(files, i);
        CatalogueFile item;
        item.url = json_fields::Text(file, "url");
        item.name = json_fields::Text(file, "name");
        // Lowercased before the duplicate check, so the same digest written as "AB..." and "ab..."
        // counts as one.
        item.sha1 = Lowercase(json_fields::Text(file, "sha1"));
        const Json::Value& size = file["size"];
        if (!IsSafeRelativeName(item.name, true)) {
            error = "Mod " + entry.id + " 的文件名不安全: " + item.name;
            return std::nullopt;
        }
        // A missing, negative or fractional size fails isUInt64, which must hold before asUInt64
        // is called below. A size of zero is accepted.
        if (item.url.empty() || !size.isUInt64() || !IsHexDigest(item.sha1, 40)) {
            error = "Mod " + entry.id + " 的文件 " + item.name + " 缺少地址、大小或 SHA-1";
            return std::nullopt;
        }
        // Downloads are kept by their SHA-1, and two files cannot share one place.
        if (!names.insert(item.name).second || !digests.insert(item.sha1).second) {
            error = "Mod " + entry.id + " 的文件重复: " + item.name;
            return std::nullopt;
        }
        item.size = size.asUInt64();
        entry.files.push_back(std::move(item));
    }
    return entry;
}

}  // namespace

// Accepts a relative path with '/' as its only separator. Backslash and colon are refused
// anywhere, which rules out Windows separators and drive prefixes such as "C:".
bool IsSafeRelativeName(std::string_view name, bool allowSubfolders) {
    if (name.empty() || name.front() == '/' || name.back() == '/') {
        return false;
    }
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return c == '\\' || c == ':' || IsControl(c); })) {
        return false;
    }
    if (!allowSubfolders && name.find('/') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // Walks the path step by step. For "a/b" the steps are "a" (0 to 1) and "b" (2 to 3), then
    // start becomes 4 and the loop ends. "a//b" fails on its empty middle step, while "a..b"
    // passes because only a whole step of ".." is refused.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view step = name.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsSafeGameVersion(std::string_view mcVersion) {
    // "." and ".." consist of permitted characters, so they need their own test. "1.20.1" passes;
    // "1.20/x" fails on the slash.
    return !mcVersion.empty() && mcVersion != "." && mcVersion != ".." &&
           std::all_of(mcVersion.begin(), mcVersion.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                      (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '_';
           });
}

// On success error is left unchanged, so callers must judge by the returned optional. An empty
// mods array gives an empty vector, not nullopt.
std::optional<std::vector<CatalogueEntry>> ParseCatalogueIndex(std::string_view text,
                                                               const std::string& mcVersion,
                                                               std::string& error) {
    const std::optional<Json::Value> root = json_fields::Parse(text);
    if (!root || !root->isObject()) {
        error = "Mod 目录不是有效的 JSON";
        return std::nullopt;
    }
    std::vector<CatalogueEntry> mods;
    // Covers the field reads inside ReadEntry too, so a JsonTypeError from any mod ends in the
    // same general message.
    try {
        if (json_fields::Int(*root, "format") != 1) {
            error = "不认识的 Mod 目录格式";
            return std::nullopt;
        }
        if (json_fields::Text(*root, "mcversion") != mcVersion) {
            error = "Mod 目录不属于游戏版本 " + mcVersion;
            return std::nullopt;
        }
        std::set<std::string> ids;
        const Json::Value& list = json_fields::Array(*root, "mods");
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            std::optional<CatalogueEntry> entry =
                ReadEntry(json_fields::ObjectElement(list, i), error);
            if (!entry) {
                return std::nullopt;
            }
            // Ids are compared exactly, including case. The set keeps its own copy, so the entry
            // can still be moved into the list afterwards.
            if (!ids.insert(entry->id).second) {
                error = "目录中 Mod 名重复: " + entry->id;
                return std::nullopt;
            }
            mods.push_back(std::move(*entry));
        }
    } catch (const json_fields::JsonTypeError&) {
        error = "Mod 目录的格式有误";
        return std::nullopt;
    }
    return mods;
}
