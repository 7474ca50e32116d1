// How long the mod page waits for the catalogue: the launcher runs "zot matchlist" for an
// instance and reads the catalogue file it leaves, for a catalogue of 2,000 mods served by
// the loopback mirror. Warm: the icons are already cached in the instance, as on every
// visit after the first; cold: all 2,000 icons are fetched as well, as on the first visit.
// Wall-clock time, since the work happens in the tool's own process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "launcher/mods/ModTool.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModCatalogueFixture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kMods = 2000;
constexpr const char* kVersion = "1.7.10-Forge10.13.4.1558-1.7.10";

// A program folder with the tool, one Forge instance pointed at the generated catalogue.
struct Setup {
    LoopbackServer server;
    ModCatalogueFixture catalogue{server.Mirror().Path(), ModCatalogueFixture::GeneratedMods(kMods)};
    TempFolder program;

    Setup() {
        std::filesystem::create_symlink(ZOT_PROGRAM, program.Path() + "zot");
        ModToolInit("w", kVersion, ModCatalogueFixture::CatalogueUrl(server.HttpHost()),
                    program.Path());
    }
    void MatchList(benchmark::State& state) const {
        std::vector<CatalogueMod> mods;
        if (!ModToolMatchList("w", kVersion, mods, program.Path()) || mods.size() != kMods) {
            state.SkipWithError("matchlist failed");
        }
    }
};

void MatchListWarm(benchmark::State& state) {
    const Setup setup;
    setup.MatchList(state);
    for (auto _ : state) {
        setup.MatchList(state);
    }
    state.counters["mods"] = kMods;
}

void MatchListCold(benchmark::State& state) {
    const Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        platform::RemoveAll(setup.program.Path() + "Instance/w/.zot/.cache");
        state.ResumeTiming();
        setup.MatchList(state);
    }
    state.counters["mods"] = kMods;
}

}  // namespace

BENCHMARK(MatchListWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(MatchListCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
