#include "tests/support/LoaderMirror.h"

#include <json/json.h>

#include "common/FileHash.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/JsonFields.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/JavaCompile.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ZipWriter.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// Builds the archive on disk because WriteZip takes a path, then returns its bytes. An archive
// that cannot be read back gives an empty text.
std::string Zip(const Items& items) {
    const TempFolder folder;
    const std::string path = folder.Path() + "made.jar";
    WriteZip(path, items);
    return platform::ReadFile(path).value_or("");
}

// The library's name goes into the manifest so that different libraries get different bytes, and
// with them different hashes.
std::string LibraryJar(const std::string& name) {
    return Zip({{"META-INF/MANIFEST.MF",
                 "Manifest-Version: 1.0\r\nImplementation-Title: " + name + "\r\n\r\n"}});
}

std::string WriteJson(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    return Json::writeString(writer, value);
}

// Maps "a.b.Main" to "a/b/Main.class". The result serves both as the entry name in a jar and as
// the path below the folder javac wrote to.
std::string ClassFile(const std::string& className) {
    std::string path = className;
    for (char& c : path) {
        c = c == '.' ? '/' : c;
    }
    return path + ".class";
}

}  // namespace

LoaderMirror::LoaderMirror(LoopbackServer& server) {
    if (!processor_.Error().empty()) {
        error_ = processor_.Error();
        return;
    }
    // Has to come before publishing, as both loaders read their main class from classes_.
    error_ = CompileJava({FixturePath("loader/stand-ins/KnotClient.java"),
                          FixturePath("loader/stand-ins/BootstrapLauncher.java")},
                         classes_.Path());
    if (!error_.empty()) {
        return;
    }
    PublishFabric(server);
    PublishNeoForge(server);
}

// Starts from a real profile fixture and redirects its libraries to this server. It needs a server
// it can change, because the version list is set as a fixed answer instead of a mirror file.
void LoaderMirror::PublishFabric(LoopbackServer& server) {
    const TempFolder& mirror = server.Mirror();
    const std::string maven = server.MakeEndpoints().sources.fabricMaven;
    // The service answers at .../loader/m21 and below it, which one folder cannot hold: the
    // list is the server's fixed answer for its path.
    server.SendErrorStatus(std::string("/official/fabric-meta/v2/versions/loader/") + kGame, 200,
                           ReadFixture("loader/fabric-loader-versions-1.21.11.json"));
    Json::Value profile =
        json_fields::Parse(ReadFixture("versions/fabric-loader-0.19.3-1.21.11.json")).value();
    // The id and parent are set to the constants of this class, so the profile matches the version
    // path it is published under.
    profile["id"] = kFabricId;
    profile["inheritsFrom"] = kGame;
    Json::Value& libraries = profile["libraries"];
    for (Json::ArrayIndex i = 0; i < libraries.size(); ++i) {
        Json::Value& library = libraries[i];
        const std::string name = library["name"].asString();
        const std::string path = MavenPath(name);
        // The loader's own jar must contain the compiled main class to be startable; the other
        // libraries only need to exist. The slash before the file name keeps a longer name with
        // the same ending from matching.
        const std::string jar =
            path.ends_with(std::string("/") + kFabricLoaderJar)
                ? Zip({{ClassFile(kFabricMain),
                        platform::ReadFile(classes_.Path() + ClassFile(kFabricMain)).value_or("")}})
                : LibraryJar(name);
        // The fixture's checksums and sizes describe the real jars and would not fit the ones made
        // here.
        for (const char* stated : {"md5", "sha1", "sha256", "sha512", "size"}) {
            library.removeMember(stated);
        }
        // Only the repository's base address is given; the jar lies below it at its Maven path.
        library["url"] = maven + "/";
        mirror.Write("official/fabric-maven/" + path, jar);
        // Covers three ways of stating a checksum: the first library has it in the profile, the
        // second in a .sha1 file beside the jar, and the remaining ones have none.
        if (i == 0) {
            library["sha1"] = TextSha1(jar);
        } else if (i == 1) {
            mirror.Write("official/fabric-maven/" + path + ".sha1", TextSha1(jar));
        }
    }
    mirror.Write(std::string("official/fabric-meta/v2/versions/loader/") + kGame + "/" +
                     kFabricVersion + "/profile/json",
                 WriteJson(profile));
}

// Builds an installer whose single processor step produces the patched client jar. The other parts
// are what that step and the resulting version need: the processor, one ordinary library and the
// version list.
void LoaderMirror::PublishNeoForge(const LoopbackServer& server) {
    const TempFolder& mirror = server.Mirror();
    const std::string maven = server.MakeEndpoints().sources.neoforgeMaven;
    const std::string processorName = "net.example:processor:1.0";
    const std::string processorPath = MavenPath(processorName);
    mirror.Write("official/neoforge-maven/" + processorPath, processor_.Jar());
    const std::string busName = "net.neoforged:bus:1.0";
    const std::string bus = LibraryJar(busName);
    mirror.Write("official/neoforge-maven/" + MavenPath(busName), bus);
    mirror.Write("official/neoforge-maven/net/neoforged/neoforge/maven-metadata.xml",
                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<metadata>\n"
                             "  <groupId>net.neoforged</groupId>\n  <artifactId>neoforge</artifactId>\n"
                             "  <versioning>\n    <versions>\n      <version>") +
                     kNeoForgeVersion + "</version>\n    </versions>\n  </versioning>\n</metadata>\n");

    // This is the jar the processor step is expected to produce. It is made in advance so that its
    // hash can be written into the profile.
    const std::string patched =
        Zip({{ClassFile(kNeoForgeMain),
              platform::ReadFile(classes_.Path() + ClassFile(kNeoForgeMain)).value_or("")}});
    const std::string patchedName = std::string("net.neoforged:neoforge:") + kNeoForgeVersion + ":client";
    // Describes a library with its full address, hash and size, all taken from the content passed
    // in, so the entry cannot drift from the bytes.
    const auto artifact = [](const std::string& name, const std::string& url, const std::string& content) {
        Json::Value library;
        library["name"] = name;
        library["downloads"]["artifact"]["path"] = MavenPath(name);
        library["downloads"]["artifact"]["url"] = url;
        library["downloads"]["artifact"]["sha1"] = TextSha1(content);
        // The explicit type avoids an ambiguous choice among the number constructors of
        // Json::Value.
        library["downloads"]["artifact"]["size"] = Json::UInt64(content.size());
        return library;
    };

    Json::Value profile;
    profile["spec"] = 1;
    profile["profile"] = "NeoForge";
    profile["version"] = kNeoForgeId;
    profile["minecraft"] = kGame;
    profile["json"] = "/version.json";
    // The notation of a data value tells its kind: square brackets hold a Maven name, single
    // quotes a literal text, and a leading slash a file inside the installer.
    profile["data"]["PATCHED"]["client"] = "[" + patchedName + "]";
    profile["data"]["PATCHED"]["server"] = std::string("[net.neoforged:neoforge:") + kNeoForgeVersion + ":server]";
    profile["data"]["PATCHED_SHA"]["client"] = "'" + TextSha1(patched) + "'";
    profile["data"]["PATCHED_SHA"]["server"] = "''";
    profile["data"]["BINPATCH"]["client"] = "/data/client.lzma";
    profile["data"]["BINPATCH"]["server"] = "/data/server.lzma";
    Json::Value step;
    step["jar"] = processorName;
    step["classpath"] = Json::Value(Json::arrayValue);
    // The names in braces refer to the data entries above. For the client, the step reads
    // data/client.lzma and writes the file named by PATCHED.
    for (const char* arg : {"--input", "{BINPATCH}", "--output", "{PATCHED}"}) {
        step["args"].append(arg);
    }
    // Ties the output to its expected SHA-1, so a step that produced other bytes can be told from
    // a successful one.
    step["outputs"]["{PATCHED}"] = "{PATCHED_SHA}";
    profile["processors"].append(step);
    profile["libraries"].append(artifact(processorName, maven + "/" + processorPath, processor_.Jar()));

    Json::Value version;
    version["id"] = kNeoForgeId;
    version["inheritsFrom"] = kGame;
    version["type"] = "release";
    version["mainClass"] = kNeoForgeMain;
    // The empty address marks a library that is not downloaded: the processor step makes it, and
    // the hash and size still describe the result.
    version["libraries"].append(artifact(patchedName, "", patched));
    version["libraries"].append(artifact(busName, maven + "/" + MavenPath(busName), bus));

    // Despite its name, data/client.lzma holds the finished jar, not compressed data. The output
    // matches PATCHED_SHA only if the processor passes its input on unchanged.
    const std::string installer = Zip({{"install_profile.json", WriteJson(profile)},
                                       {"version.json", WriteJson(version)},
                                       {"data/client.lzma", patched}});
    const std::string installerPath = std::string("official/neoforge-maven/net/neoforged/neoforge/") +
                                      kNeoForgeVersion + "/neoforge-" + kNeoForgeVersion +
                                      "-installer.jar";
    mirror.Write(installerPath, installer);
    // Hashes the very bytes written above; building the installer a second time could give a
    // different archive.
    mirror.Write(installerPath + ".sha1", TextSha1(installer));
}
