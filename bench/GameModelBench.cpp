// The launch's local work for one version: loading its two JSON files, checking that every
// file of a fully installed version exists, and building the command line.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/FileUtil.h"
#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/store/CLauncherConfig.h"

namespace {

constexpr int kAssetObjects = 4000;
constexpr int kLibraries = 40;

std::string Hash(int i) {
    char text[41];
    std::snprintf(text, sizeof text, "%08x%032x", i * 2654435761u, i);
    return text;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A game folder with one fully installed version "1.7.10": descriptor, index, every
// library, the client jar and every asset object.
struct InstalledVersion {
    std::string root;
    std::string game;
    VersionDescriptor descriptor;
    std::vector<AssetObject> assets;
    HostOs host = HostOs::Current();

    InstalledVersion() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-bench-XXXXXX").string();
        root = std::string(::mkdtemp(pattern.data())) + "/";
        game = root + ".minecraft/";

        Json::Value index;
        for (int i = 0; i < kAssetObjects; ++i) {
            Json::Value object;
            object["hash"] = Hash(i);
            object["size"] = 1000 + i;
            index["objects"]["minecraft/sounds/step/" + std::to_string(i) + ".ogg"] = object;
            WriteFile(game + "assets/objects/" + Hash(i).substr(0, 2) + "/" + Hash(i), "a");
        }
        WriteFile(game + "assets/indexes/1.7.10.json", Json::FastWriter().write(index));

        Json::Value version;
        version["id"] = "1.7.10";
        version["assets"] = "1.7.10";
        version["mainClass"] = "net.minecraft.client.main.Main";
        version["minecraftArguments"] =
            "--username ${auth_player_name} --version ${version_name} --gameDir ${game_directory} "
            "--assetsDir ${assets_root} --assetIndex ${assets_index_name} --uuid ${auth_uuid} "
            "--accessToken ${auth_access_token} --userProperties ${user_properties} --userType "
            "${user_type}";
        for (int i = 0; i < kLibraries; ++i) {
            Json::Value library;
            library["name"] = "org.example.group" + std::to_string(i) + ":artifact" +
                              std::to_string(i) + ":1." + std::to_string(i);
            if (i % 10 == 0) {
                library["natives"]["linux"] = "natives-linux";
                library["natives"]["windows"] = "natives-windows-${arch}";
                library["extract"]["exclude"].append("META-INF/");
            }
            version["libraries"].append(library);
        }
        WriteFile(game + "versions/1.7.10/1.7.10.json", Json::StyledWriter().write(version));
        WriteFile(game + "versions/1.7.10/1.7.10.jar", "jar");

        LoadVersionDescriptor(game, "1.7.10", descriptor);
        LoadAssetIndex(game, "1.7.10", assets);
        for (const LibraryEntry& library : descriptor.libraries) {
            WriteFile(LibraryLocalPath(game, library.name, host.Classifier(library), host), "jar");
        }
    }
    ~InstalledVersion() { std::filesystem::remove_all(root); }
};

InstalledVersion& Version() {
    static InstalledVersion version;
    return version;
}

void LoadAssetIndex4000(benchmark::State& state) {
    std::vector<AssetObject> objects;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadAssetIndex(Version().game, "1.7.10", objects));
    }
    state.counters["objects"] = double(objects.size());
}
BENCHMARK(LoadAssetIndex4000)->Unit(benchmark::kMillisecond);

void LoadDescriptor40Libraries(benchmark::State& state) {
    VersionDescriptor descriptor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadVersionDescriptor(Version().game, "1.7.10", descriptor));
    }
    state.counters["libraries"] = double(descriptor.libraries.size());
}
BENCHMARK(LoadDescriptor40Libraries)->Unit(benchmark::kMicrosecond);

void CheckEveryInstalledFile(benchmark::State& state) {
    const InstalledVersion& version = Version();
    int present = 0;
    for (auto _ : state) {
        present = 0;
        for (const LibraryEntry& library : version.descriptor.libraries) {
            present += FileExists(LibraryLocalPath(version.game, library.name,
                                                   version.host.Classifier(library), version.host));
        }
        present += FileExists(version.game + "/versions/1.7.10/1.7.10.jar");
        for (const AssetObject& asset : version.assets) {
            present += FileExists(version.game + "/assets/objects/" + asset.hash.substr(0, 2) + "/" +
                                  asset.hash);
        }
    }
    state.counters["files"] = present;
}
BENCHMARK(CheckEveryInstalledFile)->Unit(benchmark::kMillisecond);

void BuildTheCommandLine(benchmark::State& state) {
    const InstalledVersion& version = Version();
    CLauncherConfig settings(version.root);
    settings.SetIsAutoMallocMemory("false");
    settings.SetJVMMemoryMin("512");
    settings.SetJVMMemoryMax("2048");
    LaunchArguments arguments;
    arguments.descriptor = version.descriptor;
    arguments.javaPath = "/usr/lib/jvm/java-17-openjdk-amd64/bin/java";
    arguments.playerName = "Steve";
    arguments.gameFolder = version.game;
    arguments.instanceName = "Survival";
    arguments.userType = "legacy";
    std::size_t length = 0;
    for (auto _ : state) {
        length = BuildCommandLine(arguments, settings).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = double(length);
}
BENCHMARK(BuildTheCommandLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
