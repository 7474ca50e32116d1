/*
 * Checks the busy indicator over an owner window: shown while busy, hidden when idle, and keeping
 * clicks and keys from the owner in between. The fixture creates the owner first, because the
 * indicator is created for it. Tests call BeginBusy and EndBusy, in one case from a worker thread,
 * and let events run before they look at the result.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "launcher/dialogs/CLoadingWnd.h"
#include "ui/CControlUI.h"
#include "ui/CGifAnimUI.h"

namespace {

// HandleMessage tells the messages apart by these numbers, so they must differ.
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
            // The input is made inside the handler, so it happens on the window's own thread and
            // at this message's place in the queue; the worker must not touch widgets itself.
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
    // No events run between these calls, so a hide that EndBusy has left for later must not undo
    // this new start.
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

    // The worker's messages arrive in the order posted: a click and a Space on the owner
    // while busy, a message of its own, then the end of the busy state.
    loading_.BeginBusy();
    std::thread worker([this] {
        PostMessage(owner_, kClickOk);
        PostMessage(owner_, kSpaceOnOk);
        PostMessage(owner_, kPing);
        loading_.EndBusy();
    });
    // Waiting here delivers the worker's messages. The end of the busy state comes last, so the
    // counts are final on return.
    loading_.WaitWhileBusy();
    worker.join();
    // The ping below shows that messages got through, so an unchanged count means the input was
    // dropped, not undelivered.
    EXPECT_EQ(owner_.clicks, 1);
    EXPECT_EQ(owner_.pings, 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(owner_.clicks, 2) << "clicks count again once idle";
}

}  // namespace
