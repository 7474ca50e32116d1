#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <map>
#include <numeric>
#include <thread>

#include "ui/WindowImplBase.h"

namespace {

constexpr unsigned kRecord = 2001;
constexpr unsigned kQuit = 2002;
constexpr unsigned kDouble = 2003;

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
        } else if (message.id == kDouble) {
            return message.wParam * 2;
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

TEST(CWindowWndTest, SendMessageWaitsForTheHandlersResult) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create(nullptr, "test"));
    std::intptr_t fromWorker = 0;
    std::thread worker([&] {
        fromWorker = SendMessage(window, kDouble, 21);
        PostMessage(window, kQuit, 1);
    });
    EXPECT_EQ(window.ShowModal(), 1);
    worker.join();
    EXPECT_EQ(fromWorker, 42);
    EXPECT_EQ(SendMessage(window, kDouble, 4), 8) << "on its own thread at once";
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

TEST(CWindowWndTest, RightWindowPlacesItAtTheRightOfTheWorkArea) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create(nullptr, "log"));
    window.RightWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.GetHWND()->frameGeometry();
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.top(), area.top() + (area.height() - frame.height()) / 2);
}

TEST(CWindowWndTest, AWindowMayOutliveItsOwnersWindow) {
    auto owner = std::make_unique<RecordingWindow>();
    RecordingWindow owned;
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    ASSERT_TRUE(owned.Create(owner.get(), "owned"));
    owner.reset();  // Qt deletes the owned window with it
    EXPECT_EQ(owned.GetHWND(), nullptr);
}

}  // namespace
