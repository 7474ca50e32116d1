#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <QApplication>
#include <QTest>

#include "common/CurlHandle.h"
#include "platform/FileSystem.h"
#include "tests/updater/UpdaterFixture.h"
#include "ui/CButtonUI.h"
#include "ui/CProgressUI.h"
#include "updater/CUpdateMainWnd.h"

namespace {

constexpr const char* kPackagePath = "/launcher/quillrun-0.1.4.zip";

class CUpdateMainWndTest : public UpdaterTestBase, public ::testing::Test {
protected:
    void TearDown() override { SetRequestTimeLimits({}); }

    static UpdaterCommand Command(const std::vector<std::string>& arguments) {
        return ReadUpdaterCommand(arguments);
    }

    static std::string Text(CUpdateMainWnd& window, const char* name) {
        return window.m_PaintManager.FindControl(name)->GetText();
    }

    // Shows the window, which starts the worker once it is laid out.
    static void ShowAndStart(CUpdateMainWnd& window) {
        window.ShowWindow(true);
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

    static void ClickClose(CUpdateMainWnd& window) {
        QTest::mouseClick(window.m_PaintManager.FindControl("Btn_Close"), Qt::LeftButton);
    }
};

TEST_F(CUpdateMainWndTest, TheModeChoosesTheTitleAndTheFirstLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* title;
        const char* info;
    };
    for (const Case& c : {Case{{"Update:0.1.4"}, "更新", "正在下载更新文件..."},
                          Case{{"DownLoadJava"}, "安装JAVA", "正在下载JAVA安装包..."}}) {
        // Nothing is on the mirror: the worker ends at once and leaves the texts as they are.
        CUpdateMainWnd window(Settings(), Command(c.arguments));
        ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
        ShowAndStart(window);
        RunUntilWorkerEnds(window);
        EXPECT_EQ(Text(window, "LB_WndText"), c.title);
        EXPECT_EQ(Text(window, "LB_Info"), c.info);
        EXPECT_EQ(window.Widget()->size(), QSize(496, 98));
        ClickClose(window);
        EXPECT_EQ(window.ShowModal(), 0);
    }
}

TEST_F(CUpdateMainWndTest, AnUpdateRunEndsWithAFullBarAndTheDoneText) {
    Publish(kPackagePath, ZipBytes({{"Vorlane", RandomBytes(200 * 1024), 0755}}));
    CUpdateMainWnd window(Settings(), Command({"Update:0.1.4"}));
    ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
    ShowAndStart(window);
    RunUntilWorkerEnds(window);
    EXPECT_EQ(Text(window, "LB_Info"), "更新完毕");
    auto* bar = dynamic_cast<CProgressUI*>(window.m_PaintManager.FindControl("Process"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->GetMaxValue(), 200);
    EXPECT_EQ(bar->GetValue(), bar->GetMaxValue());
    EXPECT_TRUE(platform::PathExists(install_ + "Vorlane"));
    ClickClose(window);
    EXPECT_EQ(window.ShowModal(), 0);
}

TEST_F(CUpdateMainWndTest, ClosingDuringAStalledDownloadEndsTheWorkerAndKeepsThePartialFile) {
    // Only the close request can end this download.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    Publish(kPackagePath, ZipBytes({{"Vorlane", RandomBytes(300 * 1024), 0755}}));
    server_.Stall(kPackagePath, 64 * 1024);
    CUpdateMainWnd window(Settings(), Command({"Update:0.1.4"}));
    ASSERT_TRUE(window.Create(nullptr, "Vorlane 更新"));
    ShowAndStart(window);
    ASSERT_TRUE(server_.WaitForStalls(1));
    // The bytes sent before the stall arrive a moment later; the bar shows them (in KiB).
    auto* bar = dynamic_cast<CProgressUI*>(window.m_PaintManager.FindControl("Process"));
    ASSERT_NE(bar, nullptr);
    const QDeadlineTimer bound(120'000);
    while (bar->GetValue() < 64 && !bound.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_GE(bar->GetValue(), 64);
    // The window's close command (Alt+F4) and the close button are the same request.
    window.Widget()->close();
    EXPECT_TRUE(window.WorkerDone());
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_TRUE(platform::PathExists(install_ + "Update.zip.tmp"));
    EXPECT_FALSE(platform::PathExists(install_ + "Vorlane"));
}

}  // namespace
