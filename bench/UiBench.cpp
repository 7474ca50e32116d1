// The UI layer's message path and footprint: messages per second that a worker thread
// posts to a window and the window handles, and the resident memory of the process while
// one message box is shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "launcher/app/LauncherMessages.h"
#include "launcher/dialogs/CMessageDialog.h"
#include "ui/WindowImplBase.h"

namespace {

constexpr unsigned kCount = 2001;
constexpr unsigned kDone = 2002;

class CountingWindow : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlBenchWnd"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
    long handled = 0;

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& done) override {
        done = true;
        if (message.id == kCount) {
            handled += *message.PayloadAs<int>();
        } else if (message.id == kDone) {
            Close(1);
        }
        return 0;
    }
};

void PostedMessages(benchmark::State& state) {
    const int messages = int(state.range(0));
    CountingWindow window;
    window.Create(nullptr, "bench");
    for (auto _ : state) {
        std::thread worker([&] {
            for (int i = 0; i < messages; ++i) {
                PostMessage(window, kCount, 0, MakePayload(1));
            }
            PostMessage(window, kDone);
        });
        window.ShowModal();
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(PostedMessages)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return 0;
}

void MessageBoxResident(benchmark::State& state) {
    long resident = 0;
    SetMessageDialogObserver([&resident](CMessageDialog& dialog) {
        QApplication::processEvents();
        resident = ResidentKiB();
        dialog.Close(1);
    });
    for (auto _ : state) {
        ShowMessageDialog(nullptr, "未找到JAVA运行环境是否立即下载安装?", MB_ICONQUESTION, "提示", true);
    }
    SetMessageDialogObserver(nullptr);
    state.counters["rss_kib"] = double(resident);
}
BENCHMARK(MessageBoxResident)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
