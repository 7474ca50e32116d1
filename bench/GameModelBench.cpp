// The launch's local work for one version: loading its two JSON files, checking that every
// file of a fully installed version exists, building the command line, and the whole
// launch from the click to the started game process, and the launcher's memory after a
// game has printed 1 GB.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/ProcessStatus.h"
#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchEvent.h"
#include "launcher/launch/LaunchProcedure.h"
#include "launcher/launch/Libraries.h"
#include "launcher/launch/LogBuffer.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ZipWriter.h"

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

// A fresh temporary folder for a program folder, ending with "/".
std::string MakeBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-bench-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data())) + "/";
}

// Writes kAssetObjects one-byte objects into the game folder and returns their index.
Json::Value WriteAssetObjects(const std::string& game) {
    Json::Value index;
    for (int i = 0; i < kAssetObjects; ++i) {
        Json::Value object;
        object["hash"] = Hash(i);
        object["size"] = 1;
        index["objects"]["minecraft/sounds/step/" + std::to_string(i) + ".ogg"] = object;
        WriteFile(game + "assets/objects/" + Hash(i).substr(0, 2) + "/" + Hash(i), "a");
    }
    return index;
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
        root = MakeBenchFolder();
        game = root + ".minecraft/";

        const Json::Value index = WriteAssetObjects(game);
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
            const std::string path = LibraryLocalPath(game, library.name, host.Classifier(library), host);
            WriteFile(path, "jar");
            if (!host.Classifier(library).empty()) {
                WriteZip(path, {{"libnative.so", "native"}, {"META-INF/MANIFEST.MF", "manifest"}});
            }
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

// Times a launch up to the moment the game process runs; the "game" ends at once.
class StartTimer : public LaunchListener {
public:
    void OnLaunchEvent(LaunchEvent event) override {
        if (const auto* message = std::get_if<launch_events::UserMessage>(&event)) {
            failure = message->text;
        } else if (const auto* download = std::get_if<launch_events::DownloadStarted>(&event)) {
            failure = std::to_string(download->fileCount) + " files missing";
            cancel.Cancel();
        } else if (std::holds_alternative<launch_events::GameStarted>(event)) {
            started = std::chrono::steady_clock::now();
        }
    }

    CancelFlag cancel;
    std::chrono::steady_clock::time_point started;
    std::string failure;
};

// Launches the installed version from the program folder root, offline, over and over,
// timing each from the click to the game process started.
void TimeLaunches(benchmark::State& state, const std::string& root, const std::string& game,
                  const std::string& versionId, DownloadSource source, const Endpoints& endpoints) {
    CLauncherConfig settings(root);
    settings.Load();
    settings.SetGamePath(game);
    settings.SetJavaPath("/bin/true");
    settings.SetIsShowCmd("false");
    settings.SetDownloadSource(source);
    settings.Save();
    StartTimer timer;
    LaunchData data;
    for (auto _ : state) {
        const auto click = std::chrono::steady_clock::now();
        LaunchProcedure launch(timer, timer.cancel, {"Survival", versionId}, data,
                               {root, endpoints, HostOs::Current(), RetryPolicy{},
                                DefaultJavaRoots(root)});
        if (launch.Run() != LaunchOutcome::kGameEnded) {
            state.SkipWithError(timer.failure.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(timer.started - click).count());
    }
    state.counters["assets"] = double(data.assetObjects.size());
    state.counters["libraries"] = double(data.versionDescriptor.libraries.size());
}

// The whole launch of the installed version, offline, with the mirror on the loopback
// holding the same two JSON files (the refreshes, beside the launch, ask and keep the
// local copies) and the usage request answered there too.
void FromClickToGameStarted(benchmark::State& state) {
    const InstalledVersion& version = Version();
    LoopbackServer server;
    for (const char* file : {"versions/1.7.10/1.7.10.json", "assets/indexes/1.7.10.json"}) {
        const std::string served = std::string(file).starts_with("assets/")
                                       ? std::string(file).substr(std::string("assets/").size())
                                       : std::string(file);
        server.Mirror().Write(served, platform::ReadFile(version.game + file).value_or(""));
    }
    TimeLaunches(state, version.root, version.game, "1.7.10", DownloadSource::kMirror,
                 server.MakeEndpoints());
}
BENCHMARK(FromClickToGameStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string RealFile(const std::string& relative) {
    return platform::ReadFile(std::string(VORLANE_SOURCE_DIR) + "/tests/data/versions/" + relative)
        .value_or("");
}

// Mojang's list of 907 versions, as the picker and the launch read it.
void ReadVersionList900(benchmark::State& state) {
    const std::string path = std::string(VORLANE_SOURCE_DIR) + "/tests/data/versions/version_manifest_v2.json";
    VersionManifest manifest;
    for (auto _ : state) {
        LoadVersionManifest(path, manifest);
        benchmark::DoNotOptimize(manifest.versions.data());
    }
    state.counters["versions"] = double(manifest.versions.size());
}
BENCHMARK(ReadVersionList900)->Unit(benchmark::kMillisecond);

// The real 1.21.11 version file: 107 libraries, both argument sections, every rule.
void ReadVersionFile121(benchmark::State& state) {
    const std::string text = RealFile("1.21.11.json");
    VersionDescriptor descriptor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseVersionDescriptor(text, descriptor));
    }
    state.counters["libraries"] = double(descriptor.libraries.size());
}
BENCHMARK(ReadVersionFile121)->Unit(benchmark::kMicrosecond);

// The real 1.21.11 version file installed with stand-in files whose checksums it states
// (each library, the client jar, the log configuration) and an index of 4,000 objects.
struct InstalledModernVersion {
    std::string root;
    std::string game;

    static Json::Value Download(const std::string& path, const std::string& content) {
        WriteFile(path, content);
        Json::Value file;
        file["sha1"] = TextSha1(content);
        file["size"] = Json::Int64(content.size());
        file["url"] = "http://127.0.0.1:9/unused";
        return file;
    }

    InstalledModernVersion() {
        root = MakeBenchFolder();
        game = root + ".minecraft/";
        Json::Value version;
        Json::Reader().parse(RealFile("1.21.11.json"), version);
        const std::string id = version["id"].asString();
        const Json::Value index = WriteAssetObjects(game);
        const std::string indexId = version["assetIndex"]["id"].asString();
        Json::Value indexFile =
            Download(game + "assets/indexes/" + indexId + ".json", Json::FastWriter().write(index));
        indexFile["id"] = indexId;
        version["assetIndex"] = indexFile;
        version["downloads"]["client"] =
            Download(game + "versions/" + id + "/" + id + ".jar", "client jar");
        Json::Value& logFile = version["logging"]["client"]["file"];
        const std::string logId = logFile["id"].asString();
        Json::Value logDownload = Download(game + "assets/log_configs/" + logId, "<Configuration/>");
        logDownload["id"] = logId;
        logFile = logDownload;
        for (Json::Value& library : version["libraries"]) {
            Json::Value& artifact = library["downloads"]["artifact"];
            const std::string path = artifact["path"].asString();
            Json::Value file = Download(game + "libraries/" + path, "jar " + path);
            file["path"] = path;
            artifact = file;
        }
        WriteFile(game + "versions/" + id + "/" + id + ".json", Json::StyledWriter().write(version));
    }
    ~InstalledModernVersion() { std::filesystem::remove_all(root); }
};

// The whole launch of the installed 1.21.11, offline, from Mojang's servers (none is
// asked: every file is in place and holds what its version file says).
void FromClickToGameStarted121(benchmark::State& state) {
    static InstalledModernVersion version;
    const LoopbackServer server;
    TimeLaunches(state, version.root, version.game, "1.21.11", DownloadSource::kOfficial,
                 server.MakeEndpoints());
}
BENCHMARK(FromClickToGameStarted121)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the output the way the log window does.
class LogKeeper : public LaunchListener {
public:
    void OnLaunchEvent(LaunchEvent event) override {
        if (std::holds_alternative<launch_events::GameStarted>(event)) {
            view.Clear();
        } else if (const auto* output = std::get_if<launch_events::GameOutput>(&event)) {
            view.Append(output->text);
            bytes += double(output->text.size());
        }
    }

    LogBuffer view;
    double bytes = 0;
};

// The resident set of this process in MiB, from the kernel's own figure.
// A game that prints 1 GB of log lines, shown in the log window and kept in the log file;
// the figures are the peak and final resident memory of the launcher.
void GameOutputOfOneGigabyte(benchmark::State& state) {
    const InstalledVersion& version = Version();
    const std::string folder = version.root + "Instance/Output/";
    MakeDirectories(folder);
    const GameRun run{"/bin/sh -c \"yes '[12:00:00] [Client thread/INFO]: Setting user: Steve' | "
                      "head -c 1073741824\"",
                      folder, true, "0123456789abcdef", ""};
    LogKeeper keeper;
    for (auto _ : state) {
        RunGameProcess(run, keeper);
    }
    state.counters["output_MiB"] = keeper.bytes / (1 << 20);
    state.counters["kept_lines"] = double(keeper.view.LineCount());
    state.counters["peak_rss_MiB"] = double(ProcessStatusValue("VmHWM:")) / 1024;
    state.counters["rss_MiB"] = double(ProcessStatusValue("VmRSS:")) / 1024;
    std::filesystem::remove_all(folder);
}
BENCHMARK(GameOutputOfOneGigabyte)->Iterations(1)->Unit(benchmark::kSecond);

// 100 MB of output in 4 KB pieces, with and without line breaks, kept by the log window's
// buffer: one endless line must cost about as much as ordinary lines.
void KeepOutputInTheLogBuffer(benchmark::State& state) {
    const bool lineBreaks = state.range(0) != 0;
    std::string piece(4096, 'x');
    if (lineBreaks) {
        for (std::size_t at = 99; at < piece.size(); at += 100) {
            piece[at] = '\n';
        }
    }
    for (auto _ : state) {
        LogBuffer buffer;
        for (int i = 0; i < 100 * 256; ++i) {
            buffer.Append(piece);
        }
        benchmark::DoNotOptimize(buffer.Bytes());
    }
}
BENCHMARK(KeepOutputInTheLogBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
