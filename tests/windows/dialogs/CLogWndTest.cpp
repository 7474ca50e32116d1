#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <thread>

#include "ui/CControlUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CLogWnd.h"

namespace {

std::string Lines(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

class CLogWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create(nullptr, "日志"));
        window_.ShowWindow(true);
    }

    void Post(const std::string& text) {
        PostMessage(window_, WM_LOG_APPEND, 0, MakePayload(text));
    }
    // Handles what was posted and waits for the view to show the expected text.
    ::testing::AssertionResult ViewBecomes(const std::string& expected) {
        if (QTest::qWaitFor([&] { return window_.ViewText() == expected; }, 30000)) {
            return ::testing::AssertionSuccess();
        }
        const std::string shown = window_.ViewText();
        return ::testing::AssertionFailure()
               << "the view shows " << shown.size() << " bytes starting \"" << shown.substr(0, 40)
               << "\", expected " << expected.size() << " starting \"" << expected.substr(0, 40)
               << "\"";
    }

    CLogWnd window_;
};

TEST_F(CLogWndTest, AppendsPiecesAsTheyComeAndClears) {
    Post("[main] Setting user: Steve\n[main] LWJGL ");
    Post("2.9.1\npartial");
    Post(" line\n");
    EXPECT_TRUE(ViewBecomes("[main] Setting user: Steve\n[main] LWJGL 2.9.1\npartial line\n"));
    EXPECT_EQ(window_.ViewLines(), 3u);
    PostMessage(window_, WM_LOG_CLEAR);
    Post("next game\n");
    EXPECT_TRUE(ViewBecomes("next game\n"));
}

// The view keeps the most recent lines, whether they come in many small pieces (the view
// drops its oldest lines as it goes) or in pieces larger than the whole bound (it is
// rebuilt from the kept text).
TEST_F(CLogWndTest, KeepsOnlyTheMostRecentLines) {
    const int kept = int(LogBuffer::kDefaultLines);
    const struct {
        const char* how;
        int pieceLines;
    } cases[] = {{"small pieces", 7}, {"pieces beyond the bound", 3 * kept}};
    for (const auto& c : cases) {
        PostMessage(window_, WM_LOG_CLEAR);
        const int total = 3 * kept + 5;
        for (int from = 0; from < total; from += c.pieceLines) {
            Post(Lines(from, std::min(total, from + c.pieceLines)));
            if (from % (50 * c.pieceLines) == 0) {
                QCoreApplication::processEvents();  // lets the view catch up now and then
            }
        }
        EXPECT_TRUE(ViewBecomes(Lines(total - kept, total))) << c.how;
        EXPECT_EQ(window_.ViewLines(), std::size_t(kept)) << c.how;
    }
}

// Very long lines are broken in the view (never inside a character), so one endless line
// neither grows the view without bound nor makes each new piece slower than the last.
TEST_F(CLogWndTest, LongLinesAreBrokenInTheView) {
    const std::size_t max = CLogWnd::kMaxLineBytes;
    const std::string chinese = "中文";  // 3 bytes a character
    std::string overlong;
    while (overlong.size() < max + 10) {
        overlong += chinese;
    }
    Post(std::string(max, 'a') + "\n");
    Post(std::string(max - 1, 'b'));
    Post("bc\n");
    Post(overlong + "\n");
    const std::size_t firstCut = max - max % 3;  // the last whole character within the limit
    EXPECT_TRUE(ViewBecomes(std::string(max, 'a') + "\n" + std::string(max, 'b') + "\nc\n" +
                            overlong.substr(0, firstCut) + "\n" + overlong.substr(firstCut) +
                            "\n"));

    PostMessage(window_, WM_LOG_CLEAR);
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 24; ++i) {
        Post(piece);
        QCoreApplication::processEvents();
    }
    // 24 MiB fill whole lines, so the last piece starts one of its own.
    Post("END");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.ViewText().ends_with("xxx\nEND"); }, 30000));
    // The most recent lines, and the one still being written.
    EXPECT_LE(window_.ViewLines(), LogBuffer::kDefaultLines + 1);
    EXPECT_LE(window_.ViewText().size(), (LogBuffer::kDefaultLines + 1) * (max + 1));
}

// A game that prints faster than the view follows is held back: the launch thread waits
// once kMaxQueuedBytes are queued and goes on as the window catches up.
TEST_F(CLogWndTest, PostAppendWaitsWhileTheWindowIsBehind) {
    const std::string piece(4096, 'y');
    const std::size_t pieces = 3 * CLogWnd::kMaxQueuedBytes / piece.size();
    std::atomic<bool> done{false};
    std::thread launch([&] {
        for (std::size_t i = 0; i < pieces; ++i) {
            window_.PostAppend(piece);
        }
        window_.PostAppend("\nlast line\n");
        done = true;
    });
    // This thread handles nothing until the queue is full, so the launch thread must wait.
    while (window_.QueuedBytes() < CLogWnd::kMaxQueuedBytes) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(done);
    EXPECT_LE(window_.QueuedBytes(), CLogWnd::kMaxQueuedBytes + piece.size());
    while (!done) {
        QCoreApplication::processEvents();
    }
    launch.join();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window_.ViewText().ends_with("\nlast line\n"); }, 30000));
    EXPECT_EQ(window_.QueuedBytes(), 0u);
}

// The close button and a close request from outside hide the window; it still takes
// output and shows again for the next game. The minimise button minimises it.
TEST_F(CLogWndTest, TitleBarButtonsAndCloseRequests) {
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"Btn_Close",
         [this] {
             QTest::mouseClick(window_.m_PaintManager.FindControl("Btn_Close"), Qt::LeftButton);
         }},
        {"Alt+F4", [this] { window_.Widget()->close(); }},
    };
    for (const auto& [how, close] : closes) {
        window_.ShowWindow(true);
        close();
        EXPECT_FALSE(window_.Widget()->isVisible()) << how;
        PostMessage(window_, WM_LOG_CLEAR);
        Post(std::string(how) + "\n");
        EXPECT_TRUE(ViewBecomes(std::string(how) + "\n")) << how;
        window_.ShowWindow(true);
        EXPECT_TRUE(window_.Widget()->isVisible()) << how;
    }
    QTest::mouseClick(window_.m_PaintManager.FindControl("Btn_Min"), Qt::LeftButton);
    EXPECT_TRUE(window_.Widget()->isMinimized());
}

}  // namespace
