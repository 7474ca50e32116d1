// The UI layer's message path and footprint: messages per second that a worker thread
// posts to a window and the window handles, the resident memory of the process while
// one message box is shown, and a long list of mod-page rows (append, memory, scrolling).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "bench/ProcessStatus.h"
#include "launcher/meta/VersionFilter.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"
#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CHorizontalLayoutUI.h"
#include "ui/CListContainerElementUI.h"
#include "ui/CListUI.h"
#include "ui/SkinArchive.h"
#include "ui/WindowImplBase.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CMessageDialog.h"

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

void MessageBoxResident(benchmark::State& state) {
    long resident = 0;
    SetMessageDialogObserver([&resident](CMessageDialog& dialog) {
        QApplication::processEvents();
        resident = ProcessStatusValue("VmRSS:");
        dialog.Close(1);
    });
    for (auto _ : state) {
        ShowMessageDialog(nullptr, "未找到JAVA运行环境是否立即下载安装?", MB_ICONQUESTION, "提示",
                          true);
    }
    SetMessageDialogObserver(nullptr);
    state.counters["rss_kib"] = double(resident);
}
BENCHMARK(MessageBoxResident)->Iterations(1);

constexpr int kListSkin = 991;

// A window holding one list the size of the main window's mod list.
class ListWindow : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlBenchList"; }
    QString GetSkinFile() const override { return "xmls\\List.xml"; }
    int GetSkinResource() const override { return kListSkin; }
};

void RegisterListSkin() {
    TempFolder folder;
    WriteZip(folder.Path() + "skin.zip",
             {{"xmls/List.xml",
               R"(<Window size="600,400"><Font id="0" name="微软雅黑" size="13" default="true"/>
                 <VerticalLayout><List name="list" itemheight="45"/></VerticalLayout></Window>)"},
              {"image/Mark.png", *platform::ReadFile(std::string(VORLANE_SOURCE_DIR) +
                                                     "/skin/launcher/image/Close.png")}});
    static const std::string bytes = *platform::ReadFile(folder.Path() + "skin.zip");
    RegisterSkinResource(kListSkin, reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size());
}

// An empty row shaped like the mod page's: an icon button and a label in a padded row.
CControlUI* ModRow() {
    auto* row = new CListContainerElementUI;
    row->SetAttribute("height", "45");
    auto* layout = new CHorizontalLayoutUI;
    layout->SetAttribute("childpadding", "10");
    layout->SetAttribute("inset", "3,3,3,3");
    auto* icon = new CButtonUI;
    icon->SetAttribute("name", "MODICON");
    icon->SetAttribute("width", "39");
    icon->SetAttribute("height", "39");
    icon->SetAttribute("bkimage", "file='image\\Mark.png' dest='2,2,37,37'");
    icon->SetAttribute("normalimage", "file='image\\Mark.png' dest='27,27,39,39'");
    auto* label = new CLabelUI;
    row->Add(layout);
    layout->Add(icon);
    layout->Add(label);
    return row;
}

void FillModRow(CControlUI& row, int index) {
    auto& layout = dynamic_cast<CContainerUI&>(*dynamic_cast<CContainerUI&>(row).Children()[0]);
    layout.Children()[1]->SetText("mod-" + std::to_string(index));
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// 2,000 mod-page rows, built by the list as they come into view: the time to append them
// one at a time, the memory they add and the time to scroll from the top to the bottom one
// wheel notch at a time, painting every step.
void ModListRows(benchmark::State& state) {
    static const bool registered = (RegisterListSkin(), true);
    (void)registered;
    const int rows = int(state.range(0));
    double appendMs = 0;
    double scrollMs = 0;
    long addedKiB = 0;
    int steps = 0;
    for (auto _ : state) {
        ListWindow window;
        window.Create(nullptr, "bench");
        window.ShowWindow(true);
        auto* list = window.FindControl<CListUI>("list");
        QApplication::processEvents();
        const long before = ProcessStatusValue("VmRSS:");

        auto start = std::chrono::steady_clock::now();
        list->SetRowBuilder(ModRow, FillModRow);
        for (int i = 0; i < rows; ++i) {
            list->SetRowCount(i + 1);
        }
        QApplication::processEvents();
        appendMs = MillisecondsSince(start);
        addedKiB = ProcessStatusValue("VmRSS:") - before;

        // A notch moves three rows; one more notch than needed reaches the bottom.
        steps = rows / 3 + 1;
        const QPointF centre = QRectF(list->rect()).center();
        start = std::chrono::steady_clock::now();
        for (int step = 0; step < steps; ++step) {
            QWheelEvent wheel(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
            list->repaint();
        }
        scrollMs = MillisecondsSince(start);
        window.Close(1);
    }
    state.counters["append_ms"] = appendMs;
    state.counters["added_rss_mib"] = double(addedKiB) / 1024.0;
    state.counters["scroll_ms"] = scrollMs;
    state.counters["scroll_steps"] = steps;
}
BENCHMARK(ModListRows)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the event loop until the widget has been painted once.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }
    void Wait() const {
        while (!painted_) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        painted_ = painted_ || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool painted_ = false;
};

// From nothing to the first paint of the main window (skin read, controls built, three
// instance tiles, the start-up checks against a closed port), next to a plain Qt window of
// the same size; and the process's resident memory with the main window up and idle.
void MainWindowFirstPaint(benchmark::State& state) {
    const TempFolder program;
    {
        CInstanceList registry(true, program.Path());
        registry.Load();
        for (const char* name : {"生存模式", "1.7.10-Forge", "创造"}) {
            registry.Add({name, "1.7.10"});
        }
    }
    const std::string closed = "127.0.0.1:1";
    long resident = 0;
    for (auto _ : state) {
        CFrameWnd frame(FrameEnvironment{
            program.Path(), {closed, closed, closed, closed, closed, "0"}, {}, HostOs::Current()});
        frame.Create(nullptr, "Vorlane");
        FirstPaint painted(frame.Widget());
        frame.ShowWindow();
        painted.Wait();
        state.PauseTiming();
        QApplication::processEvents();
        resident = ProcessStatusValue("VmRSS:");
        state.ResumeTiming();
    }
    state.counters["rss_kib"] = double(resident);
}
BENCHMARK(MainWindowFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainWindowFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 600);
        FirstPaint painted(&window);
        window.show();
        painted.Wait();
    }
}
BENCHMARK(PlainWindowFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The version picker over Mojang's real list of about 900 versions, served as Mojang's
// servers serve it: how long the add-instance dialog takes to propose a version (its
// one-second pause included), how long the picker takes from the click on "..." to its
// first row (from then a row can be chosen) and to its complete list of releases, the
// longest a change of the filter keeps the window busy (every kind shown, then a search
// typed key by key), and the resident memory with the picker open and full.
void VersionPicker(benchmark::State& state) {
    LoopbackServer server;
    const auto list = platform::ReadFile(std::string(VORLANE_SOURCE_DIR) +
                                         "/tests/data/versions/version_manifest_v2.json");
    if (!list) {
        state.SkipWithError("tests/data/versions/version_manifest_v2.json is missing");
        return;
    }
    server.Mirror().Write("official/meta/mc/game/version_manifest_v2.json", *list);
    TempFolder program;
    {
        CLauncherConfig settings(program.Path());
        settings.SetDownloadSource(DownloadSource::kOfficial);
        settings.Save();
    }
    CountingWindow owner;
    owner.Create(nullptr, "owner");
    double proposed = 0;
    double firstRow = 0;
    double complete = 0;
    double slowestFilter = 0;
    int listed = 0;
    int releases = 0;
    long resident = 0;
    for (auto _ : state) {
        CAddInstanceWnd add(server.MakeEndpoints(), program.Path());
        const auto opened = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point clicked;
        // Looks at the dialogs each time the event loop comes round, without blocking it.
        const auto every = [](std::function<bool()> done) {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [timer, done] {
                if (done()) {
                    timer->deleteLater();
                }
            });
            timer->start(1);
        };
        // Runs a change of the filter and the paint it causes, keeping the slowest.
        const auto timed = [&](const std::function<void()>& change) {
            const auto start = std::chrono::steady_clock::now();
            change();
            QApplication::processEvents();
            slowestFilter = std::max(slowestFilter, MillisecondsSince(start));
        };
        every([&] {
            if (add.Manifest().versions.empty()) {
                return false;
            }
            proposed = MillisecondsSince(opened);
            listed = int(add.Manifest().versions.size());
            releases = int(VersionFilter().Matching(add.Manifest().versions).size());
            every([&] {
                QWidget* picker = QApplication::activeModalWidget();
                auto* rows = picker != nullptr ? picker->findChild<CListUI*>("List_Version") : nullptr;
                if (rows == nullptr || rows->GetCount() == 0) {
                    return false;
                }
                if (firstRow == 0) {
                    firstRow = MillisecondsSince(clicked);
                }
                if (rows->GetCount() < releases) {
                    return false;
                }
                complete = MillisecondsSince(clicked);
                timed([&] { picker->findChild<CComboUI*>("CBox_VersionKinds")->SelectItem(2); });
                auto* search = picker->findChild<CEditUI*>("Ed_Search");
                for (const QChar key : QString("1.2")) {
                    timed([&] { search->Editor()->insert(key); });
                }
                QApplication::processEvents();
                resident = ProcessStatusValue("VmRSS:");
                picker->close();
                dynamic_cast<CButtonUI*>(add.m_PaintManager.FindControl("Btn_Cancel"))->Click();
                return true;
            });
            clicked = std::chrono::steady_clock::now();
            dynamic_cast<CButtonUI*>(add.m_PaintManager.FindControl("Btn_SelectVersion"))->Click();
            return true;
        });
        add.ShowFor(owner);
    }
    state.counters["versions"] = listed;
    state.counters["releases"] = releases;
    state.counters["proposed_ms"] = proposed;
    state.counters["first_row_ms"] = firstRow;
    state.counters["all_rows_ms"] = complete;
    state.counters["slowest_filter_ms"] = slowestFilter;
    state.counters["rss_kib"] = double(resident);
}
BENCHMARK(VersionPicker)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
