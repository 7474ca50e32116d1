// The whole launch through the real windows: the main window's start button, the download
// window fetching from a loopback mirror, the real JVM running a tiny game, the log window.
// Runs offscreen in the test suite and on a real display through tools/xvfb-journey.sh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <map>
#include <thread>

#include <QContextMenuEvent>
#include "common/CurlHandle.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/net/ZipExtractor.h"
#include "launcher/store/CInstanceList.h"
#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/RuntimeMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"
#include "ui/CComboUI.h"
#include "ui/CControlUI.h"
#include "ui/CListUI.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CCrashWnd.h"
#include "windows/dialogs/CDownLoadWnd.h"
#include "windows/dialogs/CMessageDialog.h"

namespace {

// Records the top-level windows as they are shown and hidden, by window class.
class WindowWatcher : public QObject {
public:
    // Filters on the application object, so events of every widget on the GUI thread pass through
    // it, but only from construction on. The tests create a watcher after Open(), so the main
    // window's first show is not in the list.
    WindowWatcher() { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

    // In order of arrival, each entry a verb and an object name, such as "show VlLogWnd".
    std::vector<std::string> events;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        // Child widgets get show and hide events too; only named top-level windows are recorded,
        // so the counts in the tests are counts of windows.
        if (widget != nullptr && widget->isWindow() && !widget->objectName().isEmpty() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            events.push_back((event->type() == QEvent::Show ? "show " : "hide ") +
                             widget->objectName().toStdString());
        }
        // False lets the event go on to its receiver; true would swallow it and the window would
        // miss its own show or hide.
        return false;
    }
};

// Gives each test its own server, game mirror and program folder with one registered instance,
// "Survival". The helpers drive a real frame over that folder; tests change settings by saving
// them to the same folder.
class LaunchThroughWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This setting and the message box observer live outside the fixture, so TearDown resets
        // both. The observer would otherwise keep a pointer to a fixture that is gone.
        SetTrustedCertificates(server_.CaFile());
        ASSERT_EQ(mirror_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
        // The registry is written before a frame opens on the folder, so the frame finds the
        // instance when it loads.
        CInstanceList registry(true, program_.Path());
        registry.Load();
        registry.Add({"Survival", TinyGameMirror::kVersion});
    }
    void TearDown() override {
        SetMessageDialogObserver(nullptr);
        SetTrustedCertificates("");
    }

    std::unique_ptr<CFrameWnd> Open(std::vector<std::string> javaRoots = {"/usr/lib/jvm"}) {
        auto frame = std::make_unique<CFrameWnd>(FrameEnvironment{
            program_.Path(), server_.MakeEndpoints(), std::move(javaRoots), HostOs::Linux(64)});
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns the frame.
        EXPECT_TRUE(frame->Create(nullptr, "Vorlane"));
        frame->ShowWindow();
        // Delivers the pending show events now, so a watcher created by the caller starts from a
        // window that is already up.
        QApplication::processEvents();
        return frame;
    }

    // Clicks the start button and handles events until the launch has ended.
    static LaunchOutcome Start(CFrameWnd& frame) {
        // Empty means the launch has not ended, which no LaunchOutcome value could say by itself.
        std::optional<LaunchOutcome> outcome;
        // The observer is set before the click, so an end reported during the click is not missed.
        // It refers to the local outcome and so has to be removed before this function returns,
        // also after a timeout.
        frame.SetLaunchEndedObserver([&](LaunchOutcome ended) { outcome = ended; });
        QTest::mouseClick(frame.m_PaintManager.FindControl("Btn_StartGame"), Qt::LeftButton);
        const bool ended = WaitFor([&] { return outcome.has_value(); });
        frame.SetLaunchEndedObserver(nullptr);
        EXPECT_TRUE(ended) << "the launch never ended";
        // After a timeout the caller gets an outcome that no test here expects, so its own
        // comparison fails as well.
        return outcome.value_or(LaunchOutcome::kGameNotStarted);
    }
    // Answers every message box with OK and keeps its text.
    void CollectMessages() {
        // The text is read before the box closes. Closing with 1 is the OK answer; the Java test
        // closes with 2 to decline.
        SetMessageDialogObserver([this](CMessageDialog& box) {
            messages_.push_back(box.m_PaintManager.FindControl("text")->GetText());
            box.Close(1);
        });
    }
    // Reads the log of "Survival" only. A missing file reads as empty text, so a check that
    // something is absent needs another check that something is present.
    std::string GameLog() const {
        return platform::ReadFile(program_.Path() + "Instance/Survival/" + kGameOutputLog)
            .value_or("");
    }
    // The log view catches up with the output a few times a second: the text once it shows
    // what.
    static std::string LogViewOnceItShows(CFrameWnd& frame, const std::string& what) {
        // A timeout records a failure with the text seen so far but does not stop the test; the
        // caller still gets the current text.
        EXPECT_TRUE(WaitFor([&] {
            return frame.LogWnd().ViewText().find(what) != std::string::npos;
        })) << frame.LogWnd().ViewText();
        return frame.LogWnd().ViewText();
    }
    static int Count(const std::vector<std::string>& events, const std::string& event) {
        return int(std::count(events.begin(), events.end(), event));
    }

    // The server is declared before the mirror because the mirror is built on it; members are
    // destroyed in reverse, so the server also outlives the mirror.
    LoopbackServer server_;
    const TinyGameMirror mirror_{server_};
    TempFolder program_;
    // Collects over the whole test, across several launches, until a test clears it.
    std::vector<std::string> messages_;
};

// Two launches on one frame and one folder: the first has to download the game, the second finds
// it in place and logs in online.
TEST_F(LaunchThroughWindowsTest, DownloadsPlaysAndShowsTheGameOfflineAndOnline) {
    CollectMessages();
    auto frame = Open();
    {
        // The inner scope ends this watcher with the first launch; the second launch gets its own
        // with an empty list.
        WindowWatcher watcher;
        ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
        EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 1);
        EXPECT_EQ(Count(watcher.events, "hide VorlaneFrame"), 1);
        EXPECT_EQ(Count(watcher.events, "show VorlaneFrame"), 1);
        EXPECT_EQ(Count(watcher.events, "show VlLogWnd"), 1);
        EXPECT_EQ(Count(watcher.events, "hide VlLogWnd"), 1);
        // The download window is gone before the game starts, the main window back after.
        const auto at = [&](const std::string& event) {
            // The index of the first such event, or the list's size if there is none. A missing
            // event on the left of EXPECT_LT therefore fails: with 6 events, 6 is not less than
            // any index.
            return std::find(watcher.events.begin(), watcher.events.end(), event) -
                   watcher.events.begin();
        };
        EXPECT_LT(at("hide VlDownLoadWnd"), at("hide VorlaneFrame"));
        EXPECT_LT(at("hide VorlaneFrame"), at("show VorlaneFrame"));
    }
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
    EXPECT_TRUE(frame->Widget()->isVisible());
    LogViewOnceItShows(*frame, TinyGameMirror::kChecksLine);
    EXPECT_NE(GameLog().find(TinyGameMirror::kChecksLine), std::string::npos) << GameLog();

    // Online: the service's token reaches the game, which prints it; window and file mask it.
    CLauncherConfig settings(program_.Path());
    // Saved while the frame is open, so the second start must take the online settings from the
    // file rather than from what it knew at the first start.
    settings.Load();
    settings.SetIsGenuine("true");
    settings.SetPWD("secret");
    ASSERT_TRUE(settings.Save());
    // The login answer has to be in place before the click, since the launch asks for it on the
    // way to the game.
    server_.SetAuthAnswer(200, R"({"accessToken":"0123456789abcdef","clientToken":"c",
        "selectedProfile":{"id":"0123abcd","name":"Notch"}})");
    WindowWatcher watcher;
    ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 0) << "everything is in place";
    // Waiting for the masked line first matters: the view lags behind the output, and a search for
    // the bare token in a view that is not up to date would prove nothing.
    const std::string view =
        LogViewOnceItShows(*frame, "Setting user: Notch, session: token:********\n");
    EXPECT_EQ(view.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(GameLog().find("0123456789abcdef"), std::string::npos);
    // Shows that the log has the game's output; on an empty log the search for the token above
    // would pass too.
    EXPECT_NE(GameLog().find(TinyGameMirror::kChecksLine), std::string::npos);
}

TEST_F(LaunchThroughWindowsTest, ACancelledDownloadKeepsItsFilesAndTheNextStartResumes) {
    CollectMessages();
    // The jar's path on the server, in the form /versions/X/X.jar for version X. The same string
    // names the file for stalling, releasing and asking for its last range.
    const std::string jar = std::string("/versions/") + TinyGameMirror::kVersion + "/" +
                            TinyGameMirror::kVersion + ".jar";
    // Set before the start, so the jar is still on its way when Cancel is clicked.
    server_.Stall(jar, 100);
    auto frame = Open();
    // Once the jar has started to come, Cancel is clicked on the GUI thread.
    std::thread canceller;
    // Written by the canceller thread and read only after join(), so the two threads do not touch
    // it at the same time.
    bool stalled = false;
    frame->SetDownloadWindowObserver([&](CDownLoadWnd& window) {
        // The wait for the stall blocks, so it gets a thread of its own; on the GUI thread it
        // would hold up the download window it waits for.
        canceller = std::thread([&, widget = QPointer<QWidget>(window.Widget())] {
            stalled = server_.WaitForStalls(1);
            // Widgets may be used only on the GUI thread. Called from another thread, invokeMethod
            // queues the click to the widget's thread.
            QMetaObject::invokeMethod(widget, [widget] {
                QTest::mouseClick(widget->findChild<CControlUI*>("Btn_Cancel"), Qt::LeftButton);
            });
        });
    });
    WindowWatcher watcher;
    EXPECT_EQ(Start(*frame), LaunchOutcome::kCancelledInDownload);
    // Comes before stalled is read and before the thread object goes away; destroying a thread
    // that is still joinable ends the whole program.
    canceller.join();
    EXPECT_TRUE(stalled);
    // The next start opens a download window too, and the observer would start another canceller
    // for it.
    frame->SetDownloadWindowObserver(nullptr);
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
    // The main window hides only for a running game, so a cancelled download must leave it on
    // screen.
    EXPECT_EQ(Count(watcher.events, "hide VorlaneFrame"), 0);
    EXPECT_TRUE(frame->Widget()->isVisible());

    // What had arrived when Cancel came is kept, and the next start goes on from there.
    const std::string partial = program_.Path() + ".minecraft/versions/" +
                                TinyGameMirror::kVersion + "/" + TinyGameMirror::kVersion +
                                ".jar.tmp";
    // Read before the next start, which goes on writing this file. A missing file counts as 0
    // bytes.
    const std::uint64_t kept = platform::FileSize(partial).value_or(0);
    server_.Behave(jar);
    EXPECT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    // A resumed download asks for an open range from the first missing byte: 100 bytes kept gives
    // "bytes=100-". With nothing kept the whole file is asked for, without a range.
    EXPECT_EQ(server_.LastRange(jar), kept > 0 ? "bytes=" + std::to_string(kept) + "-" : "");
}

TEST_F(LaunchThroughWindowsTest, ACrashedGameIsExplainedAndItsDiagnosticsExported) {
    CollectMessages();
    CLauncherConfig settings(program_.Path());
    settings.Load();
    settings.SetIsGenuine("true");
    settings.SetPWD("secret-password");
    ASSERT_TRUE(settings.Save());
    server_.SetAuthAnswer(200, R"({"accessToken":"0123456789abcdef","clientToken":"c",
        "selectedProfile":{"id":"0123abcd","name":"Notch"}})");
    // The game finds this in its folder, writes it as its crash report and exits with -1.
    program_.Write("Instance/Survival/crash-me", ReadFixture("crash/out-of-memory.txt"));
    auto frame = Open();
    // A crash is still kGameEnded, because the game did start and end; the crash window is what
    // tells it from a normal exit.
    ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
    ASSERT_NE(frame->CrashWnd(), nullptr);
    CCrashWnd& crash = *frame->CrashWnd();
    EXPECT_TRUE(crash.Widget()->isVisible());
    // Looks the control up anew at each call, so it can be polled while the status text changes.
    const auto text = [&](const char* name) {
        return crash.m_PaintManager.FindControl(name)->GetText();
    };
    // An exit status keeps only the low 8 bits on Linux, so the game's -1 arrives as 255.
    EXPECT_EQ(text("LB_Cause"), "游戏内存不足（退出码 255）");
    EXPECT_NE(text("LB_Explanation").find("当前最大内存为 128 MB"), std::string::npos);
    EXPECT_NE(text("RE_KeyLines").find("java.lang.OutOfMemoryError: Java heap space"),
              std::string::npos);

    const TempFolder out;
    // Stands in for the file dialog, which would wait for a user. The chooser is static and refers
    // to the local folder, so it is removed again below, before that folder goes.
    CCrashWnd::SetSaveChooser([&](CWindowWnd&) { return out.Path() + "diagnostics.zip"; });
    QTest::mouseClick(crash.m_PaintManager.FindControl("Btn_Export"), Qt::LeftButton);
    // The status text says "已导出到" once the export is done; the archive is opened only after that.
    EXPECT_TRUE(WaitFor([&] { return text("LB_Status").find("已导出到") != std::string::npos; }))
        << text("LB_Status");
    CCrashWnd::SetSaveChooser(nullptr);
    const TempFolder unpacked;
    ASSERT_TRUE(ExtractArchive(out.Path() + "diagnostics.zip", unpacked.Path()));
    for (const char* name :
         {"summary.txt", "crash-reports/crash-2024-01-01_00.00.00-client.txt", kGameOutputLog}) {
        // The content must not be empty, since a missing file would pass both searches for
        // secrets. Each of the three files is searched for the token and for the password.
        const std::string content = platform::ReadFile(unpacked.Path() + name).value_or("");
        EXPECT_FALSE(content.empty()) << name;
        EXPECT_EQ(content.find("0123456789abcdef"), std::string::npos) << name;
        EXPECT_EQ(content.find("secret-password"), std::string::npos) << name;
    }
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
}

TEST_F(LaunchThroughWindowsTest, FailuresAreToldInAMessageBoxOwnedByTheMainWindow) {
    CollectMessages();
    CLauncherConfig settings(program_.Path());
    settings.Load();
    settings.SetIsGenuine("true");
    settings.SetPWD("wrong");
    ASSERT_TRUE(settings.Save());
    // The service refuses the login with its own error body; the box must pass on the errorMessage
    // and not just say that the login failed.
    server_.SetAuthAnswer(403, R"({"error":"ForbiddenOperationException",
        "errorMessage":"Invalid credentials. Invalid username or password."})");
    auto frame = Open();
    EXPECT_EQ(Start(*frame), LaunchOutcome::kLoginFailed);
    ASSERT_EQ(messages_.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks that the message begins
    // with the prefix.
    EXPECT_EQ(messages_[0].rfind(kLoginFailedPrefix, 0), 0u) << messages_[0];
    EXPECT_NE(messages_[0].find("Invalid credentials"), std::string::npos) << messages_[0];
    // After a failure the player is back where they started: the main window visible and the
    // loading window at rest, ready for another try.
    EXPECT_TRUE(frame->Widget()->isVisible());
    EXPECT_TRUE(frame->LoadingWnd().IsIdle());
}

// A new user's whole journey, every step through the windows: from an empty registry,
// add an instance and choose its version in the picker, start it (the files download and
// the game runs), rename it, start it again (nothing to download), delete it.
TEST_F(LaunchThroughWindowsTest, TheWholeJourneyFromAnEmptyRegistry) {
    {
        // The fixture has registered "Survival"; it is removed in a scope of its own before the
        // frame opens, so the frame loads an empty registry.
        CInstanceList registry(true, program_.Path());
        registry.Load();
        ASSERT_TRUE(registry.Remove("Survival"));
    }
    CollectMessages();
    auto frame = Open();
    // Reads the names in layout order at each call. The add button is itself a child of the
    // layout, so an empty registry still gives one name.
    const auto tiles = [&] {
        std::vector<std::string> names;
        for (CControlUI* tile :
             dynamic_cast<CContainerUI*>(frame->m_PaintManager.FindControl("TileLayout_GameList"))
                 ->Children()) {
            names.push_back(tile->GetName());
        }
        return names;
    };
    // Opens a tile's context menu and clicks an item in it. The menu is a top-level window of its
    // own, not a child of the frame, so it is searched for among the application's windows.
    const auto menuCommand = [&](const char* tile, const char* item) {
        CControlUI* control = frame->m_PaintManager.FindControl(tile);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                control->mapToGlobal(QPoint(10, 10)));
        // sendEvent returns after the tile has handled the event, so the loop below can look for
        // the menu at once.
        QApplication::sendEvent(control, &event);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Checks visibility as well as the name, so a menu that was closed but still exists is
            // passed over.
            if (window->isVisible() && window->objectName() == "VlMenuWnd") {
                QTest::mouseClick(window->findChild<CControlUI*>(item), Qt::LeftButton);
            }
        }
        QApplication::processEvents();
    };
    ASSERT_EQ(tiles(), std::vector<std::string>{"AddInstanceBtn"});

    // Add: the dialog proposes the first version; the picker gives the second.
    WhenReady([] { return TextOf("添加游戏实例", "Ed_Version") == "t0"; },
              [] {
                  // Steps are armed from the outside in: each WhenReady is set up before the click
                  // that makes its condition true. In time they run as: dialog shown, picker
                  // opened, row chosen, version taken over, name typed, OK.
                  WhenReady(
                      [] {
                          // Find gives null until the picker is open, and the list may still be
                          // empty then; both are waited out.
                          auto* list = Find<CListUI>("选择版本", "List_Version");
                          return list != nullptr && list->GetCount() == 2;
                      },
                      [] {
                          WhenReady([] { return TextOf("添加游戏实例", "Ed_Version") == "t1"; },
                                    [] {
                                        Type("添加游戏实例", "Ed_InstanceName", "Survival");
                                        Click("添加游戏实例", "Btn_OK");
                                    });
                          // Rows count from 0, so row 1 is the second version, "t1", while the
                          // dialog had proposed "t0". The change shows that the choice came from
                          // the picker.
                          QTest::mouseClick(Find<CListUI>("选择版本", "List_Version")->GetRow(1),
                                            Qt::LeftButton);
                          Click("选择版本", "Btn_OK");
                      });
                  Click("添加游戏实例", "Btn_SelectVersion");
              });
    // Sets the whole chain above going. The tiles are checked right after it, so the dialogs must
    // be finished by the time the click returns.
    QTest::mouseClick(frame->m_PaintManager.FindControl("AddInstanceBtn"), Qt::LeftButton);
    ASSERT_EQ(tiles(), (std::vector<std::string>{"Survival", "AddInstanceBtn"}));
    QTest::mouseClick(frame->m_PaintManager.FindControl("Survival"), Qt::LeftButton);
    EXPECT_EQ(frame->CurrentInstanceVersion(), "t1");

    {
        WindowWatcher watcher;
        ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
        EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 1);
    }
    LogViewOnceItShows(*frame, TinyGameMirror::kChecksLine);

    // Armed before the menu command opens the dialog. The condition also checks that the dialog
    // starts out with the present name.
    WhenReady([] { return TextOf("实例名称", "Ed_InstanceName") == "Survival"; },
              [] {
                  Type("实例名称", "Ed_InstanceName", "Creative");
                  Click("实例名称", "Btn_Ok");
              });
    menuCommand("Survival", "Menu_Instance_Rename");
    ASSERT_EQ(tiles(), (std::vector<std::string>{"Creative", "AddInstanceBtn"}));

    {
        WindowWatcher watcher;
        ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);
        EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 0) << "nothing to download";
    }
    // The log is looked for under the new name, which shows that the renamed instance runs in the
    // folder "Creative".
    const std::string log =
        platform::ReadFile(program_.Path() + "Instance/Creative/" + kGameOutputLog).value_or("");
    EXPECT_NE(log.find(TinyGameMirror::kChecksLine), std::string::npos) << log;

    menuCommand("Creative", "Menu_Instance_Del");
    EXPECT_EQ(tiles(), std::vector<std::string>{"AddInstanceBtn"});
    EXPECT_FALSE(platform::PathExists(program_.Path() + "Instance/Creative"));
    // The only message of the whole journey is the question before deleting, which CollectMessages
    // answers with OK.
    EXPECT_EQ(messages_, std::vector<std::string>{"你确定要删除\"Creative\"的所有信息"});
}

// The same journey with Mojang's version files of today and of the 1.12.2 era, each from
// the download source the player chose in the settings dialog: the list, the picker's
// search, the download from that source alone, and a game that got everything it asks for.
TEST_F(LaunchThroughWindowsTest, ModernAndClassicVersionsFromTheChosenSource) {
    const ModernGameMirror modern(server_);
    ASSERT_EQ(modern.Error(), "");
    {
        CInstanceList registry(true, program_.Path());
        registry.Load();
        ASSERT_TRUE(registry.Remove("Survival"));
    }
    CollectMessages();
    auto frame = Open();
    const auto& sources = AllDownloadSources();
    // The position of a source in the list, used as the row in the settings dialog's combo box;
    // the two must have the same order.
    const auto indexOf = [&](DownloadSource source) {
        return int(std::find(sources.begin(), sources.end(), source) - sources.begin());
    };
    // Loads the settings from disk each time, so it checks what the dialog saved and not what the
    // frame holds in memory.
    const auto storedSource = [&] {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        return settings.GetDownloadSource();
    };

    struct Step {
        DownloadSource source;
        const char* version;
        const char* instance;
    };
    // Both passes use the same frame and folder, so the second one starts with the files and
    // settings the first left behind.
    for (const Step& step :
         {Step{DownloadSource::kOfficial, ModernGameMirror::kModernVersion, "Modern"},
          Step{DownloadSource::kBmclapi, ModernGameMirror::kClassicVersion, "Classic"}}) {
        const bool official = step.source == DownloadSource::kOfficial;
        SCOPED_TRACE(std::string(step.version) + (official ? " official" : " BMCLAPI"));

        // Settings: the source is chosen once the dialog shows the stored one.
        const int stored = indexOf(storedSource());
        WhenReady(
            [stored] {
                auto* combo = Find<CComboUI>("设置", "CBox_DownloadSource");
                return combo != nullptr && combo->GetCurSel() == stored;
            },
            [&] {
                Find<CComboUI>("设置", "CBox_DownloadSource")->SelectItem(indexOf(step.source));
                Click("设置", "Btn_Ok");
            });
        QTest::mouseClick(frame->m_PaintManager.FindControl("Btn_Set"), Qt::LeftButton);
        ASSERT_EQ(storedSource(), step.source);

        // Add: the list comes from that source; the picker's search finds the version.
        const std::string version = step.version;
        const std::string listPath =
            official ? ModernGameMirror::kManifestPath : ModernGameMirror::kBmclapiManifestPath;
        const std::string otherListPath =
            official ? ModernGameMirror::kBmclapiManifestPath : ModernGameMirror::kManifestPath;
        // The server's counters run on over both passes, so the checks compare with the count
        // before this step.
        const int listsBefore = server_.GetCount(listPath);
        const int otherListsBefore = server_.GetCount(otherListPath);
        // Reads from the inside out like the journey above, with one more step: two rows are
        // listed at first, the search leaves one, and that row is clicked.
        WhenReady(
            [] { return TextOf("添加游戏实例", "Ed_Version") == ModernGameMirror::kModernVersion; },
            [&] {
                WhenReady(
                    [] {
                        auto* list = Find<CListUI>("选择版本", "List_Version");
                        return list != nullptr && list->GetCount() == 2;
                    },
                    [&] {
                        WhenReady(
                            [] {
                                // Still armed while two rows are shown; it fires only once the
                                // typed search has cut the list down to one.
                                auto* list = Find<CListUI>("选择版本", "List_Version");
                                return list != nullptr && list->GetCount() == 1;
                            },
                            [&] {
                                // Once the picker is gone and the dialog shows its choice.
                                WhenReady(
                                    [&] {
                                        // The text alone is not enough: for the modern version the
                                        // dialog proposes it from the start, so it would match
                                        // before the picker has closed.
                                        return Find<CListUI>("选择版本", "List_Version") ==
                                                   nullptr &&
                                               TextOf("添加游戏实例", "Ed_Version") == version;
                                    },
                                    [&] {
                                        Type("添加游戏实例", "Ed_InstanceName", step.instance);
                                        Click("添加游戏实例", "Btn_OK");
                                    });
                                QTest::mouseClick(
                                    Find<CListUI>("选择版本", "List_Version")->GetRow(0),
                                    Qt::LeftButton);
                                Click("选择版本", "Btn_OK");
                            });
                        Type("选择版本", "Ed_Search", version);
                    });
                Click("添加游戏实例", "Btn_SelectVersion");
            });
        QTest::mouseClick(frame->m_PaintManager.FindControl("AddInstanceBtn"), Qt::LeftButton);
        // At least one fetch of the chosen list is required, not an exact number. The other
        // source's list must not be asked for at all.
        EXPECT_GT(server_.GetCount(listPath), listsBefore);
        EXPECT_EQ(server_.GetCount(otherListPath), otherListsBefore);
        CControlUI* tile = frame->m_PaintManager.FindControl(step.instance);
        ASSERT_NE(tile, nullptr) << ::testing::PrintToString(messages_);
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(frame->CurrentInstanceVersion(), version);

        // Taken after the instance was added, so only the launch's own requests are counted. Both
        // addresses of each file are noted, to show also that the other source stayed unused.
        std::map<std::string, int> before;
        for (const auto& file : modern.Files(version)) {
            before[file.official] = server_.GetCount(file.official);
            before[file.bmclapi] = server_.GetCount(file.bmclapi);
        }
        {
            WindowWatcher watcher;
            ASSERT_EQ(Start(*frame), LaunchOutcome::kGameEnded)
                << ::testing::PrintToString(messages_);
            EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 1);
            EXPECT_EQ(Count(watcher.events, "show VlLogWnd"), 1);
        }
        // Every file came from the chosen source; files the other version already brought
        // are not fetched again, so only the version's own file and jar are sure to come.
        for (const auto& file : modern.Files(version)) {
            const std::string& chosen = official ? file.official : file.bmclapi;
            const std::string& other = official ? file.bmclapi : file.official;
            EXPECT_EQ(server_.GetCount(other), before[other]) << other;
            if (file.kind == ModernGameMirror::Kind::kVersionFile ||
                file.kind == ModernGameMirror::Kind::kClientJar) {
                // Exactly one: the file was fetched during this launch and not a second time.
                EXPECT_EQ(server_.GetCount(chosen) - before[chosen], 1) << chosen;
            }
        }
        LogViewOnceItShows(*frame, ModernGameMirror::kChecksLine);
        const std::string log =
            platform::ReadFile(program_.Path() + "Instance/" + step.instance + "/" + kGameOutputLog)
                .value_or("");
        EXPECT_NE(log.find(ModernGameMirror::kChecksLine), std::string::npos) << log;
    }
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
}

// A version that needs a Java the machine lacks: the launcher asks, fetches Mojang's runtime
// (this machine's Java 17, served as the runtime the version names) and the game runs on it.
TEST_F(LaunchThroughWindowsTest, AMissingJavaIsFetchedOnceThePlayerAgrees) {
    const ModernGameMirror modern(server_);
    ASSERT_EQ(modern.Error(), "");
    // Not const, unlike the other mirrors: the files are added first and then published under a
    // runtime name and version.
    RuntimeMirror runtime(server_);
    runtime.AddFolder("/usr/lib/jvm/java-17-openjdk-amd64", {"bin", "conf", "legal", "lib", "release"});
    runtime.Publish("linux", "java-runtime-delta", "21.0.7");
    {
        CInstanceList registry(true, program_.Path());
        registry.Load();
        // Stands next to the fixture's "Survival", so its tile is clicked below to make it the
        // current instance.
        registry.Add({"Modern", ModernGameMirror::kModernVersion});
        CLauncherConfig settings(program_.Path());
        settings.Load();
        // Leaves the choice of Java to the launcher; the offer to download one comes from that
        // choice finding nothing that fits.
        settings.SetJavaPath(kAutomaticJava);
        settings.SetDownloadSource(DownloadSource::kOfficial);
        ASSERT_TRUE(settings.Save());
    }
    CollectMessages();
    // Only Java 17 and the launcher's own runtime folder are searched. With the default root, a
    // Java 21 installed on the machine could be found and no question would come.
    auto frame = Open({"/usr/lib/jvm/java-17-openjdk-amd64", OwnRuntimeFolder(program_.Path())});
    QTest::mouseClick(frame->m_PaintManager.FindControl("Modern"), Qt::LeftButton);
    ASSERT_EQ(frame->CurrentInstanceVersion(), ModernGameMirror::kModernVersion);

    // Declined: nothing is fetched and nothing starts.
    SetMessageDialogObserver([this](CMessageDialog& box) {
        messages_.push_back(box.m_PaintManager.FindControl("text")->GetText());
        box.Close(2);
    });
    EXPECT_EQ(Start(*frame), LaunchOutcome::kJavaDownloadOffered);
    // Start returns once the outcome is reported, and the box may come only after that, so the
    // message is waited for.
    ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
    // Compares the first line only; the rest of the text is left open.
    EXPECT_EQ(messages_[0].substr(0, messages_[0].find('\n')), "需要 Java 21, 是否下载?");
    EXPECT_FALSE(platform::PathExists(OwnRuntimeFolder(program_.Path())));
    EXPECT_TRUE(frame->LoadingWnd().IsIdle());

    // Agreed: the launch starts again and fetches the runtime first.
    messages_.clear();
    // Replaces the declining observer, so the same question now gets OK.
    CollectMessages();
    // Start() would return at the first outcome. Here one click leads to two launches: the first
    // ends with the offer, the second, begun by the agreement, ends with the game.
    std::vector<LaunchOutcome> outcomes;
    frame->SetLaunchEndedObserver([&](LaunchOutcome ended) { outcomes.push_back(ended); });
    WindowWatcher watcher;
    QTest::mouseClick(frame->m_PaintManager.FindControl("Btn_StartGame"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return outcomes.size() == 2; })) << ::testing::PrintToString(messages_);
    frame->SetLaunchEndedObserver(nullptr);
    EXPECT_EQ(outcomes, (std::vector<LaunchOutcome>{LaunchOutcome::kJavaDownloadOffered,
                                                     LaunchOutcome::kGameEnded}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].substr(0, messages_[0].find('\n')), "需要 Java 21, 是否下载?");
    // The runtime's download, then the game's.
    EXPECT_EQ(Count(watcher.events, "show VlDownLoadWnd"), 2);
    const std::string view = LogViewOnceItShows(*frame, ModernGameMirror::kChecksLine);
    // The launcher names the published version and the path in its own runtime folder, and this
    // must be the very first line of the view.
    EXPECT_EQ(view.rfind("使用 Java 21.0.7 (" + OwnRuntimeFolder(program_.Path()) +
                             "java-runtime-delta/bin/java) 启动游戏",
                         0),
              0u)
        << view;
    // The game reports 17 because the runtime published as 21.0.7 holds Java 17's files. Together
    // with the line above, this shows which Java was picked and that it really ran.
    EXPECT_NE(view.find("java: 17."), std::string::npos) << view;
}

}  // namespace
