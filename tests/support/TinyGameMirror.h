#pragma once

#include <string>

class LoopbackServer;

// Version "t1" on a loopback mirror (listed second, after a "t0" that has no files): its descriptor, a library and a Linux natives archive,
// an asset index with two objects, and a client jar whose main class is a tiny Java "game"
// compiled here with the machine's JDK. The game checks its class path, natives, assets
// and game folder, and prints its session and a line saying what it found.
class TinyGameMirror {
public:
    static constexpr const char* kVersion = "t1";
    // The files a first start downloads: two libraries, the client jar, two objects.
    static constexpr std::size_t kFileCount = 5;
    // What the game prints when everything it needs is in place.
    static constexpr const char* kChecksLine =
        "game checks: natives=true library=true assets=true gameDir=true\n";

    // Compiles the game (javac must exist) and writes the mirror into the server's folder.
    explicit TinyGameMirror(const LoopbackServer& server);

    // Why the game could not be compiled; empty when it was.
    const std::string& Error() const { return error_; }

    // Settings in programFolder for a start with the machine's JVM, the game folder
    // beside the launcher, the game's output shown and this mirror as the download source.
    static bool PrepareSettings(const std::string& programFolder);

private:
    std::string error_;
};
