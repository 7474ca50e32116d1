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
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchEvent.h"
#include "tests/support/TempFolder.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CLogWnd.h"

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

// The main window's part of a launch, reduced to the log window, as the launch's
// presenter hands it over.
class LogReceiver : public LaunchListener {
public:
    LogReceiver(CLogWnd& log, QEventLoop& loop) : log_(log), loop_(loop) {}
    void OnLaunchEvent(LaunchEvent event) override {
        if (const auto* message = std::get_if<launch_events::UserMessage>(&event)) {
            std::fprintf(stderr, "%s\n", message->text.c_str());
        } else if (std::holds_alternative<launch_events::GameStarted>(event)) {
            PostMessage(log_, WM_LOG_CLEAR);
        } else if (auto* output = std::get_if<launch_events::GameOutput>(&event)) {
            log_.PostAppend(std::move(output->text));
        } else if (std::holds_alternative<launch_events::GameEnded>(event)) {
            QMetaObject::invokeMethod(
                &loop_, [this] { loop_.quit(); }, Qt::QueuedConnection);
        }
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
                          instance.Path(), true, "secret-token", ""};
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
