// The time the updater takes to install a 30 MB signed package from a loopback mirror:
// download, signature check and unpacking over a launcher folder, from the worker's start
// until "更新完毕". The package holds three incompressible programs (16, 10 and 4 MB), so
// the bytes on the wire are the bytes written. Measured twice: as shipped, with the short
// pause after each entry's status text that lets the user read it, and without the pauses,
// which is the work alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/CurlHandle.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Noise.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigningKey.h"
#include "tests/support/ZipWriter.h"
#include "updater/UpdateThread.h"

namespace {

class SilentReceiver : public UpdaterReceiver {
public:
    void PostProgress(int, int) override {}
    void PostText(const std::string& text) override { last = text; }
    std::string last;
};

void InstallThirtyMegabytePackage(benchmark::State& state) {
    const bool withPauses = state.range(0) != 0;
    const LoopbackServer server;
    const TestSigningKey maker;
    {
        const TempFolder scratch;
        WriteUnixZip(scratch.Path() + "package.zip", {{"Vorlane", Noise(16 << 20, 1), 0755},
                                                      {"Update", Noise(10 << 20, 2), 0755},
                                                      {"zot", Noise(4 << 20, 3), 0755}});
        const std::string package = platform::ReadFile(scratch.Path() + "package.zip").value();
        server.Mirror().Write("launcher/quillrun-0.1.4.zip", package);
        server.Mirror().Write("launcher/quillrun-0.1.4.zip.sig", maker.Sign(package));
        state.counters["package_MB"] = double(package.size()) / (1 << 20);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const TempFolder install;
        platform::WriteFileAtomic(install.Path() + "Vorlane", "the old launcher", 0755);
        SilentReceiver receiver;
        UpdaterJob job;
        job.settings.endpoints = server.MakeEndpoints();
        job.settings.publicKey = maker.PublicKey();
        job.settings.targetFolder = install.Path();
        if (!withPauses) {
            job.settings.entryPause = std::chrono::milliseconds(0);
        }
        job.version = "0.1.4";
        job.receiver = &receiver;
        state.ResumeTiming();

        UpdateThread(job);

        state.PauseTiming();
        if (receiver.last != "更新完毕") {
            state.SkipWithError(("the update ended with: " + receiver.last).c_str());
        }
        state.ResumeTiming();
    }
}

BENCHMARK(InstallThirtyMegabytePackage)
    ->ArgName("pauses")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const HttpLibrary http;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
