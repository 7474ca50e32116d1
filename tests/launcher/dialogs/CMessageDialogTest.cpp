/*
 * Drives the message dialog through its observer hook: a test registers a callback, opens the box
 * with ShowMessageDialog, and the callback reads or clicks controls until the call returns a
 * number. The observer is shared state, so it is set before the box opens and cleared with nullptr
 * once the answer is in. A callback has to end the dialog, by a click or by Close, or the waiting
 * call gets no result.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <thread>

#include "launcher/app/LauncherMessages.h"
#include "launcher/dialogs/CMessageDialog.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"

namespace {

void Click(CMessageDialog& dialog, const char* name) {
    CControlUI* control = dialog.m_PaintManager.FindControl(name);
    // The fatal assertion returns from Click alone, before a null control can reach mouseClick.
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control, Qt::LeftButton);
}

// Shows a message box and acts on it with `act` once it is up.
int ShowAndAct(const std::string& text, bool withCancel,
               const std::function<void(CMessageDialog&)>& act) {
    SetMessageDialogObserver(act);
    const int result = ShowMessageDialog(nullptr, text, MB_ICONQUESTION, "提示", withCancel);
    SetMessageDialogObserver(nullptr);
    return result;
}

TEST(CMessageDialogTest, ButtonsGiveTheirResults) {
    const std::vector<std::pair<const char*, int>> cases = {{"okbtn", 1}, {"cancelbtn", 2}, {"closebtn", 8}};
    for (const auto& [button, result] : cases) {
        EXPECT_EQ(ShowAndAct("继续吗?", true, [button = button](CMessageDialog& dialog) { Click(dialog, button); }),
                  result)
            << button;
    }
}

TEST(CMessageDialogTest, CancelIsHiddenWhenNotAsked) {
    bool cancelShown = true;
    bool okShown = false;
    std::string caption;
    ShowAndAct("失败", false, [&](CMessageDialog& dialog) {
        cancelShown = dialog.m_PaintManager.FindControl("cancelbtn")->isVisible();
        okShown = dialog.m_PaintManager.FindControl("okbtn")->isVisible();
        caption = dialog.m_PaintManager.FindControl("caption")->GetText();
        Click(dialog, "okbtn");
    });
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(caption, "提示");
}

TEST(CMessageDialogTest, WidensToFitALongText) {
    const std::string longText(80, 'W');
    int shortWidth = 0;
    int longWidth = 0;
    int expectedLong = 0;
    ShowAndAct("短", false, [&](CMessageDialog& dialog) {
        shortWidth = dialog.GetHWND()->width();
        dialog.Close(1);
    });
    ShowAndAct(longText, false, [&](CMessageDialog& dialog) {
        longWidth = dialog.GetHWND()->width();
        expectedLong = QFontMetrics(dialog.m_PaintManager.GetDefaultFont())
                           .horizontalAdvance(QString::fromStdString(longText)) + 15;
        EXPECT_EQ(dialog.GetHWND()->height(), 166);
        dialog.Close(1);
    });
    EXPECT_EQ(shortWidth, 355);
    // Guards the test itself: if 80 letters fitted into 355 pixels, the next check could not tell
    // a widened box from one of the usual width.
    EXPECT_GT(expectedLong, 355);
    EXPECT_EQ(longWidth, expectedLong);
}

TEST(CMessageDialogTest, AWorkerThreadGetsTheAnswerGivenOnTheGuiThread) {
    // Set before the worker starts, so the callback is in place when the box comes up.
    SetMessageDialogObserver([](CMessageDialog& dialog) {
        EXPECT_EQ(dialog.GetHWND()->thread(), qApp->thread());
        Click(dialog, "cancelbtn");
    });
    int answer = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = ShowMessageDialog(nullptr, "未找到JAVA运行环境是否立即下载安装?", MB_ICONQUESTION, "提示", true);
        done = true;
    });
    // The GUI thread has to keep handling events here, as the box is shown and clicked on it while
    // the worker waits. Joining at once would block both threads.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    SetMessageDialogObserver(nullptr);
    EXPECT_EQ(answer, 2);
}

}  // namespace
