/*
 * Reads a version's JSON file into a VersionDescriptor and folds its ancestors into it.
 * LoadVersionDescriptor loads the requested file, then follows inheritsFrom upwards, and
 * MergeParent fills the gaps from one ancestor at a time, nearest first. Each file passes through
 * LoadOne and ParseVersionDescriptor, which converts the members, turns a JsonTypeError into a
 * failure and checks names before the result is handed over. The Read functions build the parts
 * and throw on a wrong type, so they must run inside that try block.
 */
#include "launcher/meta/VersionDescriptor.h"

#include <algorithm>
#include <set>

#include "common/FileUtil.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"

namespace {

using namespace json_fields;

// No real version file has more than a handful of ancestors (a loader on a game version);
// anything deeper is a loop through renamed files or an attack.
constexpr int kMostParents = 8;

// The rule keys the launcher knows; any other key is a condition it cannot check.
const std::set<std::string>& KnownRuleKeys() {
    static const std::set<std::string> keys{"action", "os", "features"};
    return keys;
}

// Builds a rule from one list element. What it does not understand sets unknownCondition instead
// of failing the file, but a member of the wrong type, such as a number for "os", still throws. A
// null element ends up with an empty action and is therefore marked unknown as well.
Rule ReadRule(const Json::Value& element) {
    Rule rule;
    rule.action = Text(element, "action");
    if (rule.action != "allow" && rule.action != "disallow") {
        rule.unknownCondition = true;
    }
    if (element.isObject()) {
        for (const std::string& key : element.getMemberNames()) {
            if (KnownRuleKeys().count(key) == 0) {
                rule.unknownCondition = true;
            }
        }
    }
    const Json::Value& os = Object(element, "os");
    rule.osName = Text(os, "name");
    rule.osVersion = Text(os, "version");
    rule.osArch = Text(os, "arch");
    if (os.isObject()) {
        // The same test one level down: a new key inside "os" would otherwise be dropped, and the
        // rule would match more systems than it states.
        for (const std::string& key : os.getMemberNames()) {
            if (key != "name" && key != "version" && key != "arch") {
                rule.unknownCondition = true;
            }
        }
    }
    const Json::Value& features = Object(element, "features");
    if (features.isObject()) {
        for (const std::string& key : features.getMemberNames()) {
            const Json::Value& value = features[key];
            // Only true and false can be compared with a feature's state. Another value marks the
            // rule and is left out of the map, so the map holds real booleans only.
            if (!value.isBool()) {
                rule.unknownCondition = true;
                continue;
            }
            rule.features[key] = value.asBool();
        }
    }
    return rule;
}

// The rules keep the order of the file. A missing list and an empty one both give an empty vector.
std::vector<Rule> ReadRules(const Json::Value& object) {
    std::vector<Rule> rules;
    const Json::Value& list = Array(object, "rules");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        rules.push_back(ReadRule(ObjectElement(list, i)));
    }
    return rules;
}

// A null object gives a FileDownload with present false, which MergeParent uses to tell that a
// file was not stated. An empty object {} still counts as present.
FileDownload ReadDownload(const Json::Value& object) {
    FileDownload file;
    if (object.isNull()) {
        return file;
    }
    file.present = true;
    file.path = Text(object, "path");
    file.sha1 = Text(object, "sha1");
    const Json::Value& size = object["size"];
    // Int would turn a missing size into 0, which is a real size, so a missing one is kept apart
    // as -1.
    file.size = size.isNull() ? -1 : Int(object, "size");
    // A stated negative size makes the file unreadable, because -1 must keep its single meaning of
    // "not stated".
    if (size.isNull() == false && file.size < 0) {
        throw JsonTypeError{};
    }
    file.url = Text(object, "url");
    return file;
}

// Reads one library with its rules, natives and downloads. Missing parts become empty values,
// since each nested Object call accepts the null that the one before it may give. Names and paths
// are taken as they stand here; UnsafeName checks them once the whole file is read.
LibraryEntry ReadLibrary(const Json::Value& element) {
    LibraryEntry library;
    library.name = Text(element, "name");
    library.rules = ReadRules(element);
    const Json::Value& natives = Object(element, "natives");
    library.nativesLinux = Text(natives, "linux");
    library.nativesWindows = Text(natives, "windows");
    library.nativesOsx = Text(natives, "osx");
    const Json::Value& exclude = Array(Object(element, "extract"), "exclude");
    for (Json::ArrayIndex i = 0; i < exclude.size(); ++i) {
        library.extractExclude.push_back(Text(exclude[i]));
    }
    const Json::Value& downloads = Object(element, "downloads");
    library.artifact = ReadDownload(Object(downloads, "artifact"));
    const Json::Value& classifiers = Object(downloads, "classifiers");
    if (classifiers.isObject()) {
        for (const std::string& key : classifiers.getMemberNames()) {
            library.classifiers[key] = ReadDownload(Object(classifiers, key));
        }
    }
    // Text gives the same empty string for a missing url and for "", so whether it was there at
    // all is recorded separately.
    library.hasUrl = !element["url"].isNull();
    library.url = Text(element, "url");
    return library;
}

// A plain string becomes an entry with one value and no rules. An object brings its rules and
// either a single value or a list of them. Anything else, null included, makes the file
// unreadable.
std::vector<ArgumentEntry> ReadArgumentSection(const Json::Value& list) {
    std::vector<ArgumentEntry> entries;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        ArgumentEntry entry;
        if (element.isString()) {
            entry.values.push_back(Text(element));
        } else if (element.isObject()) {
            entry.rules = ReadRules(element);
            // Some profiles write "values" for "value".
            const Json::Value& value =
                element["value"].isNull() ? element["values"] : element["value"];
            if (value.isArray()) {
                for (Json::ArrayIndex j = 0; j < value.size(); ++j) {
                    entry.values.push_back(Text(value[j]));
                }
            } else {
                // With neither "value" nor "values" present this adds one empty string, as Text
                // reads null as empty.
                entry.values.push_back(Text(value));
            }
        } else {
            throw JsonTypeError{};
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Copies the members into a fresh descriptor. It appends to the lists, so one that was already
// filled would keep its old entries. A throw can leave it half filled, which is why
// ParseVersionDescriptor passes a local one.
void ReadDescriptor(const Json::Value& root, VersionDescriptor& descriptor) {
    descriptor.id = Text(root, "id");
    descriptor.time = Text(root, "time");
    descriptor.releaseTime = Text(root, "releaseTime");
    descriptor.type = Text(root, "type");
    descriptor.minecraftArguments = Text(root, "minecraftArguments");
    descriptor.minimumLauncherVersion = Int(root, "minimumLauncherVersion");
    descriptor.assets = Text(root, "assets");
    const Json::Value& libraries = Array(root, "libraries");
    for (Json::ArrayIndex i = 0; i < libraries.size(); ++i) {
        descriptor.libraries.push_back(ReadLibrary(ObjectElement(libraries, i)));
    }
    descriptor.mainClass = Text(root, "mainClass");
    const Json::Value& arguments = Object(root, "arguments");
    if (arguments.isObject()) {
        // Section names are not limited to "game" and "jvm"; each member becomes a key and must
        // hold an array or null.
        for (const std::string& section : arguments.getMemberNames()) {
            descriptor.arguments[section] = ReadArgumentSection(Array(arguments, section));
        }
    }
    const Json::Value& assetIndex = Object(root, "assetIndex");
    descriptor.assetIndexId = Text(assetIndex, "id");
    // The same object supplies the id and the download, so an "assetIndex" that holds just an id
    // still counts as present.
    descriptor.assetIndex = ReadDownload(assetIndex);
    descriptor.client = ReadDownload(Object(Object(root, "downloads"), "client"));
    const Json::Value& java = Object(root, "javaVersion");
    descriptor.javaComponent = Text(java, "component");
    descriptor.javaMajorVersion = Int(java, "majorVersion");
    const Json::Value& logging = Object(Object(root, "logging"), "client");
    descriptor.loggingArgument = Text(logging, "argument");
    const Json::Value& loggingFile = Object(logging, "file");
    descriptor.loggingFileId = Text(loggingFile, "id");
    descriptor.loggingFile = ReadDownload(loggingFile);
    descriptor.inheritsFrom = Text(root, "inheritsFrom");
    descriptor.jar = Text(root, "jar");
}

// Ids may be left out of a file, and an empty one is later filled from a parent or replaced by a
// default.
bool IsSafeOptionalId(const std::string& id) { return id.empty() || IsSafeFileId(id); }

// The first name in the file that could lead a path out of its folder, with what it names.
std::string UnsafeName(const VersionDescriptor& descriptor) {
    if (!IsSafeOptionalId(descriptor.id)) {
        return "版本文件中的版本号无效: " + descriptor.id;
    }
    for (const std::string* id : {&descriptor.assets, &descriptor.assetIndexId}) {
        if (!IsSafeOptionalId(*id)) {
            return "版本文件中的资源索引名无效: " + *id;
        }
    }
    if (!IsSafeOptionalId(descriptor.inheritsFrom) || !IsSafeOptionalId(descriptor.jar)) {
        return "版本文件中的版本号无效: " + descriptor.inheritsFrom + descriptor.jar;
    }
    if (!IsSafeOptionalId(descriptor.loggingFileId)) {
        return "版本文件中的日志配置名无效: " + descriptor.loggingFileId;
    }
    for (const LibraryEntry& library : descriptor.libraries) {
        // An empty path means that the file states none, so it passes, although IsSafeRelativePath
        // itself refuses empty text.
        bool safe = IsSafeLibraryName(library.name) && IsSafeClassifier(library.nativesLinux) &&
                    IsSafeClassifier(library.nativesWindows) &&
                    IsSafeClassifier(library.nativesOsx) &&
                    (library.artifact.path.empty() || IsSafeRelativePath(library.artifact.path));
        // The map's keys are checked as well as the paths, since a classifier is a name of its
        // own. An unsafe one marks the whole library.
        for (const auto& [classifier, file] : library.classifiers) {
            safe = safe && IsSafeClassifier(classifier) &&
                   (file.path.empty() || IsSafeRelativePath(file.path));
        }
        if (!safe) {
            return "版本文件中的库名无效: " + library.name;
        }
    }
    return {};
}

// Returns false on every call, so a caller can store the reason and leave in one statement. The
// reason is dropped when failure is null.
bool Fail(std::string* failure, std::string text) {
    if (failure != nullptr) {
        *failure = std::move(text);
    }
    return false;
}

// The parent's members that the child leaves out, the child's libraries before the
// parent's and the parent's arguments before the child's.
void MergeParent(VersionDescriptor& child, const VersionDescriptor& parent) {
    const auto inherit = [](std::string& own, const std::string& parents) {
        if (own.empty()) {
            own = parents;
        }
    };
    inherit(child.minecraftArguments, parent.minecraftArguments);
    inherit(child.mainClass, parent.mainClass);
    inherit(child.assets, parent.assets);
    inherit(child.type, parent.type);
    inherit(child.time, parent.time);
    inherit(child.releaseTime, parent.releaseTime);
    inherit(child.javaComponent, parent.javaComponent);
    // A root version's jar is its own; a loader's profile runs on its ancestor's jar.
    inherit(child.jar, parent.jar.empty() && parent.inheritsFrom.empty() ? parent.id : parent.jar);
    // The id and the download move together and only if the child has neither. Otherwise the
    // child's id could end up beside the parent's url and checksum.
    if (child.assetIndexId.empty() && !child.assetIndex.present) {
        child.assetIndexId = parent.assetIndexId;
        child.assetIndex = parent.assetIndex;
    }
    if (!child.client.present) {
        child.client = parent.client;
    }
    if (child.javaMajorVersion == 0) {
        child.javaMajorVersion = parent.javaMajorVersion;
    }
    // The argument, the id and the file describe one log configuration, so they too are inherited
    // as a set or not at all.
    if (child.loggingArgument.empty() && !child.loggingFile.present) {
        child.loggingArgument = parent.loggingArgument;
        child.loggingFileId = parent.loggingFileId;
        child.loggingFile = parent.loggingFile;
    }
    // The higher demand wins: a child that states 0 on a parent that needs 21 gives 21.
    child.minimumLauncherVersion =
        std::max(child.minimumLauncherVersion, parent.minimumLauncherVersion);
    // Ancestors arrive nearest first, so appending keeps the nearest in front: child [C], parent
    // [P] and grandparent [G] give C, P, G.
    child.libraries.insert(child.libraries.end(), parent.libraries.begin(),
                           parent.libraries.end());
    for (const auto& [section, entries] : parent.arguments) {
        // The index operator creates a section that the child lacks. Inserting at the front gives
        // the reverse order of the libraries: C, then P, then G ends as G, P, C.
        std::vector<ArgumentEntry>& merged = child.arguments[section];
        merged.insert(merged.begin(), entries.begin(), entries.end());
    }
}

// Loads a single file without its parents. The id is checked before the path is built, which
// matters for parents above all, as their ids come out of another file.
bool LoadOne(const std::string& gamePath, const std::string& versionId,
             VersionDescriptor& descriptor, std::string* failure) {
    if (!IsSafeFileId(versionId)) {
        return Fail(failure, "版本号无效: " + versionId);
    }
    const auto bytes = ReadWholeFile(VersionDescriptorPath(gamePath, versionId));
    if (!bytes || bytes->empty()) {
        return Fail(failure, "找不到版本文件: " + versionId);
    }
    return ParseVersionDescriptor(*bytes, descriptor, failure);
}

}  // namespace

std::string VersionDescriptorPath(const std::string& gamePath, const std::string& versionId) {
    return gamePath + "/versions/" + versionId + "/" + versionId + ".json";
}

bool ParseVersionDescriptor(const std::string& text, VersionDescriptor& descriptor,
                            std::string* failure) {
    const auto root = Parse(text);
    if (!root) {
        return Fail(failure, "版本文件不是有效的 JSON");
    }
    // Without this check the text "null" would load as an empty descriptor, because Member reads
    // null as an object without members.
    if (!root->isObject()) {
        descriptor = VersionDescriptor{};
        return Fail(failure, "版本文件中有类型错误的项");
    }
    // Filled apart from the caller's descriptor, so a file that fails halfway never shows through.
    VersionDescriptor read;
    try {
        ReadDescriptor(*root, read);
    } catch (const JsonTypeError&) {
        descriptor = VersionDescriptor{};
        return Fail(failure, "版本文件中有类型错误的项");
    }
    // Runs after the types are known to be right and before anything is handed over. An empty
    // reason means that the names passed.
    if (std::string reason = UnsafeName(read); !reason.empty()) {
        descriptor = VersionDescriptor{};
        return Fail(failure, std::move(reason));
    }
    descriptor = std::move(read);
    return true;
}

bool LoadVersionDescriptor(const std::string& gamePath, const std::string& versionId,
                           VersionDescriptor& descriptor, std::string* failure) {
    if (!LoadOne(gamePath, versionId, descriptor, failure)) {
        return false;
    }
    // Starts with the requested id, so a file that names itself as its parent is caught before it
    // is loaded again.
    std::set<std::string> seen{versionId};
    std::string parentId = descriptor.inheritsFrom;
    for (int depth = 0; !parentId.empty(); ++depth) {
        // The set catches a repeated id: with A on B and B on A, the second A cannot be inserted.
        // The depth limit ends long chains of different ids: depths 0 to 7 load eight parents, and
        // a ninth is refused.
        if (depth >= kMostParents || !seen.insert(parentId).second) {
            return Fail(failure, "版本文件的继承关系形成循环: " + parentId);
        }
        // New in each round, so nothing from one ancestor leaks into the next.
        VersionDescriptor parent;
        std::string reason;
        if (!LoadOne(gamePath, parentId, parent, &reason)) {
            return Fail(failure, "缺少上级版本 " + parentId + ": " + reason);
        }
        MergeParent(descriptor, parent);
        // The next id comes from the parent just read. MergeParent leaves inheritsFrom alone, so
        // the descriptor still names its own direct parent at the end.
        parentId = parent.inheritsFrom;
    }
    // A version without a parent gets no jar from MergeParent, so its own id stands in when the
    // file names none.
    if (descriptor.jar.empty()) {
        descriptor.jar = descriptor.id;
    }
    return true;
}
