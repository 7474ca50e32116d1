#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <map>
#include <numeric>
#include <thread>

#include "ui/SafeDelete.h"
#include "ui/WindowImplBase.h"

namespace {

constexpr unsigned kRecord = 2001;
constexpr unsigned kQuit = 2002;

std::atomic<int> livePayloads{0};

// A payload that counts its living copies, so a test can see every one freed.
struct Counted : MessagePayload {
    Counted(int from, int number) : sender(from), sequence(number) { ++livePayloads; }
    ~Counted() override { --livePayloads; }
    int sender;
    int sequence;
};

// A window that records the messages it gets.
class RecordingWindow : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlTestWnd"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }

    std::map<int, std::vector<int>> received;

protected:
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override {
        handled = true;
        if (message.id == kRecord) {
            const auto* counted = dynamic_cast<Counted*>(message.payload.get());
            received[counted->sender].push_back(counted->sequence);
        } else if (message.id == kQuit) {
            Close(int(message.wParam));
        }
        return 0;
    }
};

TEST(CWindowWndTest, MessagesFromFourThreadsArriveInOrderAndAreFreed) {
    constexpr int kPerThread = 500;
    {
        RecordingWindow window;
        ASSERT_TRUE(window.Create(nullptr, "test"));
        std::vector<std::thread> senders;
        for (int sender = 0; sender < 4; ++sender) {
            senders.emplace_back([&window, sender] {
                for (int i = 0; i < kPerThread; ++i) {
                    PostMessage(window, kRecord, 0, std::make_unique<Counted>(sender, i));
                }
            });
        }
        std::thread closer([&] {
            for (auto& thread : senders) {
                thread.join();
            }
            PostMessage(window, kQuit, 5);
        });
        EXPECT_EQ(window.ShowModal(), 5);
        closer.join();
        for (int sender = 0; sender < 4; ++sender) {
            std::vector<int> expected(kPerThread);
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(window.received[sender], expected) << sender;
        }
        // Messages still queued when a window goes away are freed with it.
        PostMessage(window, kRecord, 0, std::make_unique<Counted>(9, 0));
    }
    QApplication::processEvents();
    EXPECT_EQ(livePayloads, 0);
}

TEST(CWindowWndTest, ModalLoopsNest) {
    RecordingWindow outer;
    RecordingWindow inner;
    ASSERT_TRUE(outer.Create(nullptr, "outer"));
    ASSERT_TRUE(inner.Create(&outer, "inner"));
    int innerResult = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { inner.Close(2); });
        innerResult = inner.ShowModal();
        outer.Close(1);
    });
    EXPECT_EQ(outer.ShowModal(), 1);
    EXPECT_EQ(innerResult, 2);
}

// The main window shows "Btn_Max" or "Btn_Restore" by the window's state.
TEST(CWindowWndTest, MaximiseAndRestoreAreReported) {
    class StateWindow : public RecordingWindow {
    public:
        std::vector<bool> states;

    protected:
        void OnWindowStateChanged() override { states.push_back(IsMaximized()); }
    } window;
    ASSERT_TRUE(window.Create(nullptr, "test"));
    window.ShowWindow(true);
    window.Maximize();
    EXPECT_TRUE(window.IsMaximized());
    window.Restore();
    EXPECT_FALSE(window.IsMaximized());
    EXPECT_EQ(window.states, (std::vector<bool>{true, false}));
}

TEST(CWindowWndTest, RightWindowPlacesItAtTheRightOfTheWorkArea) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create(nullptr, "log"));
    window.RightWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.Widget()->frameGeometry();
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.top(), area.top() + (area.height() - frame.height()) / 2);
}

// Where windows cannot be moved (Wayland), the compositor places a window over the one it
// is transient for; the tie must hold even when the owner was shown after the owned window.
TEST(CWindowWndTest, OwnedWindowsAreTransientForTheirOwner) {
    RecordingWindow owner;
    RecordingWindow owned;
    ASSERT_TRUE(owner.Create(nullptr, "owner"));
    ASSERT_TRUE(owned.Create(&owner, "owned"));
    owned.ShowWindow(true);
    owned.ShowWindow(false);
    owner.ShowWindow(true);
    owned.ShowWindow(true);
    ASSERT_NE(owned.Widget()->windowHandle(), nullptr);
    EXPECT_EQ(owned.Widget()->windowHandle()->transientParent(), owner.Widget()->windowHandle());
}

TEST(CWindowWndTest, AWindowMayOutliveItsOwnersWindow) {
    auto owner = std::make_unique<RecordingWindow>();
    RecordingWindow owned;
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    ASSERT_TRUE(owned.Create(owner.get(), "owned"));
    owner.reset();  // Qt deletes the owned window with it
    EXPECT_EQ(owned.Widget(), nullptr);

    // Every call on it then does nothing.
    EXPECT_EQ(owned.ShowModal(), 0);
    owned.CenterWindow();
    owned.ResizeClient(10, 10);
    owned.SetTopMost(true);
    owned.ShowWindow(true);
    std::thread worker(
        [&] { EXPECT_FALSE(PostMessage(owned, kRecord, 0, std::make_unique<Counted>(0, 0))); });
    worker.join();
    EXPECT_EQ(livePayloads, 0);
}

TEST(CWindowWndTest, PostingFromAWorkerWhileTheWindowGoesIsSafe) {
    auto owner = std::make_unique<RecordingWindow>();
    RecordingWindow owned;
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    ASSERT_TRUE(owned.Create(owner.get(), "owned"));
    std::atomic<int> posted{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            PostMessage(owned, kRecord, 0, std::make_unique<Counted>(0, posted++));
        }
    });
    while (posted < 1000) {
        std::this_thread::yield();
    }
    owner.reset();  // the owned Qt window goes while the worker keeps posting
    const int atDestruction = posted;
    while (posted < atDestruction + 1000) {
        std::this_thread::yield();
    }
    stop = true;
    worker.join();
    QApplication::processEvents();
    EXPECT_EQ(livePayloads, 0);
}

TEST(CWindowWndTest, CloseBeforeTheModalLoopEndsItAtOnce) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create(nullptr, "test"));
    window.Close(3);
    EXPECT_EQ(window.ShowModal(), 3);

    // A close from the first notification, raised once the window is up.
    class ClosingAtInit : public RecordingWindow {
    public:
        void Notify(TNotifyUI& msg) override {
            notes.push_back(msg.sType.toStdString());
            if (msg.sType == "windowinit") {
                Close(4);
            }
        }
        std::vector<std::string> notes;
    } closing;
    ASSERT_TRUE(closing.Create(nullptr, "test"));
    EXPECT_EQ(closing.ShowModal(), 4);
    QApplication::processEvents();
    EXPECT_EQ(closing.notes, std::vector<std::string>{"windowinit"}) << "once per window";
}

// A handler may re-create its window while a notification runs: the old Qt window goes
// later, and must not take the new one's messages with it.
TEST(CWindowWndTest, ARecreatedWindowKeepsGettingMessages) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create(nullptr, "first"));
    const QPointer<QWidget> first = window.Widget();
    {
        const NotificationScope notifying;
        ASSERT_TRUE(window.Create(nullptr, "second"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(first, nullptr);

    std::thread worker([&] { PostMessage(window, kRecord, 0, std::make_unique<Counted>(0, 7)); });
    worker.join();
    QApplication::processEvents();
    EXPECT_EQ(window.received[0], std::vector<int>{7});
}

TEST(CWindowWndTest, AModalLoopEndsWhenQtDeletesItsWindow) {
    auto owner = std::make_unique<RecordingWindow>();
    RecordingWindow owned;
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    ASSERT_TRUE(owned.Create(owner.get(), "owned"));
    const QObject fallbackScope;
    QTimer::singleShot(0, [&] {
        owner.reset();  // Qt deletes the owned window with it
        // Were the loop left running, this would end it with a result the test rejects.
        QTimer::singleShot(0, &fallbackScope, [&] { owned.Close(-1); });
    });
    EXPECT_EQ(owned.ShowModal(), 0);
    EXPECT_EQ(owned.Widget(), nullptr);
}

// The quit request ends the application's loops for good, so it runs in a child process.
TEST(CWindowWndDeathTest, QuitEndsEveryModalLoopAndReleasesWaitingWorkers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingWindow outer;
            RecordingWindow inner;
            bool ok = outer.Create(nullptr, "outer") && inner.Create(&outer, "inner");
            int innerResult = -1;
            QTimer::singleShot(0, [&] {
                QTimer::singleShot(0, [] { PostQuitMessage(0); });
                innerResult = inner.ShowModal();
            });
            ok = ok && outer.ShowModal() == 0 && innerResult == 0 && QuitRequested();
            // A loop started after the request ends at once.
            ok = ok && inner.ShowModal() == 0;
            // A worker that the GUI thread joins at shutdown does not wait for it.
            bool ran = false;
            std::thread worker([&] { ok = ok && !RunOnGuiThread([&] { ran = true; }); });
            worker.join();
            std::_Exit(ok && !ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The application's loop may also end without a quit request (QCoreApplication::quit, the
// last window closed); a worker must not wait for the GUI thread after that either.
TEST(CWindowWndDeathTest, AnyEndOfTheApplicationsLoopReleasesWaitingWorkers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
            std::atomic<bool> released = false;
            std::atomic<bool> ran = false;
            std::atomic<bool> done = false;
            std::thread worker([&] {
                released = !RunOnGuiThread([&] { ran = true; });
                done = true;
                // Wakes the loop below.
                QMetaObject::invokeMethod(
                    qApp, [] {}, Qt::QueuedConnection);
            });
            // Serve a call the worker might queue, so a fault shows as a failure, not a hang.
            while (!done) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            worker.join();
            std::_Exit(QuitRequested() && released && !ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
