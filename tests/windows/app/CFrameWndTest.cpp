/*
 * Drives the launcher's main window with real clicks, keys and context-menu events, against a
 * loopback server and a temporary program folder that holds settings, registry and instances. A
 * test first writes its starting state to that folder, then opens the window, which reads it, and
 * afterwards checks both the window and what is on disk. Dialogs block the click or key that opens
 * them, so the code that answers one is installed beforehand, either as the global message box
 * observer or as a WhenReady action. Launches end later, so their outcome arrives through an
 * observer and is waited for. Two derived fixtures prepare the folder and server for the mod page
 * and for the instance menu.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <thread>

#include "common/CurlHandle.h"
#include "launcher/app/DesktopShortcut.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "launcher/store/WindowPlacement.h"
#include "launcher/update/UpdaterHandOff.h"
#include "common/FileUtil.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModCatalogueFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/CButtonUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListUI.h"
#include "ui/COptionUI.h"
#include "ui/CTabLayoutUI.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CMessageDialog.h"

namespace {

class CFrameWndTest : public ::testing::Test {
protected:
    // The observer is global and its lambdas refer to locals of the test body. It is cleared here
    // so that a box in a later test cannot call into variables that are gone, even when an
    // assertion ended the test early.
    void TearDown() override { SetMessageDialogObserver(nullptr); }

    // Writes entries to the registry without a window. There is no save call: the list writes
    // itself when it is destroyed at the end of this function, so this has to be called before
    // Open. The order given is the order of the tiles, and the first entry becomes the selection.
    void Register(const std::vector<InstanceInfo>& instances) const {
        CInstanceList registry(true, program_.Path());
        registry.Load();
        for (const InstanceInfo& instance : instances) {
            registry.Add(instance);
        }
    }
    // Changes one setting through a pointer to its setter. The settings are loaded first, so
    // values stored by an earlier call survive; two calls in a row add up. The ASSERT leaves only
    // this helper: the test is marked as failed but goes on.
    void Set(void (CLauncherConfig::*setter)(std::string), const std::string& value) const {
        CLauncherConfig settings(program_.Path());
        settings.Load();
        (settings.*setter)(value);
        ASSERT_TRUE(settings.Save());
    }

    // The main window as the program opens it, laid out ("windowinit" handled).
    // instanceToLaunch: as the command line's "--launch" gives it.
    std::unique_ptr<CFrameWnd> Open(std::vector<std::string> javaRoots = {"/usr/lib/jvm"},
                                    const std::string& instanceToLaunch = "") {
        // The last field is the desktop folder. It points into the temporary folder, so shortcuts
        // never land on the desktop of whoever runs the tests.
        auto frame = std::make_unique<CFrameWnd>(
            FrameEnvironment{program_.Path(), server_.MakeEndpoints(), std::move(javaRoots),
                             HostOs::Linux(64), program_.Path() + "Desktop/"});
        // Handed over before the window is created and shown. With the default empty name nothing
        // is started, so tests that just open the window see no launch.
        frame->LaunchOnceShown(instanceToLaunch);
        EXPECT_TRUE(frame->Create(nullptr, "Vorlane"));
        frame->ShowWindow();
        QApplication::processEvents();
        return frame;
    }

    // Looks a control up by name and records a missing one as a failure with that name. EXPECT is
    // used because ASSERT returns without a value and so does not compile here; null is still
    // returned after a failure.
    static CControlUI* Control(CFrameWnd& frame, const char* name) {
        CControlUI* control = frame.m_PaintManager.FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // This member hides the free Click(window title, control name) used for dialogs, which is why
    // the tests write ::Click when they mean a dialog's button.
    static void Click(CControlUI* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // What a launch from the window shows: the text of each message box (answered with
    // OK) and the launch's outcome once it has ended.
    struct LaunchWatch {
        std::vector<std::string> messages;
        // Stays empty until the launch has ended, so has_value() serves as the condition to wait
        // for.
        std::optional<LaunchOutcome> outcome;
    };
    // Installs both observers before the launch is started. They keep a reference to watch, so it
    // must stay alive for as long as a box or a launch can still report.
    static void Watch(CFrameWnd& frame, LaunchWatch& watch) {
        SetMessageDialogObserver([&watch](CMessageDialog& box) {
            watch.messages.push_back(box.m_PaintManager.FindControl("text")->GetText());
            box.Close(1);
        });
        frame.SetLaunchEndedObserver([&watch](LaunchOutcome ended) { watch.outcome = ended; });
    }

    // Lists the panel's children in their order on screen. The add tile is one of them, so an
    // empty registry still gives one name.
    static std::vector<std::string> TileNames(CFrameWnd& frame) {
        std::vector<std::string> names;
        for (CControlUI* tile :
             dynamic_cast<CContainerUI*>(Control(frame, "TileLayout_GameList"))->Children()) {
            names.push_back(tile->GetName());
        }
        return names;
    }
    // Returns the name of the first selected tile, or an empty string when none is. Children that
    // are not options are skipped by the cast.
    static std::string SelectedTile(CFrameWnd& frame) {
        for (CControlUI* tile :
             dynamic_cast<CContainerUI*>(Control(frame, "TileLayout_GameList"))->Children()) {
            auto* option = dynamic_cast<COptionUI*>(tile);
            if (option != nullptr && option->IsSelected()) {
                return option->GetName();
            }
        }
        return "";
    }

    LoopbackServer server_;
    TempFolder program_;
};

// Three entries give four tiles, since the add tile follows the instances. The versions are not in
// ascending order, so the expected order can only be that of the registry. The first tile is
// selected without a click, and its version comes along with its name.
TEST_F(CFrameWndTest, ShowsTheRegistryAsTilesAndSelectsTheFirst) {
    Register({{"Alpha", "1.7.10"}, {"Beta", "1.12.2"}, {"Gamma", "1.8.9"}});
    Set(&CLauncherConfig::SetUserName, "Steve");
    auto frame = Open();

    EXPECT_EQ(TileNames(*frame),
              (std::vector<std::string>{"Alpha", "Beta", "Gamma", "AddInstanceBtn"}));
    EXPECT_EQ(SelectedTile(*frame), "Alpha");
    EXPECT_EQ(frame->CurrentInstanceName(), "Alpha");
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.7.10");
    EXPECT_EQ(Control(*frame, "LB_UserName")->GetText(), "Steve");
    EXPECT_EQ(Control(*frame, "Gamma")->GetText(), "Gamma");
    EXPECT_EQ(Control(*frame, "Gamma")->toolTip(), "Gamma");
    EXPECT_EQ(Control(*frame, "AddInstanceBtn")->toolTip(), "添加游戏实例");

    Click(Control(*frame, "Gamma"));
    EXPECT_EQ(SelectedTile(*frame), "Gamma");
    EXPECT_EQ(frame->CurrentInstanceName(), "Gamma");
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.8.9");
}

// The usage ping and the update check wait for their servers on a thread of their own:
// with servers that never answer, the window is up and takes clicks, and it closes without
// waiting for them.
TEST_F(CFrameWndTest, SilentServersNeverHoldTheWindow) {
    Register({{"Alpha", "1.7.10"}, {"Beta", "1.12.2"}});
    // A second server just for this test. The window is built by hand below because Open always
    // passes the endpoints of the fixture's own server.
    LoopbackServer silent;
    const Endpoints endpoints = silent.MakeEndpoints();
    silent.NeverAnswer("/wapstat.php");
    silent.NeverAnswer("/launcher/version.txt");
    auto frame = std::make_unique<CFrameWnd>(
        FrameEnvironment{program_.Path(), endpoints, {"/usr/lib/jvm"}, HostOs::Linux(64)});
    ASSERT_TRUE(frame->Create(nullptr, "Vorlane"));
    frame->ShowWindow();
    QApplication::processEvents();
    // Makes sure the ping is really in flight before the click. Without this wait the click could
    // be handled before any request had been sent, and the test would prove nothing.
    ASSERT_TRUE(silent.WaitForRequests("/wapstat.php", 1));

    Click(Control(*frame, "Beta"));
    EXPECT_EQ(frame->CurrentInstanceName(), "Beta");
    EXPECT_TRUE(frame->Widget()->isVisible());
    frame.reset();  // ends the requests still waiting
}

// While a launch waits for a server, Escape cancels it: the launch ends at once, with no
// message, and the window takes input again.
TEST_F(CFrameWndTest, EscapeCancelsALaunchThatWaitsForTheAccountService) {
    Register({{"Alpha", "1.7.10"}});
    // A genuine account with a password makes the launch ask the account service first, which is
    // the request that is held back on the next lines.
    Set(&CLauncherConfig::SetIsGenuine, "true");
    Set(&CLauncherConfig::SetPWD, "secret");
    server_.NeverAnswer("/authenticate");
    // The account service is reached over a connection whose certificate comes from the loopback
    // server. The setting is global, so the last line of the test puts it back.
    SetTrustedCertificates(server_.CaFile());
    auto frame = Open();
    LaunchWatch watch;
    Watch(*frame, watch);
    bool asked = false;
    // The request has to be awaited on another thread, because this one must keep handling the
    // window's events. The key press itself is sent back to the thread the widget belongs to, as
    // widgets may only be used there. The QPointer turns null if the widget is destroyed in the
    // meantime.
    std::thread escape([&, widget = QPointer<QWidget>(frame->Widget())] {
        asked = server_.WaitForRequests("/authenticate", 1);
        QMetaObject::invokeMethod(widget, [widget] { QTest::keyClick(widget, Qt::Key_Escape); });
    });
    Click(Control(*frame, "Btn_StartGame"));
    // The click returns while the launch is still running, so the loading window is busy at this
    // point.
    EXPECT_FALSE(frame->LoadingWnd().IsIdle());
    const bool ended = WaitFor([&] { return watch.outcome.has_value(); });
    // Joined before any ASSERT can leave the test: destroying a thread that is still joinable ends
    // the whole program. The join also makes it correct to read the flag that the thread wrote.
    escape.join();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(ended);
    EXPECT_EQ(*watch.outcome, LaunchOutcome::kCancelled);
    EXPECT_TRUE(watch.messages.empty()) << ::testing::PrintToString(watch.messages);
    EXPECT_TRUE(frame->LoadingWnd().IsIdle());
    EXPECT_TRUE(frame->Widget()->isVisible());
    SetTrustedCertificates("");
}

// "启动游戏" with nothing selected tells the player what to do instead of doing nothing.
TEST_F(CFrameWndTest, AnEmptyRegistryLeavesOnlyTheAddTileAndNothingToStart) {
    auto frame = Open();
    EXPECT_EQ(TileNames(*frame), std::vector<std::string>{"AddInstanceBtn"});
    EXPECT_EQ(frame->CurrentInstanceName(), "");

    LaunchWatch watch;
    Watch(*frame, watch);
    Click(Control(*frame, "Btn_StartGame"));
    // An outcome is reported even though no game was started, so this wait ends for a refused
    // start as well.
    ASSERT_TRUE(WaitFor([&] { return watch.outcome.has_value(); }));
    EXPECT_EQ(*watch.outcome, LaunchOutcome::kNoInstance);
    EXPECT_EQ(watch.messages, std::vector<std::string>{kChooseInstanceText});
    EXPECT_TRUE(frame->LoadingWnd().IsIdle());
}

// Tiles are named after their instances, which may be named like the window's controls.
TEST_F(CFrameWndTest, InstancesNamedLikeControlsAreJustInstances) {
    Register({{"Plain", "1.7.10"},
              {"Btn_Close", "1.6.4"},
              {"AddInstanceBtn", "1.8.9"},
              {"Tab_Switch", "1.5.2"}});
    auto frame = Open();
    EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"Plain", "Btn_Close", "AddInstanceBtn",
                                                           "Tab_Switch", "AddInstanceBtn"}));
    // The tiles are reached by position, since a lookup by a name such as "Btn_Close" could not
    // tell the tile from the window's own button. Position 0 is "Plain", so the three odd names
    // stand at 1 to 3.
    const auto& tiles =
        dynamic_cast<CContainerUI*>(Control(*frame, "TileLayout_GameList"))->Children();
    for (const auto& [index, name, version] :
         std::vector<std::tuple<int, std::string, std::string>>{{1, "Btn_Close", "1.6.4"},
                                                                {2, "AddInstanceBtn", "1.8.9"},
                                                                {3, "Tab_Switch", "1.5.2"}}) {
        Click(tiles[std::size_t(index)]);
        QApplication::processEvents();
        EXPECT_EQ(frame->CurrentInstanceName(), name);
        EXPECT_EQ(frame->CurrentInstanceVersion(), version);
    }
    // If clicks were told apart by name alone, the tile "Btn_Close" would have quit the launcher
    // and the tile "AddInstanceBtn" would have opened the add dialog.
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(IsShown("添加游戏实例"));
    // Going to the mod page and back shows that the window still finds its own "Tab_Switch" and
    // not the tile of that name.
    Click(Control(*frame, "Option_Mod"));
    Click(Control(*frame, "Option_Game"));
    EXPECT_TRUE(Control(*frame, "Btn_StartGame")->isVisible());
}

// Only the exact text "true" counts as online: "TRUE" and an empty value both show the offline
// mark. Each case writes the setting first and then opens a new window, which reads it.
TEST_F(CFrameWndTest, LoginStatusFollowsIsGenuineExactly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true}, {"false", false}, {"TRUE", false}, {"", false}};
    for (const auto& [value, online] : cases) {
        Set(&CLauncherConfig::SetIsGenuine, value);
        auto frame = Open();
        CControlUI* status = Control(*frame, "Btn_Login_Status");
        EXPECT_EQ(status->toolTip().toStdString(), online ? "在线状态" : "离线状态") << value;
        // value(0) gives an empty string when the control has no image, so that case fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(status->ImageFiles().value(0).toStdString(),
                  online ? "image\\Menu_Online.png" : "image\\Menu_Offline.png")
            << value;
    }
}

TEST_F(CFrameWndTest, TheTopBarSwitchesPages) {
    auto frame = Open();
    auto* tabs = dynamic_cast<CTabLayoutUI*>(Control(*frame, "Tab_Switch"));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    Click(Control(*frame, "Option_Mod"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // Qt's isVisible() also takes the parents into account, so it is true only when the page that
    // holds the control is showing.
    EXPECT_TRUE(Control(*frame, "VL_ModList")->isVisible());
    Click(Control(*frame, "Option_Game"));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Control(*frame, "Btn_StartGame")->isVisible());
}

// Just one of the two buttons is visible at a time. The window is maximised and restored in three
// ways, by the buttons, by a double-click on the caption and by direct calls, and the pair has to
// follow each of them.
TEST_F(CFrameWndTest, MaximiseAndRestoreSwapTheirButtons) {
    auto frame = Open();
    CControlUI* max = Control(*frame, "Btn_Max");
    CControlUI* restore = Control(*frame, "Btn_Restore");
    EXPECT_TRUE(max->IsVisible());
    EXPECT_FALSE(restore->IsVisible());

    Click(max);
    QApplication::processEvents();
    EXPECT_TRUE(frame->IsMaximized());
    EXPECT_FALSE(max->IsVisible());
    EXPECT_TRUE(restore->IsVisible());

    Click(restore);
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_TRUE(max->IsVisible());
    EXPECT_FALSE(restore->IsVisible());

    // A double-click on the caption, away from its buttons, does the same.
    for (const bool maximized : {true, false}) {
        // The loop relies on the state left by the step before: the window starts restored, so the
        // first double-click maximises it and the second restores it. The point is 400 to the
        // right and 20 down inside the window.
        QTest::mouseDClick(frame->Widget(), Qt::LeftButton, {}, QPoint(400, 20));
        QApplication::processEvents();
        EXPECT_EQ(frame->IsMaximized(), maximized);
        EXPECT_EQ(restore->IsVisible(), maximized);
    }

    // The same through the window manager's own commands.
    frame->Maximize();
    QApplication::processEvents();
    EXPECT_TRUE(restore->IsVisible());
    frame->Restore();
    QApplication::processEvents();
    EXPECT_TRUE(max->IsVisible());
}

// A launch held by a server that trickles its version list, or by another launch that
// fetches files into the same game folder, says what it waits for where it can, and Escape
// ends it through the window: no message, and the window takes input again.
TEST_F(CFrameWndTest, EscapeEndsALaunchHeldByATrickleOrAnotherLaunch) {
    Register({{"Alpha", "1.7.10"}});
    struct Case {
        const char* what;
        bool otherLaunch;
    };
    for (const Case& c : {Case{"a trickling version list", false}, Case{"another launch", true}}) {
        SCOPED_TRACE(c.what);
        const std::string manifest = "/official/meta/mc/game/version_manifest_v2.json";
        if (!c.otherLaunch) {
            server_.Trickle(manifest, std::chrono::milliseconds(100));
        }
        // Declared outside the if so that the lock is held until the end of this round. Released
        // earlier, it would let the launch go on before Escape is pressed.
        std::unique_ptr<platform::FileLock> other;
        if (c.otherLaunch) {
            MakeDirectories(program_.Path() + ".minecraft/.launch.lock");
            other = std::make_unique<platform::FileLock>(program_.Path() + ".minecraft/.launch.lock");
        }
        auto frame = Open();
        LaunchWatch watch;
        Watch(*frame, watch);
        Click(Control(*frame, "Btn_StartGame"));
        // The text belongs to the loading window, which has a paint manager of its own, so the
        // Control helper for the main window cannot look it up.
        CControlUI* waitText = frame->LoadingWnd().m_PaintManager.FindControl("LB_Wait");
        ASSERT_NE(waitText, nullptr);
        // Each case needs its own sign that the launch is really being held. For the lock that is
        // the text on the loading window; for the slow list it is the request having reached the
        // server. Escape pressed before that would test something else.
        if (c.otherLaunch) {
            ASSERT_TRUE(WaitFor([&] { return waitText->IsVisible(); }));
            EXPECT_EQ(waitText->GetText(), kWaitForOtherLaunchText);
        } else {
            ASSERT_TRUE(server_.WaitForRequests(manifest, 1));
        }
        EXPECT_FALSE(frame->LoadingWnd().IsIdle());
        QTest::keyClick(frame->Widget(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return watch.outcome.has_value(); }));
        EXPECT_EQ(*watch.outcome, LaunchOutcome::kCancelled);
        EXPECT_TRUE(watch.messages.empty()) << ::testing::PrintToString(watch.messages);
        EXPECT_TRUE(frame->LoadingWnd().IsIdle());
        EXPECT_FALSE(waitText->IsVisible());
        // Ends the slow answers, so that the next round is held by the lock alone.
        server_.Behave(manifest);
        // The observer refers to this round's watch, which goes out of scope at the closing brace,
        // and the next round opens its window before it installs a new one.
        SetMessageDialogObserver(nullptr);
    }
}

// Escape never quits the launcher, and a window maximised or restored by keyboard keeps
// the focus on the twin button, so the next Space does not reach the close button.
TEST_F(CFrameWndTest, TheKeyboardNeverClosesTheLauncherByAccident) {
    auto frame = Open();
    // No launch is running here, so there is nothing for Escape to cancel and the window has to
    // ignore it.
    QTest::keyClick(frame->Widget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(frame->Widget()->isVisible());

    CControlUI* max = Control(*frame, "Btn_Max");
    CControlUI* restore = Control(*frame, "Btn_Restore");
    frame->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
    max->setFocus();
    QTest::keyClick(max, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(frame->IsMaximized());
    // Maximising hides the button that was just pressed. Qt passes the focus of a hidden widget
    // along the tab chain, so the window has to give it to the twin button itself.
    EXPECT_TRUE(restore->hasFocus());
    QTest::keyClick(restore, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_TRUE(max->hasFocus());
    EXPECT_FALSE(QuitRequested());
}

// The tile panel from the keyboard, with more instances than the panel shows: the keys
// move the focus as in a radio group (an instance tile it lands on is chosen), and the
// focused tile is always scrolled into view.
TEST_F(CFrameWndTest, TheTilePanelWorksFromTheKeyboard) {
    // Twelve instances, I0 to I11, and the add tile make thirteen rows, more than twice what the
    // panel can show at once.
    std::vector<InstanceInfo> instances;
    for (int i = 0; i < 12; ++i) {
        instances.push_back({"I" + std::to_string(i), "1.7.10"});
    }
    Register(instances);
    auto frame = Open();
    // Focus is the active window's (a real display activates it a moment later).
    frame->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
    CControlUI* panel = Control(*frame, "TileLayout_GameList");
    Control(*frame, "I0")->setFocus();
    // One key press, the tile that has the focus afterwards and the instance that is chosen then.
    // The last two differ only on the add tile, which can take the focus but is never the chosen
    // instance.
    struct Step {
        Qt::Key key;
        std::string focused;
        std::string selected;
    };
    // The panel shows five tiles in one column, so a page is five rows.
    for (const Step& step : std::vector<Step>{{Qt::Key_Down, "I1", "I1"},
                                              {Qt::Key_Right, "I2", "I2"},
                                              {Qt::Key_End, "AddInstanceBtn", "I2"},
                                              {Qt::Key_Down, "AddInstanceBtn", "I2"},
                                              {Qt::Key_PageUp, "I7", "I7"},
                                              {Qt::Key_Home, "I0", "I0"},
                                              {Qt::Key_Up, "I0", "I0"},
                                              {Qt::Key_PageDown, "I5", "I5"},
                                              {Qt::Key_Left, "I4", "I4"}}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << step.focused;
        // The key goes to whatever the previous step left focused, so the steps form a chain and
        // their order matters. End goes to row 12, the add tile, while I2 stays chosen; Down has
        // nowhere to go; PageUp goes five rows back, from 12 to 7, and chooses I7. From I0,
        // PageDown reaches I5 and Left steps back to I4.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        QApplication::processEvents();
        const auto* focused = dynamic_cast<CControlUI*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << step.focused;
        EXPECT_EQ(focused->GetName(), step.focused);
        EXPECT_EQ(SelectedTile(*frame), step.selected) << step.focused;
        EXPECT_EQ(frame->CurrentInstanceName(), step.selected) << step.focused;
        // The tile has to lie wholly inside the panel; one that is cut off at the edge fails.
        EXPECT_TRUE(panel->rect().contains(focused->geometry())) << step.focused;
    }

    // Enter on the focused add tile opens the add dialog.
    Control(*frame, "AddInstanceBtn")->setFocus();
    // Set up before the key press, because keyClick returns only once the add dialog has been
    // closed again.
    WhenReady([] { return IsShown("添加游戏实例"); },
              [] { ::Click("添加游戏实例", "Btn_Cancel"); });
    QTest::keyClick(Control(*frame, "AddInstanceBtn"), Qt::Key_Return);
    EXPECT_FALSE(IsShown("添加游戏实例"));
}

// Tab reaches the tiles, in order, between the title bar and "启动游戏"; Enter presses the
// focused button as Space does.
TEST_F(CFrameWndTest, TabReachesTheTilesBeforeTheStartButtonAndEnterPresses) {
    Register({{"Alpha", "1.7.10"}, {"Beta", "1.12.2"}});
    auto frame = Open();
    frame->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
    // The walk starts at the last title bar button before the tiles, so four presses of Tab cover
    // both tiles, the add tile and the start button. A focused widget that is not one of the
    // window's controls is noted as "?".
    Control(*frame, "Btn_Login_Status")->setFocus();
    std::vector<std::string> walk;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const auto* focused = dynamic_cast<CControlUI*>(QApplication::focusWidget());
        walk.push_back(focused != nullptr ? focused->GetName() : "?");
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"Alpha", "Beta", "AddInstanceBtn", "Btn_StartGame"}));

    // Qt has separate key codes for the main Enter key and the one on the number pad. Both are
    // tried, and each round leaves the window restored for the next.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        Control(*frame, "Btn_Max")->setFocus();
        QTest::keyClick(Control(*frame, "Btn_Max"), enter);
        QApplication::processEvents();
        EXPECT_TRUE(frame->IsMaximized()) << enter;
        QTest::keyClick(Control(*frame, "Btn_Restore"), enter);
        QApplication::processEvents();
        EXPECT_FALSE(frame->IsMaximized()) << enter;
    }
    EXPECT_FALSE(QuitRequested());
}

// "--launch" from a desktop shortcut: the named instance is selected and started as the
// button would start it; a name that is gone is told, and nothing starts.
TEST_F(CFrameWndTest, TheCommandLinesInstanceStartsOnceTheWindowIsUp) {
    Register({{"Alpha", "1.7.10"}, {"Beta", "1.12.2"}});
    // A Java the player chose needs one registered; none is.
    Set(&CLauncherConfig::SetJavaPath, "/opt/chosen/bin/java");
    // An empty folder as the only place to search for Java, so none can be found on any machine
    // that runs the test.
    const TempFolder noJava;
    struct Case {
        std::string name;
        std::vector<std::string> shown;
        // Empty when no launch is expected to take place at all.
        std::optional<LaunchOutcome> outcome;
        std::string selected;
    };
    for (const Case& c : std::vector<Case>{
             {"Beta", {kNoJavaQuestion}, LaunchOutcome::kNoJava, "Beta"},
             {"Gone",
              {"找不到名为\"Gone\"的游戏实例。\n它可能已被删除或重命名; 请在左侧选择一个实例后点击"
               "\"启动游戏\", 或为它重新创建桌面快捷方式。"},
              std::nullopt,
              "Alpha"}}) {
        std::vector<std::string> shown;
        // Installed before Open, because Open already handles events and the first message may
        // come up during that call. The answer 2 declines the offer of an installer.
        SetMessageDialogObserver([&](CMessageDialog& box) {
            shown.push_back(box.m_PaintManager.FindControl("text")->GetText());
            box.Close(2);
        });
        auto frame = Open({noJava.Path()}, c.name);
        std::optional<LaunchOutcome> outcome;
        frame->SetLaunchEndedObserver([&](LaunchOutcome ended) { outcome = ended; });
        // The message is awaited first, as it is the one sign that both cases give. An outcome is
        // awaited only where one is expected; for "Gone" it has to be still empty when it is
        // compared below.
        ASSERT_TRUE(WaitFor([&] { return !shown.empty(); })) << c.name;
        if (c.outcome) {
            ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); })) << c.name;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // A name that is not registered leaves the normal selection alone, which is the first
        // tile, "Alpha".
        EXPECT_EQ(SelectedTile(*frame), c.selected);
        EXPECT_EQ(frame->CurrentInstanceName(), c.selected);
    }
}

// The window opens where the last run left it, maximised again if it was; a place on a
// screen that is gone opens centred.
TEST_F(CFrameWndTest, TheWindowComesBackWhereItWasLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(
        SaveWindowPlacement({screen.left(), screen.top() + 50, 800, 700, false}, program_.Path()));
    {
        auto frame = Open();
        EXPECT_EQ(frame->Widget()->geometry(), QRect(screen.left(), screen.top() + 50, 800, 700));
        EXPECT_FALSE(frame->IsMaximized());
        // Moved and resized by hand so that the numbers saved on closing differ from those loaded;
        // a close that saved nothing would leave the old ones in place.
        frame->Widget()->setGeometry(screen.left() + 1, screen.top() + 20, 800, 650);
        frame->Widget()->close();
        EXPECT_EQ(LoadWindowPlacement(program_.Path()),
                  (WindowPlacement{screen.left() + 1, screen.top() + 20, 800, 650, false}));
    }
    ASSERT_TRUE(
        SaveWindowPlacement({screen.left(), screen.top(), 800, 600, true}, program_.Path()));
    {
        auto frame = Open();
        EXPECT_TRUE(frame->IsMaximized());
        frame->Widget()->close();
        // A maximised window saves the rectangle it will be restored to, here still 800 by 600,
        // along with the flag. Saving the size of the screen instead would lose the normal size
        // for the next run.
        EXPECT_EQ(LoadWindowPlacement(program_.Path()),
                  (WindowPlacement{screen.left(), screen.top(), 800, 600, true}));
    }
    ASSERT_TRUE(SaveWindowPlacement({screen.right() + 5000, 10, 800, 600, false}, program_.Path()));
    {
        auto frame = Open();
        // The stored left edge lies 5000 beyond the screen's right one. Only the result that
        // matters is checked, that the whole window is on the screen, and not the exact centre.
        EXPECT_TRUE(screen.contains(frame->Widget()->geometry())) << frame->Widget()->x();
    }
}

TEST_F(CFrameWndTest, ACloseRequestFromOutsideEndsTheModalLoop) {
    auto frame = Open();
    // Queued, so that the close runs inside the loop ShowModal starts. ShowModal does not return
    // by itself, so the request has to be waiting before it is called.
    QMetaObject::invokeMethod(
        frame->Widget(), [&] { frame->Widget()->close(); }, Qt::QueuedConnection);
    EXPECT_EQ(frame->ShowModal(), 0);
}

// The same refusal as for an instance from the command line, reached through the start button. The
// question is asked once, the answer 2 declines it, and the launch then ends with kNoJava and
// leaves the loading window idle.
TEST_F(CFrameWndTest, StartWithoutJavaOffersTheInstallerAndLaunchesNothing) {
    Register({{"Alpha", "1.7.10"}});
    Set(&CLauncherConfig::SetJavaPath, "/opt/chosen/bin/java");
    const TempFolder noJava;
    auto frame = Open({noJava.Path()});
    std::vector<std::string> asked;
    SetMessageDialogObserver([&](CMessageDialog& box) {
        asked.push_back(box.m_PaintManager.FindControl("text")->GetText());
        box.Close(2);
    });
    std::optional<LaunchOutcome> outcome;
    frame->SetLaunchEndedObserver([&](LaunchOutcome ended) { outcome = ended; });
    Click(Control(*frame, "Btn_StartGame"));
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(asked, std::vector<std::string>{kNoJavaQuestion});
    EXPECT_EQ(*outcome, LaunchOutcome::kNoJava);
    EXPECT_TRUE(frame->LoadingWnd().IsIdle());
}

TEST_F(CFrameWndTest, TheUserAreaOpensTheAccountMenuAndShowsWhoPlays) {
    auto frame = Open();
    EXPECT_EQ(Control(*frame, "LB_UserName")->GetText(), "Player");
    // Waits for the field and not just for the window, since the action types into it straight
    // away. It is set up before the click below, which returns only after the menu has closed.
    WhenReady([] { return Find<CEditUI>("账号", "Ed_OfflineName") != nullptr; },
              [] {
                  Find<CEditUI>("账号", "Ed_OfflineName")->SetText("Alex");
                  ::Click("账号", "Btn_AddOffline");
                  ::Click("账号", "Btn_Close");
              });
    Click(Control(*frame, "Btn_Login_Status"));
    EXPECT_EQ(Control(*frame, "LB_UserName")->GetText(), "Alex");
    // An account added by name only is an offline one, so the mark stays offline although the
    // shown name has changed.
    EXPECT_EQ(Control(*frame, "Btn_Login_Status")->toolTip().toStdString(), "离线状态");
    EXPECT_EQ(dynamic_cast<CTabLayoutUI*>(Control(*frame, "Tab_Switch"))->GetCurSel(), 0);
}

// The mod page with the real mod tool in the program folder and the fixture catalogue on
// the loopback server: "Plain" is a vanilla instance, "Forge" a Forge one.
class ModPageTest : public CFrameWndTest {
protected:
    // The two entries differ in nothing but their version text, so that text alone decides whether
    // an instance can have mods. "Plain" comes first and is therefore the selection when the
    // window opens. The mod tool is linked into the folder where the page looks for it, not
    // copied.
    void SetUp() override {
        std::filesystem::create_symlink(ZOT_PROGRAM, program_.Path() + "zot");
        Register({{"Plain", "1.7.10"}, {"Forge", "1.7.10-Forge10.13.4.1558-1.7.10"}});
    }

    // Handles what the page posted to itself; its workers have ended by then.
    static void Settle() {
        // Handling one message can post the next, so the events are processed several times over
        // and not just once.
        for (int round = 0; round < 4; ++round) {
            QApplication::processEvents();
        }
    }
    static std::string Text(CFrameWnd& frame, const char* name) {
        return Control(frame, name)->GetText();
    }
    // Asks the paint manager directly instead of using Control, so a control that does not exist
    // counts as not shown and is no failure. Controls on a page that is not showing count as not
    // shown too.
    static bool Shown(CFrameWnd& frame, const char* name) {
        CControlUI* control = frame.m_PaintManager.FindControl(name);
        return control != nullptr && control->isVisible();
    }
    static CListUI& List(CFrameWnd& frame) {
        return *dynamic_cast<CListUI*>(Control(frame, "List_Mod"));
    }
    std::string ModsFolder() const { return program_.Path() + "Instance/Forge/mods/"; }

    // Set up while the fixture is being constructed, after the base class has made the server and
    // before SetUp, so the catalogue is in the mirror before any window asks for it.
    const ModCatalogueFixture catalogue_{server_.Mirror().Path()};
};

TEST_F(ModPageTest, AnInstanceWithoutForgeShowsBothPlaceholders) {
    auto frame = Open();
    // The test depends on the selection at opening. With "Forge" selected the page would show the
    // catalogue.
    ASSERT_EQ(frame->CurrentInstanceName(), "Plain");
    Click(Control(*frame, "Option_Mod"));
    Settle();
    EXPECT_TRUE(Shown(*frame, "TEXT_NOMOD"));
    EXPECT_EQ(Text(*frame, "TEXT_NOMOD"), "不支持Mod");
    EXPECT_FALSE(Shown(*frame, "VL_ModListChild"));
    EXPECT_TRUE(Shown(*frame, "TEXT_NOMODINFO"));
    EXPECT_EQ(Text(*frame, "TEXT_NOMODINFO"), "无Mod信息");
    EXPECT_FALSE(Shown(*frame, "VL_ModInfoChild"));
}

TEST_F(ModPageTest, InstallsListsAndRemovesAModOfTheCatalogue) {
    auto frame = Open();
    Click(Control(*frame, "Option_Mod"));
    Settle();
    // The mod page is already open for "Plain" when the instance changes, so the page has to
    // refill itself for the new selection without being left and opened again.
    Click(Control(*frame, "Forge"));
    Settle();

    // The catalogue: every mod a row, the first selected with its details.
    CListUI& list = List(*frame);
    ASSERT_EQ(list.GetCount(), int(catalogue_.Mods().size()));
    EXPECT_TRUE(Shown(*frame, "VL_ModListChild"));
    EXPECT_FALSE(Shown(*frame, "TEXT_NOMOD"));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(Shown(*frame, "VL_ModInfoChild"));
    const std::string first = Text(*frame, "LB_ModName");
    // The test does not assume which mod comes first. It takes the name shown in the details and
    // finds the fixture's entry with that id, to compare everything else against.
    const auto mod = std::find_if(catalogue_.Mods().begin(), catalogue_.Mods().end(),
                                  [&](const FixtureMod& m) { return m.id == first; });
    ASSERT_NE(mod, catalogue_.Mods().end()) << first;
    // The page puts two spaces after each author, the last one included: authors A and B read "A
    // B  ".
    std::string authors;
    for (const std::string& author : mod->authors) {
        authors += author + "  ";
    }
    EXPECT_EQ(Text(*frame, "LB_ModAuthor"), authors);
    EXPECT_EQ(Text(*frame, "LB_Installed"), "No");

    // Add: the row is marked at once and the files are in the mods folder.
    Click(Control(*frame, "Btn_AddMod"));
    Settle();
    EXPECT_EQ(Text(*frame, "LB_Installed"), "Yes");
    EXPECT_EQ(list.GetCount(), int(catalogue_.Mods().size()));
    for (const FixtureMod::File& file : mod->files) {
        // ReadFile gives an empty optional for a missing file, which does not equal any content,
        // so one comparison checks both that the file is there and that it is right.
        EXPECT_EQ(platform::ReadFile(ModsFolder() + file.name), file.content) << file.name;
    }
    auto* icon = list.GetRow(0)->findChild<CButtonUI*>("MODICON");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->ImageFiles().contains("image\\ModInstalled.png"))
        << icon->ImageFiles().join(",").toStdString();
    // Counted before the second press. If the number of requests for the mod's first file is the
    // same afterwards, nothing was downloaded again.
    const int requests = server_.GetCount(ModCatalogueFixture::FilePath(mod->files[0].name));
    Click(Control(*frame, "Btn_AddMod"));
    Settle();
    EXPECT_EQ(server_.GetCount(ModCatalogueFixture::FilePath(mod->files[0].name)), requests)
        << "a second Add installs nothing";

    // The installed view lists it; Delete removes it from the view and the disk.
    Click(Control(*frame, "CB_IsInstanll"));
    Settle();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Text(*frame, "LB_ModName"), first);
    EXPECT_EQ(Text(*frame, "LB_Installed"), "Yes");
    Click(Control(*frame, "Btn_DelMod"));
    Settle();
    EXPECT_EQ(list.GetCount(), 0);
    for (const FixtureMod::File& file : mod->files) {
        EXPECT_FALSE(platform::ReadFile(ModsFolder() + file.name)) << file.name;
    }
    // An installed view with no rows falls back to the placeholders, but with its own text: this
    // instance supports mods and merely has none, unlike a vanilla one.
    EXPECT_TRUE(Shown(*frame, "TEXT_NOMOD"));
    EXPECT_EQ(Text(*frame, "TEXT_NOMOD"), "没安装Mod");
    EXPECT_TRUE(Shown(*frame, "TEXT_NOMODINFO"));
}

// The instance menu and its flows: instances A (1.7.10), B (1.6.4) and C (1.8.9) with
// their folders, and Mojang's version list offering two versions.
class InstanceMenuTest : public CFrameWndTest {
protected:
    // Uses AddInstance and not Register, because deleting and renaming also have to be checked on
    // the instances' folders. "A" is first and so is the selection when the window opens.
    void SetUp() override {
        for (const auto& [name, version] : std::vector<std::pair<const char*, const char*>>{
                 {"A", "1.7.10"}, {"B", "1.6.4"}, {"C", "1.8.9"}}) {
            ASSERT_TRUE(AddInstance(name, version, program_.Path()));
        }
        // Where the default download source, Mojang's servers first, finds the list.
        server_.Mirror().Write(
            "official/meta/mc/game/version_manifest_v2.json",
            R"({"versions":[{"id":"1.12.2","type":"release"},{"id":"1.11","type":"release"}]})");
    }

    // Sends the context menu event itself, as a simulated right click from QTest does not produce
    // one. sendEvent returns after the event has been handled, so the menu, if there is one, is
    // already open when this ends.
    static void RightClick(CControlUI* control) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                control->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(control, &event);
    }
    // The menu is a top-level window of its own and cannot be found among the main window's
    // children. The check for visibility passes over one that is closed but not yet deleted.
    static QWidget* OpenMenu() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == "VlMenuWnd") {
                return window;
            }
        }
        return nullptr;
    }
    // Right-clicks the control and clicks the menu item; the command runs once the main
    // window handles the menu's message.
    static void MenuCommand(CControlUI* control, const char* item) {
        RightClick(control);
        QWidget* menu = OpenMenu();
        // Leaves only this helper when no menu came up; the test is marked as failed and carries
        // on.
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->findChild<CControlUI*>(item), Qt::LeftButton);
        // The command runs inside this call, together with the dialogs it opens. What answers
        // those dialogs must therefore be installed before MenuCommand is called.
        QApplication::processEvents();
    }
    std::vector<std::string> Registered() const {
        std::vector<std::string> names;
        // A new list read from the folder, so the names are those that were saved and not those
        // the window holds in memory.
        const CInstanceList registry(false, program_.Path());
        for (const InstanceInfo& entry : registry.Entries()) {
            names.push_back(entry.Name);
        }
        return names;
    }
    bool FolderExists(const std::string& name) const {
        return platform::IsFolder(program_.Path() + "Instance/" + name);
    }
};

TEST_F(InstanceMenuTest, DeleteAsksWithTheNameAndRemovesTileEntryAndFolder) {
    auto frame = Open();
    std::vector<std::string> asked;
    // Captured by reference, so the same observer first declines with 2 and then agrees once the
    // test sets 1.
    int answer = 2;
    SetMessageDialogObserver([&](CMessageDialog& box) {
        asked.push_back(box.m_PaintManager.FindControl("text")->GetText());
        box.Close(answer);
    });

    // Cancelled: nothing changes, but the right-clicked tile became the current one.
    MenuCommand(Control(*frame, "C"), "Menu_Instance_Del");
    EXPECT_EQ(asked, std::vector<std::string>{"你确定要删除\"C\"的所有信息"});
    EXPECT_EQ(frame->CurrentInstanceName(), "C");
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.8.9");
    EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"A", "B", "C", "AddInstanceBtn"}));

    answer = 1;
    MenuCommand(Control(*frame, "C"), "Menu_Instance_Del");
    EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"A", "B", "AddInstanceBtn"}));
    // Deleting the current instance does not move the selection to a neighbour. Nothing is
    // selected, so the next start cannot launch an instance the player did not choose.
    EXPECT_EQ(SelectedTile(*frame), "");
    EXPECT_EQ(frame->CurrentInstanceName(), "");
    EXPECT_EQ(Registered(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(FolderExists("C"));
    EXPECT_TRUE(FolderExists("A"));

    // Start with the selected instance gone: the player is told to choose one.
    asked.clear();
    std::optional<LaunchOutcome> outcome;
    frame->SetLaunchEndedObserver([&](LaunchOutcome ended) { outcome = ended; });
    Click(Control(*frame, "Btn_StartGame"));
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, LaunchOutcome::kNoInstance);
    EXPECT_EQ(asked, std::vector<std::string>{kChooseInstanceText});

    // With no tile selected, delete and rename do nothing.
    asked.clear();
    // A right click on the panel itself chooses no tile, and the deletion above has left none
    // selected, so the two commands have no instance to act on.
    MenuCommand(Control(*frame, "TileLayout_GameList"), "Menu_Instance_Del");
    MenuCommand(Control(*frame, "TileLayout_GameList"), "Menu_Instance_Rename");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(IsShown("实例名称"));
}

TEST_F(InstanceMenuTest, ADeleteTheRegistryCannotRecordIsToldAndChangesNothing) {
    auto frame = Open();
    // With the settings file read-only, the removal of the entry cannot be saved, while the
    // instance's folder could still be deleted.
    ASSERT_EQ(::chmod((program_.Path() + "VlCfg.ini").c_str(), 0444), 0);
    std::vector<std::string> shown;
    SetMessageDialogObserver([&](CMessageDialog& box) {
        shown.push_back(box.m_PaintManager.FindControl("text")->GetText());
        box.Close(1);
    });
    MenuCommand(Control(*frame, "B"), "Menu_Instance_Del");
    // Both boxes in order: first the question, answered with yes, then the failure. Tile, entry
    // and folder have to stay together, so the folder must still be there after a removal that was
    // not saved. "B" is the selection only because the right click chose it.
    EXPECT_EQ(shown, (std::vector<std::string>{"你确定要删除\"B\"的所有信息", "删除游戏实例失败"}));
    EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"A", "B", "C", "AddInstanceBtn"}));
    EXPECT_EQ(frame->CurrentInstanceName(), "B");
    EXPECT_TRUE(FolderExists("B"));
}

TEST_F(InstanceMenuTest, RenameChangesTheTileAndKeepsTheVersion) {
    auto frame = Open();
    Click(Control(*frame, "B"));
    // Waits until the field holds the present name, which shows that the dialog has been filled
    // in. Typing earlier could be overwritten.
    WhenReady([] { return TextOf("实例名称", "Ed_InstanceName") == "B"; },
              [] {
                  Type("实例名称", "Ed_InstanceName", "D");
                  ::Click("实例名称", "Btn_Ok");
              });
    MenuCommand(Control(*frame, "B"), "Menu_Instance_Rename");
    // The renamed instance keeps its place in the row; it is not moved to the end as a new one
    // would be.
    EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"A", "D", "C", "AddInstanceBtn"}));
    EXPECT_EQ(Control(*frame, "D")->GetText(), "D");
    EXPECT_EQ(Control(*frame, "D")->toolTip(), "D");
    EXPECT_EQ(frame->CurrentInstanceName(), "D");
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.6.4");
    EXPECT_TRUE(FolderExists("D"));
    EXPECT_FALSE(FolderExists("B"));

    // Leaving the tile and coming back makes the window look the version up again under the new
    // name, so a value merely left over from before the rename would not pass.
    Click(Control(*frame, "A"));
    Click(Control(*frame, "D"));
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.6.4");

    // Cancel and close change nothing.
    for (const char* button : {"Btn_Cancel", "Btn_Close"}) {
        WhenReady([] { return IsShown("实例名称"); },
                  [button] {
                      // Another name is typed first, so the test shows that the text is dropped
                      // and not just that an unchanged name stays.
                      Type("实例名称", "Ed_InstanceName", "E");
                      ::Click("实例名称", button);
                  });
        MenuCommand(Control(*frame, "D"), "Menu_Instance_Rename");
        EXPECT_EQ(TileNames(*frame), (std::vector<std::string>{"A", "D", "C", "AddInstanceBtn"}));
    }
    EXPECT_EQ(Registered(), (std::vector<std::string>{"A", "D", "C"}));
}

// The instance just added is the one "启动游戏" starts next.
TEST_F(InstanceMenuTest, AnAddedInstanceStandsBeforeTheAddTileAndBecomesTheSelection) {
    auto frame = Open();
    Click(Control(*frame, "B"));
    // The version field is filled from the list the loopback server offers, whose first entry is
    // 1.12.2. Waiting for that text, and not just for the window, makes sure the list has arrived
    // before OK is clicked.
    WhenReady([] { return TextOf("添加游戏实例", "Ed_Version") == "1.12.2"; },
              [] {
                  Type("添加游戏实例", "Ed_InstanceName", "New");
                  ::Click("添加游戏实例", "Btn_OK");
              });
    Click(Control(*frame, "AddInstanceBtn"));
    EXPECT_EQ(TileNames(*frame),
              (std::vector<std::string>{"A", "B", "C", "New", "AddInstanceBtn"}));
    // "B" was selected before the dialog opened, so the selection has really moved to the new
    // instance.
    EXPECT_EQ(SelectedTile(*frame), "New");
    EXPECT_EQ(frame->CurrentInstanceName(), "New");
    EXPECT_EQ(frame->CurrentInstanceVersion(), "1.12.2");
    EXPECT_TRUE(FolderExists("New"));

    // The menu's add, cancelled, changes nothing.
    WhenReady([] { return IsShown("添加游戏实例"); },
              [] { ::Click("添加游戏实例", "Btn_Cancel"); });
    MenuCommand(Control(*frame, "TileLayout_GameList"), "Menu_Instance_Add");
    EXPECT_EQ(TileNames(*frame),
              (std::vector<std::string>{"A", "B", "C", "New", "AddInstanceBtn"}));
    EXPECT_EQ(SelectedTile(*frame), "New");
}

// "创建桌面快捷方式" writes a shortcut that starts the right-clicked instance through this
// program, and says where; a desktop that cannot be written is told with the reason.
TEST_F(InstanceMenuTest, TheShortcutItemWritesADesktopFileForTheInstance) {
    auto frame = Open();
    std::vector<std::string> shown;
    SetMessageDialogObserver([&](CMessageDialog& box) {
        shown.push_back(box.m_PaintManager.FindControl("text")->GetText());
        box.Close(1);
    });
    MenuCommand(Control(*frame, "B"), "Menu_Instance_Shortcut");
    const std::string desktop = program_.Path() + "Desktop/";
    // The message names the full path of the file. The test has not created the desktop folder, so
    // the command has to manage without finding one.
    EXPECT_EQ(shown,
              std::vector<std::string>{"已在桌面创建\"B\"的快捷方式:\n" + desktop +
                                       "Vorlane-B.desktop\n双击它即可直接启动这个游戏实例。"});
    EXPECT_EQ(platform::ReadFile(desktop + "Vorlane-B.desktop"),
              DesktopEntryText(platform::ExecutablePath(), "B", program_.Path() + "Vorlane.png"));
    // The desktop file points to an icon in the program folder, so that icon has to be written
    // along with it.
    EXPECT_TRUE(platform::ReadFile(program_.Path() + "Vorlane.png").has_value());
    EXPECT_EQ(frame->CurrentInstanceName(), "B");

    shown.clear();
    // A plain file now stands where the folder was, so no shortcut can be created below that path,
    // whatever rights the test runs with.
    std::filesystem::remove_all(desktop);
    program_.Write("Desktop", "a file, not a folder");
    MenuCommand(Control(*frame, "C"), "Menu_Instance_Shortcut");
    ASSERT_EQ(shown.size(), 1u);
    // Only the beginning is compared, up to where the reason starts; the wording of the reason
    // itself is left open.
    EXPECT_TRUE(shown[0].starts_with("无法创建桌面快捷方式:\n" + desktop + "\n原因: ")) << shown[0];
}

TEST_F(InstanceMenuTest, TheMenuOpensOnlyOnTheGamePage) {
    auto frame = Open();
    RightClick(Control(*frame, "TileLayout_GameList"));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(SelectedTile(*frame), "A") << "a right click on the empty panel keeps the selection";
    // Closed before the page changes, as otherwise this menu would still be found when the test
    // looks for one on the mod page.
    OpenMenu()->close();
    QApplication::processEvents();

    Click(Control(*frame, "Option_Mod"));
    QApplication::processEvents();
    RightClick(Control(*frame, "C"));
    // On the mod page a right click neither opens the menu nor chooses the tile, while a left
    // click, tried last, still does choose it.
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(frame->CurrentInstanceName(), "A");
    Click(Control(*frame, "C"));
    EXPECT_EQ(frame->CurrentInstanceName(), "C");
}

}  // namespace
