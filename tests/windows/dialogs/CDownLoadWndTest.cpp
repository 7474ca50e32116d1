#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/CurlHandle.h"
#include "launcher/launch/ReportedDownload.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "ui/CLabelUI.h"
#include "ui/CProgressUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CDownLoadWnd.h"

namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Hands a download's events to its window the way the launcher does: posted, from the
// download's threads.
class PostToWindow : public LaunchListener {
public:
    explicit PostToWindow(CWindowWnd& window) : window_(window) {}
    void OnLaunchEvent(LaunchEvent event) override {
        PostMessage(window_, WM_LAUNCH_EVENT, 0, MakePayload(std::move(event)));
    }

private:
    CWindowWnd& window_;
};

// A download window whose cancel raises the flag of the download it shows.
struct Viewed {
    CancelFlag cancel;
    CDownLoadWnd window{[this] { cancel.Cancel(); }};
};

std::string Text(CDownLoadWnd& window, const char* name) {
    return window.m_PaintManager.FindControl(name)->GetText();
}

class CDownLoadWndTest : public ::testing::Test {
protected:
    void SetUp() override { SetTrustedCertificates(server_.CaFile()); }
    void TearDown() override {
        SetRequestTimeLimits({});
        SetTrustedCertificates("");
    }

    DownloadEntry Entry(const std::string& name, const std::string& content) {
        server_.Mirror().Write("files/" + name, content);
        return {name,
                local_.Path() + "game/" + name,
                "http://" + server_.HttpHost() + "/files/" + name,
                false,
                "",
                "",
                ""};
    }

    // Runs the list's download on its own thread, as the launch does, with the window as
    // its view; during runs on the GUI thread once the window is up. Returns how the window
    // closed once the download's threads have ended.
    int Run(Viewed& viewed, const DownloadList& list, const std::function<void()>& during = {}) {
        CDownLoadWnd& window = viewed.window;
        if (!window.Create(nullptr, "下载文件")) {
            return -1;
        }
        if (during) {
            QMetaObject::invokeMethod(window.Widget(), during, Qt::QueuedConnection);
        }
        PostToWindow poster(window);
        std::thread download([&] {
            RunReportedDownload(list, poster, viewed.cancel, {2, std::chrono::milliseconds(1)});
        });
        const int result = window.ShowModal();
        download.join();
        return result;
    }

    LoopbackServer server_;
    TempFolder local_;
};

TEST_F(CDownLoadWndTest, ShowsTheFilesAndClosesWithOneWhenAllAreInPlace) {
    const std::string big(300000, 'b');
    DownloadList list = {Entry("a.bin", "aaa"), Entry("libs/big.jar.bin", big),
                         Entry("c.bin", "c")};
    // The list declares every size, so the window knows the whole run's.
    list[0].size = 3;
    list[1].size = std::int64_t(big.size());
    list[2].size = 1;
    Viewed viewed;
    CDownLoadWnd& window = viewed.window;
    EXPECT_EQ(Run(viewed, list), kDownloadComplete);
    EXPECT_TRUE(window.Failed().empty());
    EXPECT_EQ(Text(window, "LB_FileIndex"), "(3/3)");
    EXPECT_EQ(Text(window, "LB_Total"), "已下载 292.97KB/292.97KB (100%)");
    EXPECT_EQ(Text(window, "LB_FileName").rfind("下载文件:", 0), 0u);
    EXPECT_EQ(Text(window, "LB_DownLoadSpeed").rfind("下载速度:", 0), 0u);
    const std::vector<std::string> sizes = {"文件大小:3B", "文件大小:292.97KB", "文件大小:1B"};
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), Text(window, "LB_FileSize")), sizes.end())
        << Text(window, "LB_FileSize");
    auto* bar = dynamic_cast<CProgressUI*>(window.m_PaintManager.FindControl("DownLoad_process"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), bar->GetMaxValue()) << "the last file shown is whole";
    EXPECT_EQ(platform::ReadFile(list[1].path), big);
}

// The cancel button, Escape and a close request from outside (the window manager,
// Alt+F4) all stop the transfers; the window closes with 2 when the download has ended
// (no thread of it is left), and the partial files stay for the next start.
TEST_F(CDownLoadWndTest, CancelAndACloseRequestEndEveryThreadAndKeepPartialFiles) {
    // Long enough that only the cancel can end the stalled request.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    const std::vector<std::pair<const char*, std::function<void(CDownLoadWnd&)>>> cancels = {
        {"Btn_Cancel",
         [](CDownLoadWnd& window) {
             QTest::mouseClick(window.m_PaintManager.FindControl("Btn_Cancel"), Qt::LeftButton);
         }},
        {"Alt+F4", [](CDownLoadWnd& window) { window.Widget()->close(); }},
        {"Escape", [](CDownLoadWnd& window) { QTest::keyClick(window.Widget(), Qt::Key_Escape); }},
    };
    const std::string content(100000, 'p');
    int round = 0;
    for (const auto& [how, cancel] : cancels) {
        const std::string name = "stalled-" + std::to_string(++round) + ".bin";
        const DownloadList list = {Entry(name, content)};
        server_.Stall("/files/" + name, 20000);
        // A run beforehand brings the threads of both sides of the server up.
        DownloadEntry overHttps = Entry("warm-up-https.bin", "s");
        overHttps.url = "https://" + server_.HttpsHost() + "/files/warm-up-https.bin";
        Viewed warmUp;
        ASSERT_EQ(Run(warmUp, {Entry("warm-up.bin", "w"), overHttps}), kDownloadComplete);
        const std::size_t threadsBefore = ThreadCount();
        int result = 0;
        {
            Viewed viewed;
            CDownLoadWnd& window = viewed.window;
            bool shownMidTransfer = false;
            // Runs on the GUI thread once the window is up. The server counts stalls over
            // the whole test, so this round's stall is the round-th.
            result = Run(viewed, list, [&, &cancel = cancel] {
                // The file in flight and its progress (19 of 97 KiB) come up first.
                auto* bar = dynamic_cast<CProgressUI*>(
                    window.m_PaintManager.FindControl("DownLoad_process"));
                shownMidTransfer = QTest::qWaitFor(
                    [&] {
                        return server_.Stalls() >= round &&
                               Text(window, "LB_FileName") == "下载文件:" + name &&
                               Text(window, "LB_FileSize") == "文件大小:97.66KB" &&
                               bar->GetValue() == 19 && bar->GetMaxValue() == 97;
                    },
                    30000);
                cancel(window);
            });
            EXPECT_TRUE(shownMidTransfer) << how;
            EXPECT_EQ(ThreadCount(), threadsBefore)
                << how << ": a thread of the job outlived the window";
        }
        server_.Behave("/files/" + name);
        EXPECT_EQ(result, kDownloadCancelled) << how;
        EXPECT_FALSE(platform::PathExists(list[0].path)) << how;
        const std::string partial = platform::ReadFile(list[0].path + ".tmp").value_or("");
        EXPECT_TRUE(content.starts_with(partial))
            << how << ": the partial file is kept for a resume";
    }
}

TEST_F(CDownLoadWndTest, FilesGivenUpAreNamedForTheCaller) {
    const DownloadList list = {Entry("good.bin", "g"), Entry("missing.bin", "m"),
                               Entry("gone.bin", "x")};
    server_.SendErrorStatus("/files/missing.bin", 404, "<html>Not Found</html>");
    server_.SendErrorStatus("/files/gone.bin", 404, "<html>Not Found</html>");
    Viewed viewed;
    CDownLoadWnd& window = viewed.window;
    EXPECT_EQ(Run(viewed, list), kDownloadIncomplete);
    EXPECT_EQ(window.Failed(), (std::vector<FailedDownload>{{"missing.bin", "服务器返回错误 404"},
                                                            {"gone.bin", "服务器返回错误 404"}}));
    EXPECT_EQ(platform::ReadFile(list[0].path), "g");
}

// The speed line says when a transfer waits for its next try or the server is silent,
// instead of a speed of nothing, and the total line gives the run's share.
TEST_F(CDownLoadWndTest, ARetryOrASilentServerIsShownInsteadOfNoSpeed) {
    namespace ev = launch_events;
    Viewed viewed;
    CDownLoadWnd& window = viewed.window;
    ASSERT_TRUE(window.Create(nullptr, "下载文件"));
    window.ShowWindow(true);
    const auto shows = [&](const char* control, const std::string& text) {
        return QTest::qWaitFor([&] { return Text(window, control) == text; }, 10000);
    };
    window.Apply(ev::DownloadBytes{2 << 20, 8 << 20});
    window.Apply(ev::DownloadSpeed{1 << 20});
    EXPECT_TRUE(shows("LB_DownLoadSpeed", "下载速度:1024.00KB/S 剩余约 6 秒"))
        << Text(window, "LB_DownLoadSpeed");
    EXPECT_TRUE(shows("LB_Total", "已下载 2.00MB/8.00MB (25%)")) << Text(window, "LB_Total");
    window.Apply(ev::DownloadRetrying{2, 3});
    window.Apply(ev::DownloadSpeed{0});
    EXPECT_TRUE(shows("LB_DownLoadSpeed", "连接中断, 正在重试 (2/3)"))
        << Text(window, "LB_DownLoadSpeed");
    window.Apply(ev::DownloadSpeed{1 << 20});
    for (int second = 0; second < DownloadPicture::kStallReports; ++second) {
        window.Apply(ev::DownloadSpeed{0});
    }
    EXPECT_TRUE(shows("LB_DownLoadSpeed", "服务器没有响应, 正在等待..."))
        << Text(window, "LB_DownLoadSpeed");
    window.Apply(ev::DownloadEnded{kDownloadCancelled, {}});
}

// However many small files finish, the window brings its controls up to date at most
// kRedrawsPerSecond times a second (counted against the run's own length, so a slow
// machine only loosens the bound).
TEST_F(CDownLoadWndTest, RedrawsAreBoundedWhateverTheFileCount) {
    DownloadList list;
    for (int i = 0; i < 1000; ++i) {
        list.push_back(Entry("tiny/" + std::to_string(i) + ".bin", std::to_string(i)));
    }
    Viewed viewed;
    CDownLoadWnd& window = viewed.window;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(viewed, list), kDownloadComplete);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    EXPECT_GE(window.Redraws(), 1);
    EXPECT_LE(window.Redraws(), int(seconds * CDownLoadWnd::kRedrawsPerSecond) + 2)
        << "over " << seconds << " s";
    EXPECT_EQ(Text(window, "LB_FileIndex"), "(1000/1000)");
    EXPECT_EQ(platform::ReadFile(list[999].path), "999");
}

}  // namespace
