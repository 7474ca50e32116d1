#pragma once

#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TinyProcessorJar.h"

class LoopbackServer;

// Fabric and a NeoForge-style loader for ModernGameMirror's modern version ("m21") on a
// loopback server, under the loader hosts LoopbackServer::MakeEndpoints() names (official
// layout). Fabric: its real loader list and its real 1.21.11 profile, turned to m21, whose
// libraries are small jars on the loopback maven (the first with its SHA-1 in the profile,
// the second with a ".sha1" beside it); the loader's jar holds a stand-in for Fabric's main
// class. NeoForge: a maven-metadata.xml listing one build and its installer (with a
// ".sha1"), whose one client step (the tiny processor, served with its SHA-1) copies the
// installer's /data/client.lzma, a jar holding a stand-in for NeoForge's main class, to the
// loader's client jar. Each stand-in prints kMainLinePrefix, its class name and the class
// path, then starts the tiny game.
class LoaderMirror {
public:
    static constexpr const char* kGame = "m21";
    static constexpr const char* kFabricVersion = "0.19.3";
    static constexpr const char* kFabricId = "fabric-loader-0.19.3-m21";
    static constexpr const char* kFabricMain = "net.fabricmc.loader.impl.launch.knot.KnotClient";
    static constexpr const char* kFabricLoaderJar = "fabric-loader-0.19.3.jar";
    static constexpr const char* kNeoForgeVersion = "m21.1.77";
    static constexpr const char* kNeoForgeId = "neoforge-m21.1.77";
    static constexpr const char* kNeoForgeMain = "cpw.mods.bootstraplauncher.BootstrapLauncher";
    // The loader's jar that the installer's step makes, and a library it downloads.
    static constexpr const char* kNeoForgeClientJar = "neoforge-m21.1.77-client.jar";
    static constexpr const char* kNeoForgeLibraryJar = "bus-1.0.jar";
    static constexpr const char* kMainLinePrefix = "loader main: ";

    // Compiles the stand-ins (javac must exist) and writes everything into the server's
    // folder.
    explicit LoaderMirror(LoopbackServer& server);

    // Why the mirror could not be made; empty when it was.
    const std::string& Error() const { return error_; }

private:
    void PublishFabric(LoopbackServer& server);
    void PublishNeoForge(const LoopbackServer& server);

    TempFolder classes_;
    TinyProcessorJar processor_;
    std::string error_;
};
