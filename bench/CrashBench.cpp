// The crash analysis of a game whose output grew to 50 MB before it crashed, beside a plain
// read of the same file: the ratio shows what the rules cost over the disk, and the peak
// memory that the analysis keeps a bounded part of the log, whatever its size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ProcessStatus.h"
#include "launcher/crash/CrashDiagnosis.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::size_t kLogBytes = 50u << 20;

// An instance folder whose game output is kLogBytes of a modded game's chatter, with stack
// traces all along and the cause near the end.
const TempFolder& Instance() {
    static const TempFolder instance;
    static const bool written = [] {
        std::FILE* file = std::fopen((instance.Path() + kGameOutputLog).c_str(), "wb");
        const std::string chatter =
            "[12:00:01] [Render thread/INFO]: Loaded 7 recipes for minecraft:crafting_table\n"
            "[12:00:01] [Worker-Main-3/WARN]: Exception loading blockstate definition: mod:block\n"
            "\tat "
            "net.minecraft.client.resources.model.ModelBakery.loadModel(ModelBakery.java:221)\n";
        std::size_t size = 0;
        while (size + chatter.size() < kLogBytes) {
            size += std::fwrite(chatter.data(), 1, chatter.size(), file);
        }
        const std::string cause = "java.lang.OutOfMemoryError: Java heap space\n";
        std::fwrite(cause.data(), 1, cause.size(), file);
        std::fclose(file);
        return true;
    }();
    static_cast<void>(written);
    return instance;
}

void PlainReadOf50MBLog(benchmark::State& state) {
    const std::string path = Instance().Path() + kGameOutputLog;
    std::string buffer(64 * 1024, '\0');
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::size_t total = 0;
        std::size_t read = 0;
        while ((read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            total += read;
        }
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(PlainReadOf50MBLog)->Unit(benchmark::kMillisecond);

void CrashAnalysisOf50MBLog(benchmark::State& state) {
    const GameSetup setup{Instance().Path(), Instance().Path(), "1.20.1", "", ""};
    const long peakBefore = ProcessStatusValue("VmHWM:");
    bool named = true;
    for (auto _ : state) {
        const auto diagnosis =
            DiagnoseGameEnd({1, std::filesystem::file_time_type::clock::now()}, setup);
        named = named && diagnosis && diagnosis->explanation.cause == CrashCause::kOutOfMemory;
    }
    if (!named) {
        state.SkipWithError("the cause was not named");
    }
    state.counters["log_MiB"] = double(kLogBytes >> 20);
    state.counters["peak_growth_MiB"] = double(ProcessStatusValue("VmHWM:") - peakBefore) / 1024;
}
BENCHMARK(CrashAnalysisOf50MBLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
