#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One element of a "rules" list (libraries and arguments): the action, and the conditions
// under which it applies. A condition the launcher does not know makes the rule one that
// never applies, so a future key never lets something through by accident.
struct Rule {
    std::string action;     // "allow" or "disallow"
    std::string osName;     // "linux", "windows", "osx"; empty: any system
    std::string osVersion{};  // a regular expression over the system's version
    std::string osArch{};     // a regular expression over the machine's architecture
    std::map<std::string, bool> features{};
    bool unknownCondition = false;
};
using LibraryRule = Rule;

// A file a version file names with its place, checksum and size ("downloads" members,
// "assetIndex", "logging"."client"."file").
struct FileDownload {
    bool present = false;
    std::string path;  // below the library root, for libraries
    std::string sha1;  // empty: not stated
    std::int64_t size = -1;
    std::string url;
};

// One element of a descriptor's "libraries".
struct LibraryEntry {
    std::string name;  // group:artifact:version[:classifier][@extension]
    std::vector<Rule> rules;
    std::string nativesLinux;
    std::string nativesWindows;
    std::string nativesOsx;
    std::vector<std::string> extractExclude;
    FileDownload artifact;
    std::map<std::string, FileDownload> classifiers;
    // The maven repository of a library without "downloads"; hasUrl with an empty url
    // means the file is not downloaded at all and must be there already.
    bool hasUrl = false;
    std::string url;
};

// One element of an "arguments" section: plain text, or values that apply under rules.
struct ArgumentEntry {
    std::vector<Rule> rules;
    std::vector<std::string> values;
};

// The members of a version's JSON file that the launch reads, with its parents merged in.
struct VersionDescriptor {
    std::string id;
    std::string time;
    std::string releaseTime;
    std::string type;
    std::string minecraftArguments;
    int minimumLauncherVersion = 0;
    std::string assets;
    std::vector<LibraryEntry> libraries;
    std::string mainClass;
    // "game", "jvm" and any other section, each in order.
    std::map<std::string, std::vector<ArgumentEntry>> arguments;
    std::string assetIndexId;
    FileDownload assetIndex;
    FileDownload client;
    std::string javaComponent;
    int javaMajorVersion = 0;  // 0: the file does not say
    std::string loggingArgument;
    std::string loggingFileId;
    FileDownload loggingFile;
    std::string inheritsFrom;
    // The version whose jar is the client jar: the file's "jar", else its own id.
    std::string jar;

    // The asset index id: "assetIndex"."id", else "assets".
    const std::string& AssetIndexName() const {
        return assetIndexId.empty() ? assets : assetIndexId;
    }
};

// The descriptor file of a version inside a game folder.
std::string VersionDescriptorPath(const std::string& gamePath, const std::string& versionId);

// Loads gamePath/versions/<id>/<id>.json and, through "inheritsFrom", its parents from
// the same folder, merged: the child's libraries first, arguments appended to the
// parent's, everything else from the child where it has it. Every name that becomes a
// path (ids, library names and paths, classifiers, the log configuration) is checked
// here, once: what loads may be trusted with paths. False, with the reason for the user
// in failure when it is given, for an unsafe id, a missing, empty or non-JSON file, a
// member of the wrong type, an unsafe name, a missing parent or a loop of parents; the
// descriptor is then unchanged, or cleared when the file itself was read.
bool LoadVersionDescriptor(const std::string& gamePath, const std::string& versionId,
                           VersionDescriptor& descriptor, std::string* failure = nullptr);

// Reads one version file's text without its parents, with the same checks.
bool ParseVersionDescriptor(const std::string& text, VersionDescriptor& descriptor,
                            std::string* failure = nullptr);
