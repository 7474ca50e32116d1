// The download job against the curl command line on the same loopback mirror: both fetch
// a version's 1,000 asset objects (1 to 20 KB) and 30 libraries, curl with 8 parallel
// keep-alive connections. Each runs as fast as the mirror answers and with 20 and 50 ms
// before every response; the pairs run one after the other at each latency, so their
// ratio comes from one run. The job's benchmark also reports the most threads and
// resident memory the job added to the process while it ran, and how often it asked the
// window to redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "bench/ProcessStatus.h"
#include "common/CurlHandle.h"
#include "common/FileUtil.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Noise.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int kAssets = 1000;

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

// Waits for the end of the run and counts the reports that make the window redraw.
class WaitForFinish : public DownloadReceiver {
public:
    void DownloadIndex(int, int) override { ++redraws_; }
    void DownloadProgress(int, int) override { ++redraws_; }
    void DownloadFile(const std::string&, int) override { ++redraws_; }
    void DownloadBytes(std::int64_t, std::int64_t) override { ++redraws_; }
    void DownloadSpeed(int) override {}
    void DownloadFailed(const std::string&, const std::string&) override {}
    void DownloadRetrying(int, int) override {}
    void DownloadFinished(int result, const std::vector<FailedDownload>&) override {
        const std::lock_guard lock(mutex_);
        result_ = result;
        done_.notify_all();
    }
    int Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return result_ != 0; });
        return result_;
    }

    int Redraws() const { return redraws_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int result_ = 0;
    std::atomic<int> redraws_{0};
};

// The process's thread count and resident memory, from /proc.
struct ProcessFigures {
    int threads = 0;
    long residentKiB = 0;
};

ProcessFigures ReadProcessFigures() {
    return {int(ProcessStatusValue("Threads:")), ProcessStatusValue("VmRSS:")};
}

// Samples the process every few milliseconds until stopped and keeps the highest figures.
class ProcessSampler {
public:
    ProcessSampler() : thread_([this] { Run(); }) {}
    ~ProcessSampler() { Stop(); }
    ProcessFigures Stop() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        return highest_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            const ProcessFigures now = ReadProcessFigures();
            highest_.threads = std::max(highest_.threads, now.threads);
            highest_.residentKiB = std::max(highest_.residentKiB, now.residentKiB);
            wake_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    ProcessFigures highest_;
    std::thread thread_;
};

void DownloadWorker(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    mirror.server.DelayEveryResponse(std::chrono::milliseconds(state.range(0)));
    ProcessFigures added;
    int redraws = 0;
    for (auto _ : state) {
        TempFolder target;
        DownloadList entries;
        for (const std::string& path : mirror.paths) {
            entries.push_back({path, target.Path() + path.substr(1),
                               "http://" + mirror.server.HttpHost() + path, false, "", "", ""});
        }
        WaitForFinish receiver;
        // The sampler's own thread is part of the baseline.
        ProcessSampler sampler;
        const ProcessFigures before = ReadProcessFigures();
        {
            DownloadJob job(entries, receiver);
            job.Start();
            if (receiver.Wait() != 1) {
                state.SkipWithError("download failed");
            }
        }
        const ProcessFigures highest = sampler.Stop();
        redraws += receiver.Redraws();
        added.threads = std::max(added.threads, highest.threads - before.threads);
        added.residentKiB = std::max(added.residentKiB, highest.residentKiB - before.residentKiB);
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(mirror.paths.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["redraws_per_s"] = benchmark::Counter(double(redraws), benchmark::Counter::kIsRate);
    state.counters["job_threads"] = added.threads;
    state.counters["job_rss_KiB"] = double(added.residentKiB);
}

void CurlParallel(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    mirror.server.DelayEveryResponse(std::chrono::milliseconds(state.range(0)));
    for (auto _ : state) {
        TempFolder target;
        std::ofstream config(target.Path() + "requests.conf");
        // Every url takes the next output; curl keeps its connections alive by default.
        config << "silent\nfail\ncreate-dirs\nparallel\nparallel-max = 8\n";
        for (const std::string& path : mirror.paths) {
            config << "url = \"http://" << mirror.server.HttpHost() << path << "\"\noutput = \""
                   << target.Path() << "files" << path << "\"\n";
        }
        config.close();
        if (std::system(("curl -K " + target.Path() + "requests.conf").c_str()) != 0) {
            state.SkipWithError("curl failed");
        }
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(mirror.paths.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// One iteration is a whole first install; ./dev bench repeats each.
#define DOWNLOAD_BENCHMARK(function, latency) \
    BENCHMARK(function)->Arg(latency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
DOWNLOAD_BENCHMARK(DownloadWorker, 0);
DOWNLOAD_BENCHMARK(CurlParallel, 0);
DOWNLOAD_BENCHMARK(DownloadWorker, 20);
DOWNLOAD_BENCHMARK(CurlParallel, 20);
DOWNLOAD_BENCHMARK(DownloadWorker, 50);
DOWNLOAD_BENCHMARK(CurlParallel, 50);

}  // namespace

BENCHMARK_MAIN();
