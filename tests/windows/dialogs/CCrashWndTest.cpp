/*
 * Drives the crash dialog through its named controls, with its save chooser and opener replaced by
 * test functions. The tests build a CrashDiagnosis over a temporary folder, open a window on it,
 * click buttons and read the labels back. Opening and exporting can finish after the click has
 * returned, so the tests wait on a control's state before checking the outcome.
 */
#include "windows/dialogs/CCrashWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TempFolder.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"

namespace {

class CCrashWndTest : public ::testing::Test {
protected:
    // The hooks are static and the tests' lambdas capture locals by reference, so one left in
    // place would refer to dead variables in the next test.
    void TearDown() override {
        CCrashWnd::SetSaveChooser(nullptr);
        CCrashWnd::SetOpener(nullptr);
    }

    CrashDiagnosis Diagnosis(bool withReport) const {
        CrashDiagnosis diagnosis;
        diagnosis.explanation = {CrashCause::kOutOfMemory,
                                 "游戏内存不足",
                                 "游戏使用的内存超过了最大内存。",
                                 "请在设置中调高最大内存。",
                                 {"java.lang.OutOfMemoryError: Java heap space"}};
        diagnosis.exitCode = 255;
        diagnosis.instanceFolder = instance_.Path();
        // Without a report, files.crashReport keeps its default, which is the case that leaves
        // Btn_OpenReport disabled.
        if (withReport) {
            diagnosis.files.crashReport = instance_.Write("crash-reports/crash.txt", "report");
        }
        diagnosis.versionId = "1.20.1";
        diagnosis.secrets = {"secret-token"};
        return diagnosis;
    }

    static std::unique_ptr<CCrashWnd> Open(CrashDiagnosis diagnosis) {
        auto window = std::make_unique<CCrashWnd>(std::move(diagnosis));
        // EXPECT rather than ASSERT, because ASSERT returns void and this function returns the
        // window.
        EXPECT_TRUE(window->Create(nullptr, "游戏崩溃了"));
        window->ShowWindow();
        QApplication::processEvents();
        return window;
    }
    static std::string Text(CCrashWnd& window, const char* name) {
        return window.m_PaintManager.FindControl(name)->GetText();
    }
    static void Press(CCrashWnd& window, const char* name) {
        QTest::mouseClick(window.m_PaintManager.FindControl(name), Qt::LeftButton);
    }

    // Being a fixture member, the folder outlives the windows, which are locals of the tests.
    TempFolder instance_;
};

TEST_F(CCrashWndTest, ShowsTheCauseTheFixAndTheKeyLines) {
    auto window = Open(Diagnosis(true));
    EXPECT_EQ(Text(*window, "LB_Cause"), "游戏内存不足（退出码 255）");
    EXPECT_EQ(Text(*window, "LB_Explanation"), "游戏使用的内存超过了最大内存。");
    EXPECT_EQ(Text(*window, "LB_Fix"), "请在设置中调高最大内存。");
    EXPECT_NE(Text(*window, "RE_KeyLines").find("java.lang.OutOfMemoryError"), std::string::npos);
    EXPECT_TRUE(window->m_PaintManager.FindControl("Btn_OpenReport")->isEnabled());
    window = Open(Diagnosis(false));
    EXPECT_FALSE(window->m_PaintManager.FindControl("Btn_OpenReport")->isEnabled())
        << "no report to open";
}

TEST_F(CCrashWndTest, OpensTheReportAndTheFolderWithTheDesktop) {
    std::vector<std::string> opened;
    // Succeeds for the report and fails for the folder, so one test covers both outcomes.
    CCrashWnd::SetOpener([&](const std::string& path) {
        opened.push_back(path);
        return path.find("crash.txt") != std::string::npos;
    });
    auto window = Open(Diagnosis(true));
    CControlUI* folderButton = window->m_PaintManager.FindControl("Btn_OpenFolder");
    Press(*window, "Btn_OpenReport");
    EXPECT_FALSE(folderButton->isEnabled()) << "one piece of work at a time";
    // A click on a disabled button is ignored, so the second press must wait until the first piece
    // of work is over.
    ASSERT_TRUE(WaitFor([&] { return folderButton->isEnabled(); }));
    Press(*window, "Btn_OpenFolder");
    ASSERT_TRUE(WaitFor([&] { return folderButton->isEnabled(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{instance_.Path() + "crash-reports/crash.txt",
                                                instance_.Path()}));
    EXPECT_NE(Text(*window, "LB_Status").find("请手动打开"), std::string::npos)
        << "a folder the desktop could not open is told";
}

TEST_F(CCrashWndTest, ExportsToTheChosenPlaceOrNowhere) {
    const TempFolder out;
    std::optional<std::string> choice;
    // Captures choice by reference: empty at first, which cancels, then a path once assigned
    // below, without installing the hook again.
    CCrashWnd::SetSaveChooser([&](CWindowWnd&) { return choice; });
    auto window = Open(Diagnosis(true));
    Press(*window, "Btn_Export");
    QApplication::processEvents();
    EXPECT_EQ(Text(*window, "LB_Status"), "") << "cancelled: nothing written";

    choice = out.Path() + "diagnostics.zip";
    Press(*window, "Btn_Export");
    ASSERT_TRUE(WaitFor([&] {
        return Text(*window, "LB_Status").find("已导出到") != std::string::npos;
    })) << Text(*window, "LB_Status");
    EXPECT_TRUE(platform::PathExists(*choice));
}

}  // namespace
