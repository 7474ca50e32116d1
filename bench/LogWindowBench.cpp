// The log window with a game that prints a lot: the resident memory of the launcher after
// a game has printed 1 GiB of output through the real game process path (pipe, token mask,
// log file) into the shown log window. The "game" is this program, started again with
// --print to write the output.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "bench/ProcessStatus.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/dialogs/CLogWnd.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchReceiver.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::int64_t kOutputBytes = 1LL << 30;

// Writes bytes of game-like output lines to standard output.
int PrintOutput(std::int64_t bytes) {
    std::string block;
    for (int line = 0; block.size() < (1u << 20); ++line) {
        block += "[12:34:56] [Client thread/INFO]: Loaded chunk " + std::to_string(line) +
                 " of region r.0.0.mca in 3 ms, entities 17, tile entities 4\n";
    }
    for (std::int64_t written = 0; written < bytes; written += std::int64_t(block.size())) {
        const std::size_t size = std::size_t(std::min<std::int64_t>(block.size(), bytes - written));
        if (std::fwrite(block.data(), 1, size, stdout) != size) {
            return 1;
        }
    }
    return 0;
}

// The main window's part of a launch, reduced to the log window.
class LogReceiver : public LaunchReceiver {
public:
    LogReceiver(CLogWnd& log, QEventLoop& loop) : log_(log), loop_(loop) {}
    void EndBusy() override {}
    void ShowMessage(const std::string& text, int) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    DownloadOutcome RunDownloadWindow(const DownloadList&) override { return {}; }
    void GameStarted(bool) override { PostMessage(log_, WM_LOG_CLEAR); }
    void GameOutput(const std::string& text) override { log_.PostAppend(text); }
    void GameEnded(bool) override {
        QMetaObject::invokeMethod(&loop_, [this] { loop_.quit(); }, Qt::QueuedConnection);
    }

private:
    CLogWnd& log_;
    QEventLoop& loop_;
};

std::string self;

void GameOutputThroughTheLogWindow(benchmark::State& state) {
    CLogWnd log;
    log.Create(nullptr, "日志");
    log.ShowWindow(true);
    const TempFolder instance;
    for (auto _ : state) {
        QEventLoop loop;
        LogReceiver receiver(log, loop);
        const GameRun run{"\"" + self + "\" --print " + std::to_string(kOutputBytes),
                          instance.Path(), true, "secret-token"};
        std::thread launch([&] { RunGameProcess(run, receiver); });
        loop.exec();
        launch.join();
        // The last refresh of the view.
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
    state.counters["rss_MiB"] = double(ProcessStatusValue("VmRSS:")) / 1024;
    state.counters["peak_rss_MiB"] = double(ProcessStatusValue("VmHWM:")) / 1024;
    state.counters["view_lines"] = double(log.ViewLines());
}
BENCHMARK(GameOutputThroughTheLogWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--print") {
        return PrintOutput(std::atoll(argv[2]));
    }
    self = argv[0];
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
