#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class LoopbackServer;

// Two versions on a loopback server, laid out as Mojang's servers lay them out, under the
// paths that LoopbackServer::MakeEndpoints() gives its sources (/official/meta,
// /official/data, /official/libraries, /official/resources), and a second copy in BMCLAPI's
// layout under /bmclapi (meta and data files at the same paths, libraries under
// /bmclapi/maven, asset objects under /bmclapi/assets). "m21" is the real 1.21.11 version
// file and "c12" the real 1.12.2 one (tests/data/versions), cut down to a few libraries and
// objects: every jar is a tiny one made here, the client jar holds the tiny Java game of
// tests/data/launch, and every sha1, size and url in the files is that of the file served.
// The version list lists both, as Mojang's does, with the official urls.
class ModernGameMirror {
public:
    static constexpr const char* kModernVersion = "m21";
    static constexpr const char* kClassicVersion = "c12";
    static constexpr const char* kManifestPath = "/official/meta/mc/game/version_manifest_v2.json";
    static constexpr const char* kBmclapiManifestPath = "/bmclapi/mc/game/version_manifest_v2.json";
    // What the game prints when the launcher gave it everything a version file asks for.
    static constexpr const char* kChecksLine =
        "modern checks: classpath=true natives=true assets=true logconfig=true\n";
    // How the stand-in native libraries in the natives jars begin; the game looks for it.
    static constexpr const char* kNativeMark = "stands in for a native library";

    enum class Kind {
        kVersionFile,
        kClientJar,
        kLogConfig,
        kLibrary,  // a jar for the class path
        kNatives,  // a jar holding a native library (with META-INF/ beside it)
        kAssetIndex,
        kAssetObject,
    };

    // One file, served twice with the same content.
    struct ServedFile {
        Kind kind = Kind::kLibrary;
        std::string official;  // its path on the server in Mojang's layout
        std::string bmclapi;   // its path in BMCLAPI's layout
        std::string sha1;
        std::size_t size = 0;
    };

    // Compiles the game (javac must exist) and writes both layouts into the server's folder.
    explicit ModernGameMirror(const LoopbackServer& server);

    // Why the mirror could not be made; empty when it was.
    const std::string& Error() const { return error_; }

    // Every file a start of the version on Linux fetches: the version file, the client jar,
    // the log configuration, the libraries and natives in the order the version lists them,
    // the asset index and its objects. Empty for an unknown version.
    const std::vector<ServedFile>& Files(const std::string& versionId) const;
    // The files the version lists for Windows or macOS only: served as well, but a start on
    // Linux must never ask for them.
    const std::vector<ServedFile>& OtherSystemsFiles(const std::string& versionId) const;

    // Removes the file at this path of the official layout: only BMCLAPI still has it.
    void DropFromOfficial(const std::string& officialPath) const;
    // Replaces the file at this path (either layout) with an HTML page, as a captive portal
    // or a mirror's error page sent with status 200 would.
    void ReplaceWithHtml(const std::string& path) const;

private:
    struct Version {
        std::vector<ServedFile> files;
        std::vector<ServedFile> otherSystems;
    };

    const LoopbackServer& server_;
    std::map<std::string, Version> versions_;
    std::string error_;
};
