/*
 * Gives the fuzz targets a scratch folder, ways to read their input, and checks that end the
 * process. The scratch folder is made on first use, together with environment variables that hold
 * for the whole process, so a target has to ask for it before code that reads them. A broken
 * property ends in abort, so it cannot be caught or passed over.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>

const std::string& ScratchFolder() {
    // The body runs once, on the first call; later calls return the same string and leave the
    // environment alone.
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorlane-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern itself, so the paths built from
        // it below are the real ones.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
        // Inputs name addresses of their own (a maven repository, a redirect): every
        // request to a host other than this machine goes to a proxy that refuses it, so
        // none leaves the machine, whatever a target hands a client.
        ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        return pattern + "/";
    }();
    return folder;
}

void ForEachPathBelow(const std::string& root,
                      const std::function<void(const std::string&)>& visit) {
    std::error_code error;
    // The error_code overloads do not throw: a root that cannot be opened gives no visits, and a
    // failed step ends the walk early.
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        visit(it->path().string());
    }
}

LoaderInstallContext UnreachableLoaderContext(const std::string& game, DownloadSource source) {
    LoaderInstallContext context;
    context.gamePath = game;
    context.source = source;
    // The scratch folder keeps other hosts off the network as well.
    const std::string nowhere = "http://127.0.0.1:9";
    context.endpoints = Endpoints{"127.0.0.1:9", "127.0.0.1:9", "127.0.0.1:9",
                                  "127.0.0.1:9", "127.0.0.1:9", "1"};
    context.endpoints.sources = GameSources{nowhere, nowhere, nowhere, nowhere, nowhere, nowhere,
                                            nowhere, nowhere, nowhere, nowhere, nowhere,
                                            nowhere, nowhere};
    context.retry.tries = 1;
    context.retry.firstPause = std::chrono::milliseconds(0);
    return context;
}

void Require(bool property, const char* what) {
    if (!property) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string> Fields(std::string_view text, std::size_t count) {
    std::vector<std::string> fields;
    // Stops one short of count, so the last field keeps the rest, NULs included: "a\0b\0c" with
    // count 2 gives "a" and "b\0c".
    while (fields.size() + 1 < count) {
        const std::size_t nul = text.find('\0');
        if (nul == std::string_view::npos) {
            break;
        }
        fields.emplace_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    fields.emplace_back(text);
    // Pads with empty strings, so callers may index up to count - 1 unchecked; a count of 0 drops
    // the one field added above.
    fields.resize(count);
    return fields;
}
