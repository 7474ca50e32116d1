/*
 * Publishes small stand-alone game versions on the loopback server, shaped after stored copies of
 * real version files. For each Shape, MakeVersion keeps a few libraries, makes tiny files in place
 * of the real downloads, and rewrites their SHA-1, size and url in the JSON. Hashes flow upwards,
 * so the order is fixed: assets before the asset index, every file before the version file, and
 * version files before the version list. Publisher stores each file under two paths, so that a
 * test can spoil one source and leave the other intact.
 */
#include "tests/support/ModernGameMirror.h"

#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "common/FileHash.h"
#include "launcher/net/Endpoints.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameClasses.h"
#include "tests/support/ZipWriter.h"

namespace {

using Kind = ModernGameMirror::Kind;
using ServedFile = ModernGameMirror::ServedFile;
using Items = std::vector<std::pair<std::string, std::string>>;

// What the mirror keeps of one real version file.
struct Shape {
    // The id the version is published under; manifestId only serves to find the real entry to
    // copy.
    std::string id;
    std::string fixture;     // under tests/data/versions
    std::string manifestId;  // the real version's entry in the version list
    // Libraries kept, by name (the first entry of each name), in the version's order.
    std::vector<std::string> libraries;
    // Has to be one of `libraries` and have an "artifact" download, or demo.Library ends up in no
    // jar.
    std::string classPathLibrary;  // the one whose jar holds the game's demo.Library
    std::string nativeFile;        // the native library in the Linux natives jar
};

// Library names must equal the "name" in the fixture exactly, since MakeVersion fails on one it
// can't find. The two shapes cover both ways of naming natives: as libraries of their own with a
// fourth name part, and as classifiers inside one library's downloads.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes{
        {ModernGameMirror::kModernVersion,
         "versions/1.21.11.json",
         "1.21.11",
         {"at.yawk.lz4:lz4-java:1.8.1", "org.lwjgl:lwjgl:3.3.3",
          "org.lwjgl:lwjgl:3.3.3:natives-linux", "org.lwjgl:lwjgl:3.3.3:natives-macos",
          "org.lwjgl:lwjgl:3.3.3:natives-windows"},
         "org.lwjgl:lwjgl:3.3.3",
         "liblwjgl.so"},
        {ModernGameMirror::kClassicVersion,
         "versions/1.12.2.json",
         "1.12.2",
         {"org.lwjgl.lwjgl:lwjgl:2.9.4-nightly-20150209",
          "org.lwjgl.lwjgl:lwjgl-platform:2.9.4-nightly-20150209",
          "ca.weblite:java-objc-bridge:1.0.0"},
         "org.lwjgl.lwjgl:lwjgl:2.9.4-nightly-20150209",
         "liblwjgl64.so"},
    };
    return shapes;
}

// A log configuration of the kind the version files name: the game's lines on the console.
constexpr const char* kLogConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<Configuration status="WARN">
    <Appenders>
        <Console name="SysOut" target="SYSTEM_OUT">
            <PatternLayout pattern="[%d{HH:mm:ss}] [%t/%level]: %msg%n" />
        </Console>
    </Appenders>
    <Loggers>
        <Root level="info">
            <AppenderRef ref="SysOut" />
        </Root>
    </Loggers>
</Configuration>
)";

// Gives nullopt for text that doesn't parse; the parser's messages are dropped, and callers report
// the fixture's name instead. The reader from newCharReader belongs to the caller, hence the
// unique_ptr.
std::optional<Json::Value> ParseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
        return std::nullopt;
    }
    return value;
}

// Keys sorted, as in the stored copies of Mojang's files.
std::string WriteJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "    ";
    return Json::writeString(builder, value) + "\n";
}

std::string Zip(const Items& items) {
    const TempFolder folder;
    const std::string path = folder.Path() + "made.jar";
    WriteZip(path, items);
    return platform::ReadFile(path).value_or("");
}

// The library name makes each jar's bytes, and so its SHA-1, its own; otherwise all the plain
// library jars would be alike.
std::string JarManifest(const std::string& libraryName) {
    return "Manifest-Version: 1.0\r\nImplementation-Title: " + libraryName + "\r\n\r\n";
}

// A natives jar as the real ones are: the native library, and META-INF/ that extraction
// leaves out.
std::string NativesJar(const std::string& libraryName, const std::string& nativeFile) {
    return Zip({{nativeFile, std::string(ModernGameMirror::kNativeMark) + " (" + libraryName + ")"},
                {"META-INF/MANIFEST.MF", JarManifest(libraryName)}});
}

// The native library a natives jar for another system holds, named as that system names it.
std::string OtherSystemsNativeFile(const std::string& classifier) {
    // Whatever is not for Windows gets the macOS name, so "natives-macos" and "natives-osx" are
    // treated alike.
    return classifier.find("windows") != std::string::npos ? "lwjgl.dll" : "liblwjgl.dylib";
}

// Whether the library's rules let it onto Linux: the last rule that matches Linux decides;
// a rule without "os" matches every system.
bool AllowedOnLinux(const Json::Value& library) {
    const Json::Value& rules = library["rules"];
    if (!rules.isArray() || rules.empty()) {
        return true;
    }
    // Once there are rules, the default turns to refusal. "Allow" followed by "disallow on osx"
    // ends as true, because the second rule is skipped; a lone "allow on osx" ends as false.
    bool allowed = false;
    for (const Json::Value& rule : rules) {
        const Json::Value& os = rule["os"];
        if (os.isObject() && os.isMember("name") && os["name"].asString() != "linux") {
            continue;
        }
        allowed = rule["action"].asString() == "allow";
    }
    return allowed;
}

// The classifier in a library name "group:artifact:version:classifier"; empty without one.
std::string Classifier(const std::string& name) {
    // The text after the third colon is the classifier: "org.lwjgl:lwjgl:3.3.3:natives-linux"
    // gives "natives-linux", while "at.yawk.lz4:lz4-java:1.8.1" has only two colons and gives an
    // empty string.
    std::size_t colons = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == ':' && ++colons == 3) {
            return name.substr(at + 1);
        }
    }
    return {};
}

// `file` holds server paths for the tests to compare and spoil; `url` is the full official address
// that goes into the JSON.
struct Published {
    ServedFile file;
    std::string url;
};

// Puts files on the server twice: at an official source's url, and at the path BMCLAPI
// serves the same file under.
class Publisher {
public:
    // Keeps a reference to the server's folder, so the server must outlive the publisher. origin_
    // is the prefix that Path cuts off, which every source address has to start with.
    explicit Publisher(const LoopbackServer& server)
        : mirror_(server.Mirror()),
          sources_(server.MakeEndpoints().sources),
          origin_("http://" + server.HttpHost()) {}

    // Version files, asset indexes and the version list, named by their SHA-1 as Mojang's.
    Published Package(Kind kind, const std::string& name, const std::string& content) const {
        // The hash in the path ties the url to the content: any change to the JSON gives a new
        // url, so whatever names this file must be written afterwards.
        return Serve(kind, sources_.meta, "", "/v1/packages/" + TextSha1(content) + "/" + name,
                     content);
    }
    // Client jars and log configurations.
    Published Object(Kind kind, const std::string& name, const std::string& content) const {
        return Serve(kind, sources_.data, "", "/v1/objects/" + TextSha1(content) + "/" + name,
                     content);
    }
    // No hash in this path, unlike the other kinds: two libraries with the same path would collide
    // on the server, even across versions.
    Published Library(Kind kind, const std::string& path, const std::string& content) const {
        return Serve(kind, sources_.libraries, "/maven", "/" + path, content);
    }
    Published Asset(const std::string& content) const {
        // Assets lie in folders named by the first two hash digits: a hash starting "ab12" is
        // served at "/ab/ab12...". Equal contents share one file.
        const std::string hash = TextSha1(content);
        return Serve(Kind::kAssetObject, sources_.resources, "/assets",
                     "/" + hash.substr(0, 2) + "/" + hash, content);
    }
    // The one package at a fixed path, as clients must find it without knowing its hash. The kind
    // only fills the record that is dropped here.
    void VersionList(const std::string& content) const {
        Serve(Kind::kVersionFile, sources_.meta, "", "/mc/game/version_manifest_v2.json", content);
    }

private:
    // `rest` is common to both paths and bmclapiFolder goes into the second only: for a library
    // the official path is its base plus "/x.jar", the other BMCLAPI's base plus "/maven/x.jar".
    // `rest` must start with a slash.
    Published Serve(Kind kind, const std::string& base, const std::string& bmclapiFolder,
                    const std::string& rest, const std::string& content) const {
        Published published{{kind, Path(base) + rest, Path(sources_.bmclapi) + bmclapiFolder + rest,
                             TextSha1(content), content.size()},
                            base + rest};
        // Two separate copies are written, so removing or replacing one leaves the other whole.
        // substr(1) drops the leading slash, making the path relative to the mirror folder.
        mirror_.Write(published.file.official.substr(1), content);
        mirror_.Write(published.file.bmclapi.substr(1), content);
        return published;
    }
    // An address equal to origin_ gives an empty string; the leading slash of the served path then
    // comes from `rest`.
    std::string Path(const std::string& url) const { return url.substr(origin_.size()); }

    const TempFolder& mirror_;
    GameSources sources_;
    std::string origin_;
};

// Sets a download entry ("artifact", "client", an asset index ...) to the file served.
void Declare(Json::Value& entry, const Published& published) {
    // Only these three keys change; others already in the entry, such as "path" or "id", stay as
    // in the real file.
    entry["sha1"] = published.file.sha1;
    entry["size"] = Json::UInt64(published.file.size);
    entry["url"] = published.url;
}

// The first entry of the name wins. The pointer leads into `libraries` and holds only while that
// value is unchanged; nullptr means no such library.
const Json::Value* FindLibrary(const Json::Value& libraries, const std::string& name) {
    for (const Json::Value& library : libraries) {
        if (library["name"].asString() == name) {
            return &library;
        }
    }
    return nullptr;
}

// One version's files as published, for Linux and for the other systems.
struct Made {
    std::vector<ServedFile> files;
    std::vector<ServedFile> otherSystems;
    Json::Value manifestEntry;
};

// On failure `error` says why and the result is nullopt; files already published by then remain on
// the server, but nothing returned lists them.
std::optional<Made> MakeVersion(const Publisher& publish, const Shape& shape,
                                const TinyGameClasses& classes, const Json::Value& realList,
                                std::string& error) {
    std::optional<Json::Value> real = ParseJson(ReadFixture(shape.fixture));
    // Only the asset names are taken from this excerpt, for each shape alike; the contents are
    // made below.
    const std::optional<Json::Value> excerpt = ParseJson(ReadFixture("versions/1.19-excerpt.json"));
    if (!real || !excerpt) {
        error = "the fixtures " + shape.fixture + " and versions/1.19-excerpt.json must parse";
        return std::nullopt;
    }
    // Starting from a full copy keeps every key that isn't replaced below. `real` itself stays
    // untouched for the library lookups.
    Json::Value version = *real;
    Made made;
    std::vector<ServedFile> libraryFiles;

    Json::Value libraries(Json::arrayValue);
    for (const std::string& name : shape.libraries) {
        const Json::Value* found = FindLibrary((*real)["libraries"], name);
        if (found == nullptr) {
            error = shape.fixture + " lists no library " + name;
            return std::nullopt;
        }
        // A copy, since Declare rewrites its downloads. Libraries for other systems are kept and
        // published too; onLinux only decides which list their files go to.
        Json::Value library = *found;
        const bool onLinux = AllowedOnLinux(library);
        Json::Value& downloads = library["downloads"];
        // A library may have an artifact, classifiers or both, so the two parts are handled
        // independently.
        if (downloads.isMember("artifact")) {
            const std::string classifier = Classifier(name);
            const bool natives = classifier.starts_with("natives-");
            std::string content = Zip({{"META-INF/MANIFEST.MF", JarManifest(name)}});
            if (natives) {
                // The natives test comes before the class path test, so a natives jar never
                // carries demo.Library.
                content = NativesJar(name, classifier == "natives-linux"
                                               ? shape.nativeFile
                                               : OtherSystemsNativeFile(classifier));
            } else if (name == shape.classPathLibrary) {
                content = Zip({{"demo/Library.class", classes.LibraryClass()},
                               {"META-INF/MANIFEST.MF", JarManifest(name)}});
            }
            const Published jar =
                publish.Library(natives ? Kind::kNatives : Kind::kLibrary,
                                downloads["artifact"]["path"].asString(), content);
            Declare(downloads["artifact"], jar);
            (onLinux ? libraryFiles : made.otherSystems).push_back(jar.file);
        }
        // Read through a const view: jsoncpp's non-const [] would add the missing keys.
        const std::string linuxClassifier = std::as_const(library)["natives"]["linux"].asString();
        // getMemberNames gives a copy of the keys, and an empty list when there are no
        // classifiers, so the loop may change the entries it walks over. The "natives" object maps
        // a system to a classifier: with "linux" set to "natives-linux", just that jar counts as
        // Linux's, and only if the rules allow the library there.
        for (const std::string& classifier :
             std::as_const(downloads)["classifiers"].getMemberNames()) {
            const bool forLinux = onLinux && classifier == linuxClassifier;
            const Published jar = publish.Library(
                Kind::kNatives, downloads["classifiers"][classifier]["path"].asString(),
                NativesJar(name + ":" + classifier,
                           forLinux ? shape.nativeFile : OtherSystemsNativeFile(classifier)));
            Declare(downloads["classifiers"][classifier], jar);
            (forLinux ? libraryFiles : made.otherSystems).push_back(jar.file);
        }
        libraries.append(library);
    }
    // Replaces the real list, so libraries outside the shape vanish from the published version.
    version["libraries"] = libraries;

    Json::Value objects(Json::objectValue);
    std::vector<ServedFile> objectFiles;
    std::uint64_t totalSize = 0;
    for (const std::string& name : (*excerpt)["objects"].getMemberNames()) {
        // The version id in the content gives each version asset objects of its own, so spoiling
        // one version's object leaves the other version alone.
        const Published object = publish.Asset(shape.id + " asset " + name);
        objects[name]["hash"] = object.file.sha1;
        objects[name]["size"] = Json::UInt64(object.file.size);
        totalSize += object.file.size;
        objectFiles.push_back(object.file);
    }
    Json::Value index(Json::objectValue);
    index["objects"] = objects;
    const std::string indexId = version["assetIndex"]["id"].asString();
    const Published indexFile =
        publish.Package(Kind::kAssetIndex, indexId + ".json", WriteJson(index));
    Declare(version["assetIndex"], indexFile);
    // Declare sets the size of the index file itself; this is the sum over the objects it lists.
    version["assetIndex"]["totalSize"] = Json::UInt64(totalSize);

    // The id in version.json keeps the two client jars apart, which otherwise hold the same class
    // and would share one SHA-1 and path.
    const Published client =
        publish.Object(Kind::kClientJar, "client.jar",
                       Zip({{"Main.class", classes.MainClass()},
                            {"version.json", "{\"id\": \"" + shape.id + "\"}"}}));
    // Starts empty so that the real file's other downloads, for which nothing is published, are no
    // longer offered.
    version["downloads"] = Json::Value(Json::objectValue);
    Declare(version["downloads"]["client"], client);

    // A reference into `version`, so Declare below edits the version itself; the file's real "id"
    // is kept and becomes its served name.
    Json::Value& logFile = version["logging"]["client"]["file"];
    const Published logConfig =
        publish.Object(Kind::kLogConfig, logFile["id"].asString(), kLogConfig);
    Declare(logFile, logConfig);

    // The version file is published after its last change, because its SHA-1 and url cover the
    // whole text. "Main" is the class in the client jar above.
    version["id"] = shape.id;
    version["mainClass"] = "Main";
    const Published versionFile =
        publish.Package(Kind::kVersionFile, shape.id + ".json", WriteJson(version));

    // The list starts with the version file, client jar and log configuration; then come the Linux
    // libraries, the asset index and its objects. Files for other systems are kept apart in
    // otherSystems.
    made.files = {versionFile.file, client.file, logConfig.file};
    made.files.insert(made.files.end(), libraryFiles.begin(), libraryFiles.end());
    made.files.push_back(indexFile.file);
    made.files.insert(made.files.end(), objectFiles.begin(), objectFiles.end());

    // The real entry is copied whole, and only its id, hash and url are replaced afterwards. If
    // none matches, manifestEntry stays null, which is how the failure is noticed.
    for (const Json::Value& listed : realList["versions"]) {
        if (listed["id"].asString() == shape.manifestId) {
            made.manifestEntry = listed;
        }
    }
    if (made.manifestEntry.isNull()) {
        error = "the version list lists no " + shape.manifestId;
        return std::nullopt;
    }
    made.manifestEntry["id"] = shape.id;
    made.manifestEntry["sha1"] = versionFile.file.sha1;
    made.manifestEntry["url"] = versionFile.url;
    return made;
}

}  // namespace

// Stops at the first problem with the reason in error_; the version list is then never published,
// and versions_ holds just the versions finished before it.
ModernGameMirror::ModernGameMirror(const LoopbackServer& server) : server_(server) {
    const TinyGameClasses classes;
    error_ = classes.Error();
    if (!error_.empty()) {
        return;
    }
    const std::optional<Json::Value> realList =
        ParseJson(ReadFixture("versions/version_manifest_v2.json"));
    if (!realList) {
        error_ = "the fixture versions/version_manifest_v2.json must parse";
        return;
    }
    const Publisher publish(server);
    Json::Value list(Json::objectValue);
    // Has to be the id of a version that the loop below publishes, or "latest" would point to
    // nothing in the list.
    list["latest"]["release"] = kModernVersion;
    list["latest"]["snapshot"] = kModernVersion;
    list["versions"] = Json::Value(Json::arrayValue);
    for (const Shape& shape : Shapes()) {
        std::optional<Made> made = MakeVersion(publish, shape, classes, *realList, error_);
        if (!made) {
            return;
        }
        list["versions"].append(made->manifestEntry);
        versions_[shape.id] = {std::move(made->files), std::move(made->otherSystems)};
    }
    // Last, because the list carries the SHA-1 and url of each version file.
    publish.VersionList(WriteJson(list));
}

// An unknown id gives a reference to a shared empty list instead of an error, so a mistyped id
// looks like a version without files.
const std::vector<ModernGameMirror::ServedFile>& ModernGameMirror::Files(
    const std::string& versionId) const {
    static const std::vector<ServedFile> none;
    const auto found = versions_.find(versionId);
    return found == versions_.end() ? none : found->second.files;
}

const std::vector<ModernGameMirror::ServedFile>& ModernGameMirror::OtherSystemsFiles(
    const std::string& versionId) const {
    static const std::vector<ServedFile> none;
    const auto found = versions_.find(versionId);
    return found == versions_.end() ? none : found->second.otherSystems;
}

// Takes the `official` path of a ServedFile. The BMCLAPI copy stays, and a file that is already
// gone is no error, so a repeated call does no harm.
void ModernGameMirror::DropFromOfficial(const std::string& officialPath) const {
    std::error_code ignored;
    std::filesystem::remove(server_.Mirror().Path() + officialPath.substr(1), ignored);
}

// Accepts either path of a ServedFile and changes that copy alone. The JSON still names the old
// SHA-1 and size, so a client that checks them can tell the page from the file.
void ModernGameMirror::ReplaceWithHtml(const std::string& path) const {
    server_.Mirror().Write(path.substr(1),
                           "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
                           "<body>Sign in to the network to continue.</body></html>\n");
}
