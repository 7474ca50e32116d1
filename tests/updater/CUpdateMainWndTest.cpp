/*
 * Drives the updater's window with its real worker against the fixture's local mirror and checks
 * what the user sees and what ShowModal returns. A test prepares the mirror, creates the window
 * for a parsed command, shows it and then handles Qt events on its own thread. That event handling
 * starts the worker and brings its reports to the controls, so a control is read only after events
 * have been handled. ShowModal comes after the close, to fetch the result: 0 after a finished or
 * cancelled run, kReopenLauncher after a failed one.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include "common/CurlHandle.h"
#include "platform/FileSystem.h"
#include "tests/updater/UpdaterFixture.h"
#include "ui/CButtonUI.h"
#include "ui/CProgressUI.h"
#include "updater/CUpdateMainWnd.h"

namespace {

// Has to name the same version as the "Update:0.1.4" commands below, since the updater works out
// the path it requests from that version.
constexpr const char* kPackagePath = "/launcher/quillrun-0.1.4.zip";

class CUpdateMainWndTest : public UpdaterTestBase, public ::testing::Test {
protected:
    // The limits are not part of the fixture object and would outlast the test: the one-hour
    // silence limit some tests set would otherwise carry over into later ones.
    void TearDown() override { SetRequestTimeLimits({}); }

    static UpdaterCommand Command(const std::vector<std::string>& arguments) {
        return ReadUpdaterCommand(arguments);
    }

    // The control is used without a null check, so the window must have been created and the name
    // must exist in its layout.
    static std::string Text(CUpdateMainWnd& window, const char* name) {
        return window.m_PaintManager.FindControl(name)->GetText();
    }

    // Shows the window, which starts the worker once it is laid out.
    static void ShowAndStart(CUpdateMainWnd& window) {
        window.ShowWindow(true);
        // The worker is started while events are handled, so this loop has to pump them; a plain
        // sleep would wait forever. The 50 ms limit one round, not the whole wait.
        while (!window.WorkerStarted()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

    // Handles the worker's reports until it has ended.
    static void RunUntilWorkerEnds(CUpdateMainWnd& window) {
        while (!window.WorkerDone()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Everything the worker posted was queued before it ended.
        QApplication::processEvents();
    }

    // QTest hands the click to the widget directly, so the button's handler has already run when
    // this returns.
    static void ClickClose(CUpdateMainWnd& window) {
        QTest::mouseClick(window.m_PaintManager.FindControl("Btn_Close"), Qt::LeftButton);
    }
};

// Both modes are held at their very first request, the statement, so the texts are checked while
// the worker is certainly still running.
TEST_F(CUpdateMainWndTest, TheModeChoosesTheTitleAndTheFirstLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* statement;  // what the worker asks for first
        const char* title;
        const char* info;
    };
    // Only the close request ends the worker, which waits for the mirror's first answer.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    for (const Case& c : {Case{{"Update:0.1.4"},
                               "/launcher/quillrun-0.1.4.zip.statement",
                               "更新",
                               "正在下载更新文件..."},
                          Case{{"DownLoadJava"},
                               "/java/jre-linux-x64.zip.statement",
                               "安装JAVA",
                               "正在下载JAVA安装包..."}}) {
        SCOPED_TRACE(c.title);
        server_.Stall(c.statement);
        // The server is shared by both cases and its count goes on growing, so each case waits for
        // one stall more than it found.
        const int stallsBefore = server_.Stalls();
        UpdaterSettings settings = Settings();
        // Decides which runtime the Java case asks for: 64 leads to jre-linux-x64.zip. The update
        // case has no use for it.
        settings.bitness = 64;
        CUpdateMainWnd window(settings, Command(c.arguments));
        ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
        ShowAndStart(window);
        // From here on the worker is stuck in its request and cannot replace the texts that are
        // compared below.
        ASSERT_TRUE(server_.WaitForStalls(stallsBefore + 1));
        QApplication::processEvents();
        EXPECT_EQ(Text(window, "LB_WndText"), c.title);
        EXPECT_EQ(Text(window, "LB_Info"), c.info);
        EXPECT_EQ(window.Widget()->size(), QSize(496, 98));
        // Closing a running update cancels it; nothing failed, so the launcher stays closed.
        ClickClose(window);
        EXPECT_EQ(window.ShowModal(), 0);
        // Lifts the stall from this path, as the server outlives the case.
        server_.Behave(c.statement);
    }
}

// Whatever went wrong, a failed run leaves the user without a running launcher. Both the reopen
// button and the plain close button must therefore end in kReopenLauncher, unlike the close of a
// running update, which gives 0.
TEST_F(CUpdateMainWndTest, AFailedRunSaysWhatFailedAndOpensTheLauncherAgainOnClose) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::function<void()> publish;
        const char* info;
        const char* closeBy;
    };
    // The cases fail at different points: the package download, the signature check, and the
    // request for the statement. The status 404 appears in the text only when the package itself
    // is refused; the Java case already fails at its missing statement and names no status.
    const Case cases[] = {
        {"an update whose package is not on the mirror",
         {"Update:0.1.4"},
         [&] {
             Publish(kPackagePath, ZipBytes({{"Vorlane", "new", 0755}}));
             // Publish has put up a valid statement and signature, so the worker gets past them
             // and only the package request meets the 404.
             server_.SendErrorStatus(kPackagePath, 404, "<html>Not Found</html>");
         },
         "更新失败, 无法下载更新文件 (服务器返回错误 404)",
         "Btn_Reopen"},
        {"an update signed by someone else",
         {"Update:0.1.4"},
         [&] { PublishWithStatement(kPackagePath, "package", "statement", "not a signature"); },
         "更新文件校验失败",
         "Btn_Close"},
        {"a Java runtime that is not on the mirror",
         {"DownLoadJava"},
         [] {},
         "JAVA安装失败, 无法下载安装包",
         "Btn_Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        UpdaterSettings settings = Settings();
        settings.bitness = 64;
        CUpdateMainWnd window(settings, Command(c.arguments));
        ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
        ShowAndStart(window);
        // The offer to reopen is put up by a report of the worker, so the controls below are
        // settled only after the last report has been handled.
        RunUntilWorkerEnds(window);
        EXPECT_EQ(Text(window, "LB_Info"), c.info);
        // The offer takes the progress bar's place and the focus, so Enter answers it.
        auto* reopen = window.m_PaintManager.FindControl("Btn_Reopen");
        EXPECT_TRUE(window.m_PaintManager.FindControl("HL_Reopen")->isVisible());
        EXPECT_FALSE(window.m_PaintManager.FindControl("Process")->isVisible());
        EXPECT_TRUE(reopen->hasFocus());
        EXPECT_EQ(window.Widget()->size(), QSize(496, 98));
        QTest::mouseClick(window.m_PaintManager.FindControl(c.closeBy), Qt::LeftButton);
        EXPECT_EQ(window.ShowModal(), CUpdateMainWnd::kReopenLauncher);
        // Takes back the 404 of the first case; the other two set no error on the server.
        server_.Behave(kPackagePath);
    }
}

TEST_F(CUpdateMainWndTest, AnUpdateRunEndsWithAFullBarAndTheDoneText) {
    // Random bytes do not compress, so the package stays at least 200 KiB large, which the check
    // of the bar's maximum relies on.
    Publish(kPackagePath, ZipBytes({{"Vorlane", RandomBytes(200 * 1024), 0755}}));
    CUpdateMainWnd window(Settings(), Command({"Update:0.1.4"}));
    ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
    ShowAndStart(window);
    RunUntilWorkerEnds(window);
    EXPECT_EQ(Text(window, "LB_Info"), "更新完毕");
    auto* bar = dynamic_cast<CProgressUI*>(window.m_PaintManager.FindControl("Process"));
    ASSERT_NE(bar, nullptr);
    // The bar counts in KiB: the 200 * 1024 bytes of the entry alone make 200, and the zip's own
    // records can only add to that.
    EXPECT_GE(bar->GetMaxValue(), 200);
    EXPECT_EQ(bar->GetValue(), bar->GetMaxValue());
    EXPECT_TRUE(platform::PathExists(install_ + "Vorlane"));
    EXPECT_FALSE(window.m_PaintManager.FindControl("HL_Reopen")->isVisible());
    ClickClose(window);
    EXPECT_EQ(window.ShowModal(), 0);
}

TEST_F(CUpdateMainWndTest, ClosingDuringAStalledDownloadEndsTheWorkerAndKeepsThePartialFile) {
    // Only the close request can end this download.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    Publish(kPackagePath, ZipBytes({{"Vorlane", RandomBytes(300 * 1024), 0755}}));
    // Sends 65536 of more than 307200 bytes and then falls silent, so the download can neither
    // finish nor fail by itself.
    server_.Stall(kPackagePath, 64 * 1024);
    CUpdateMainWnd window(Settings(), Command({"Update:0.1.4"}));
    ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
    ShowAndStart(window);
    ASSERT_TRUE(server_.WaitForStalls(1));
    // The bytes sent before the stall arrive a moment later; the bar shows them (in KiB).
    auto* bar = dynamic_cast<CProgressUI*>(window.m_PaintManager.FindControl("Process"));
    ASSERT_NE(bar, nullptr);
    // Without this bound a progress report that never comes would hang the test; with it the
    // assertion after the loop fails after two minutes.
    const QDeadlineTimer bound(120'000);
    while (bar->GetValue() < 64 && !bound.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_GE(bar->GetValue(), 64);
    // The window's close command (Alt+F4) and the close button are the same request.
    window.Widget()->close();
    // No events are handled between the close and this check, so close() itself must not return
    // before the worker has ended.
    EXPECT_TRUE(window.WorkerDone());
    EXPECT_EQ(window.ShowModal(), 0);
    // The partial file stays on purpose: the next run can continue from it instead of fetching the
    // first 64 KiB again.
    EXPECT_TRUE(platform::PathExists(install_ + "Update.zip.tmp"));
    EXPECT_FALSE(platform::PathExists(install_ + "Vorlane"));
}

}  // namespace
