// The cost of fetching Mojang's Java runtime for a version that needs a Java the machine
// lacks: a whole launch that installs a runtime of about 1,000 files from a loopback server
// (this machine's Java 17 with 900 files of 4 to 64 kB beside it, about 220 MB), beside the
// same launch with that runtime already chosen. The difference is the install. The peak
// memory is the process's, and the loopback server in it holds each file it sends whole
// (the runtime's lib/modules is 130 MB), so it bounds the launcher's share from above.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>

#include "launcher/java/JavaSelection.h"
#include "launcher/launch/LaunchProcedure.h"
#include "platform/FileSystem.h"
#include "tests/support/LaunchRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Noise.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/RuntimeMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"

namespace {

constexpr int kExtraFiles = 900;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Setup {
    Setup() {
        const TempFolder& extra = extraFiles;
        for (int i = 0; i < kExtraFiles; ++i) {
            extra.Write("lib/extra/" + std::to_string(i) + ".dat",
                        Noise(4096 + std::size_t(i % 16) * 4096, unsigned(i) + 1));
        }
        runtime.AddFolder("/usr/lib/jvm/java-17-openjdk-amd64",
                          {"bin", "conf", "legal", "lib", "release"});
        runtime.AddFolder(extra.Path());
        runtime.Publish("linux", "java-runtime-delta", "21.0.7");
    }

    // The launch's messages when it did not start the game.
    std::string Launch(const std::string& program, const std::string& java,
                       const std::string& javaRoot) const {
        TinyGameMirror::PrepareSettings(program);
        CLauncherConfig settings(program);
        settings.Load();
        settings.SetJavaPath(java);
        settings.SetDownloadSource(DownloadSource::kOfficial);
        settings.Save();
        LaunchRecorder recorder;
        CancelFlag cancel;
        LaunchData data;
        LaunchProcedure launch(recorder, cancel,
                               {"Survival", ModernGameMirror::kModernVersion, true}, data,
                               {program, server.MakeEndpoints(), HostOs::Linux(64), RetryPolicy{},
                                {javaRoot}});
        if (launch.Run() == LaunchOutcome::kGameEnded) {
            return {};
        }
        std::string messages = "the launch failed";
        for (const std::string& message : recorder.Messages()) {
            messages += ": " + message;
        }
        return messages;
    }

    LoopbackServer server;
    ModernGameMirror game{server};
    RuntimeMirror runtime{server};
    TempFolder extraFiles;
};

const Setup& TheSetup() {
    static const Setup setup;
    return setup;
}

void LaunchInstallingTheRuntime(benchmark::State& state) {
    const Setup& setup = TheSetup();
    state.counters["files"] = setup.runtime.FileCount();
    state.counters["MB"] = double(setup.runtime.Bytes()) / (1 << 20);
    const double before = PeakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        const TempFolder program;
        state.ResumeTiming();
        if (const std::string failure = setup.Launch(program.Path(), kAutomaticJava, OwnRuntimeFolder(program.Path()));
            !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["peak_rss_MB"] = PeakMegabytes();
    state.counters["peak_rss_before_MB"] = before;
}

void LaunchWithTheRuntimeChosen(benchmark::State& state) {
    const Setup& setup = TheSetup();
    const TempFolder installed;
    const std::string runtimes = OwnRuntimeFolder(installed.Path());
    setup.Launch(installed.Path(), kAutomaticJava, runtimes);
    const std::string java = runtimes + "java-runtime-delta/bin/java";
    for (auto _ : state) {
        state.PauseTiming();
        const TempFolder program;
        state.ResumeTiming();
        if (const std::string failure = setup.Launch(program.Path(), java, runtimes);
            !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(LaunchWithTheRuntimeChosen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LaunchInstallingTheRuntime)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
