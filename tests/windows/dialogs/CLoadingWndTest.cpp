#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <thread>

#include "ui/CControlUI.h"
#include "ui/CGifAnimUI.h"
#include "windows/dialogs/CLoadingWnd.h"

namespace {

constexpr unsigned kPing = 3001;
constexpr unsigned kClickOk = 3002;
constexpr unsigned kSpaceOnOk = 3003;

// An owner window that counts the clicks and the messages it handles.
class Owner : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlOwner"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == "click") {
            ++clicks;
        }
    }
    int clicks = 0;
    int pings = 0;

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override {
        if (message.id == kPing) {
            handled = true;
            ++pings;
        } else if (message.id == kClickOk) {
            handled = true;
            QTest::mouseClick(m_PaintManager.FindControl("okbtn"), Qt::LeftButton);
        } else if (message.id == kSpaceOnOk) {
            handled = true;
            QTest::keyClick(m_PaintManager.FindControl("okbtn"), Qt::Key_Space);
        }
        return 0;
    }
};

class CLoadingWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner_.Create(nullptr, "owner"));
        owner_.ShowWindow(true);
        ASSERT_TRUE(loading_.CreateFor(owner_));
    }
    Owner owner_;
    CLoadingWnd loading_;
};

TEST_F(CLoadingWndTest, EndBusyThenBeginBusyLeavesTheIndicatorShown) {
    EXPECT_FALSE(loading_.Widget()->isVisible());
    loading_.BeginBusy();
    loading_.EndBusy();
    loading_.BeginBusy();
    QCoreApplication::processEvents();
    EXPECT_TRUE(loading_.Widget()->isVisible());
    EXPECT_FALSE(loading_.IsIdle());
    auto* animation = dynamic_cast<CGifAnimUI*>(loading_.m_PaintManager.FindControl("loading"));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying());
    loading_.EndBusy();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loading_.Widget()->isVisible());
    EXPECT_FALSE(animation->IsPlaying()) << "no animation while hidden";
}

TEST_F(CLoadingWndTest, WhileBusyClicksAndKeysAreDroppedAndMessagesHandled) {
    CControlUI* button = owner_.m_PaintManager.FindControl("okbtn");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(owner_.clicks, 1) << "a click counts while idle";

    // The work's messages arrive in the order posted, and all are handled when the work
    // is over: a click and a Space on the owner while busy, then a message of its own.
    bool cancelSeen = true;
    loading_.RunWhileBusy([this, &cancelSeen](const std::atomic<int>& cancel) {
        PostMessage(owner_, kClickOk);
        PostMessage(owner_, kSpaceOnOk);
        PostMessage(owner_, kPing);
        cancelSeen = cancel != 0;
    });
    EXPECT_TRUE(loading_.IsIdle());
    EXPECT_FALSE(cancelSeen);
    EXPECT_EQ(owner_.clicks, 1);
    EXPECT_EQ(owner_.pings, 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(owner_.clicks, 2) << "clicks count again once idle";
}

// Escape on the owner while busy raises the work's cancel flag, so work that waits on a
// server stops when the user asks.
TEST_F(CLoadingWndTest, EscapeCancelsTheWork) {
    bool cancelled = false;
    QTimer::singleShot(0, [this] { QTest::keyClick(owner_.Widget(), Qt::Key_Escape); });
    loading_.RunWhileBusy([&cancelled](const std::atomic<int>& cancel) {
        while (cancel == 0) {
            std::this_thread::yield();
        }
        cancelled = true;
    });
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(owner_.Widget()->isHidden());
}

}  // namespace
