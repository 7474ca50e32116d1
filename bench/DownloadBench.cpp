// The download worker against the curl command line on the same loopback mirror: both
// fetch a version's 1,000 asset objects (1 to 20 KB) and 30 libraries with a HEAD and a
// GET for each file, once as fast as the mirror answers and once with 20 ms before every
// response.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "common/CurlHandle.h"
#include "common/FileUtil.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int kAssets = 1000;

std::string Noise(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    std::uint32_t state = seed * 2654435761u;
    for (char& c : text) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state);
    }
    return text;
}

constexpr int kLibraries = 30;

struct Mirror {
    LoopbackServer server;
    std::vector<std::string> paths;  // as served, e.g. "/objects/00/0000"

    Mirror() {
        for (int i = 0; i < kAssets; ++i) {
            const std::size_t size = 1024 + std::size_t(i * 7919) % (19 * 1024);
            char name[32];
            std::snprintf(name, sizeof name, "%02x/%08x", i % 256, i);
            paths.push_back(std::string("/objects/") + name);
            server.Mirror().Write(paths.back().substr(1), std::string(size, char('a' + i % 26)));
        }
        for (int i = 0; i < kLibraries; ++i) {
            paths.push_back("/libs/org/example/lib" + std::to_string(i) + "/1.0/lib" +
                            std::to_string(i) + "-1.0.jar");
            // Libraries are real jars, since a jar must read back as an archive; the
            // content does not compress, so the transfer keeps its size.
            const std::string jar = server.Mirror().Path() + paths.back().substr(1);
            MakeDirectories(jar);
            WriteZip(jar, {{"Lib.class", Noise(64 * 1024 + std::size_t(i) * 4096, unsigned(i) + 1)}});
        }
    }
};

Mirror& TheMirror() {
    static HttpLibrary http;
    static Mirror mirror;
    return mirror;
}

class WaitForFinish : public DownloadReceiver {
public:
    void DownloadIndex(int, int) override {}
    void DownloadProgress(int, int) override {}
    void DownloadFile(const std::string&, int) override {}
    void DownloadSpeed(int) override {}
    void DownloadFailed(const std::string&) override {}
    void DownloadFinished(int result, const std::vector<std::string>&) override {
        const std::lock_guard lock(mutex_);
        result_ = result;
        done_.notify_all();
    }
    int Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return result_ != 0; });
        return result_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int result_ = 0;
};

void DownloadWorker(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    mirror.server.DelayEveryResponse(std::chrono::milliseconds(state.range(0)));
    for (auto _ : state) {
        TempFolder target;
        DownloadList entries;
        for (const std::string& path : mirror.paths) {
            entries.push_back({path, target.Path() + path.substr(1),
                               "http://" + mirror.server.HttpHost() + path, false, "", "", ""});
        }
        WaitForFinish receiver;
        DownloadJob job(entries, receiver);
        job.Start();
        if (receiver.Wait() != 1) {
            state.SkipWithError("download failed");
        }
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(mirror.paths.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DownloadWorker)->Arg(0)->Arg(20)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

void CurlCommandLine(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    mirror.server.DelayEveryResponse(std::chrono::milliseconds(state.range(0)));
    for (auto _ : state) {
        TempFolder target;
        std::ofstream config(target.Path() + "requests.conf");
        // "next" resets the per-transfer options, so every transfer names its own. Each
        // request gets its own connection, as the worker's do.
        const char* options = "silent\nfail\ncreate-dirs\nheader = \"Connection: close\"\n";
        bool first = true;
        for (const std::string& path : mirror.paths) {
            const std::string url = "http://" + mirror.server.HttpHost() + path;
            config << (first ? "" : "next\n") << options << "url = \"" << url
                   << "\"\nhead\noutput = \"/dev/null\"\n";
            config << "next\n" << options << "url = \"" << url << "\"\noutput = \"" << target.Path()
                   << "files" << path << "\"\n";
            first = false;
        }
        config.close();
        if (std::system(("curl -K " + target.Path() + "requests.conf").c_str()) != 0) {
            state.SkipWithError("curl failed");
        }
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(mirror.paths.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CurlCommandLine)->Arg(0)->Arg(20)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
