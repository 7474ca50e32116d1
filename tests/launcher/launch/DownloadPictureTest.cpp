/*
 * Replays sequences of download events into a DownloadPicture and compares the two lines of text
 * it shows, one for speed and one for the total. The result depends on the order of events as well
 * as their values, since later readings can replace a retry notice or turn silence into a message.
 * DurationText, which words spans of time, is checked on its own.
 */
#include <gtest/gtest.h>

#include "launcher/launch/DownloadPicture.h"

namespace {

namespace ev = launch_events;
using PictureEvent =
    std::variant<ev::DownloadIndex, ev::DownloadBytes, ev::DownloadSpeed, ev::DownloadRetrying>;

// Visiting the variant picks the Apply overload for the event it holds, in the order given.
DownloadPicture Folded(const std::vector<PictureEvent>& events) {
    DownloadPicture picture;
    for (const PictureEvent& event : events) {
        std::visit([&](const auto& each) { picture.Apply(each); }, event);
    }
    return picture;
}

constexpr std::int64_t kMiB = 1048576;

TEST(DownloadPictureTest, SpeedAndTotalLines) {
    struct Case {
        const char* what;
        std::vector<PictureEvent> events;
        std::string speed;
        std::string total;
    };
    // A total of -1 means unknown. The time left is the missing bytes over the speed: 70 MiB at 2
    // MiB/s gives 35 seconds, and 900 MiB at 100 KiB/s gives 9216 seconds, shown as 2 hours 33
    // minutes with the odd 36 seconds dropped. Exactly 1 MiB still reads 1024.00KB. Three zero
    // readings count as a silent server only while files are outstanding, as in 3 of 7.
    const std::vector<Case> cases = {
        {"nothing yet", {}, "下载速度:", "已下载 0B"},
        {"sizes unknown: bytes so far, no share and no time left",
         {ev::DownloadBytes{3 * kMiB, -1}, ev::DownloadSpeed{1048576}},
         "下载速度:1024.00KB/S",
         "已下载 3.00MB"},
        {"sizes known: share and time left at the speed of the last seconds",
         {ev::DownloadBytes{25 * kMiB, 100 * kMiB}, ev::DownloadSpeed{2 * 1048576},
          ev::DownloadSpeed{2 * 1048576}, ev::DownloadBytes{30 * kMiB, 100 * kMiB}},
         "下载速度:2.00MB/S 剩余约 35 秒",
         "已下载 30.00MB/100.00MB (30%)"},
        {"a long run counts in minutes and hours",
         {ev::DownloadBytes{0, 900 * kMiB}, ev::DownloadSpeed{100 * 1024}},
         "下载速度:100.00KB/S 剩余约 2 小时 33 分",
         "已下载 0B/900.00MB (0%)"},
        {"a failed transfer waiting for its next try says so instead of 0B/S",
         {ev::DownloadBytes{kMiB, 10 * kMiB}, ev::DownloadSpeed{50000}, ev::DownloadRetrying{2, 3},
          ev::DownloadSpeed{0}},
         "连接中断, 正在重试 (2/3)",
         "已下载 1024.00KB/10.00MB (10%)"},
        {"bytes from other transfers show the speed while one waits to retry",
         {ev::DownloadRetrying{2, 5}, ev::DownloadSpeed{4096}},
         "下载速度:4.00KB/S",
         "已下载 0B"},
        {"once bytes flowed again, a later pause is not a retry",
         {ev::DownloadRetrying{3, 5}, ev::DownloadSpeed{0}, ev::DownloadSpeed{4096},
          ev::DownloadSpeed{0}},
         "下载速度:0B/S",
         "已下载 0B"},
        {"a server silent for seconds is told",
         {ev::DownloadIndex{3, 7}, ev::DownloadBytes{kMiB, 10 * kMiB}, ev::DownloadSpeed{0},
          ev::DownloadSpeed{0}, ev::DownloadSpeed{0}},
         "服务器没有响应, 正在等待...",
         "已下载 1024.00KB/10.00MB (10%)"},
        {"with every file in, the last archives unpack and no byte is due",
         {ev::DownloadIndex{7, 7}, ev::DownloadSpeed{0}, ev::DownloadSpeed{0},
          ev::DownloadSpeed{0}},
         "下载速度:0B/S",
         "已下载 0B"},
        {"everything here: no time left, and a share never beyond the whole",
         {ev::DownloadBytes{12, 10}, ev::DownloadSpeed{12}},
         "下载速度:12B/S",
         "已下载 12B/10B (100%)"},
        {"an empty list is whole", {ev::DownloadBytes{0, 0}}, "下载速度:", "已下载 0B/0B (100%)"},
    };
    for (const Case& c : cases) {
        const DownloadPicture picture = Folded(c.events);
        EXPECT_EQ(picture.SpeedLine(), c.speed) << c.what;
        EXPECT_EQ(picture.TotalLine(), c.total) << c.what;
    }
}

TEST(DownloadPictureTest, DurationText) {
    // Parts that are zero are left out, except for a plain 0. From an hour on the seconds are
    // dropped, and hours never roll over into days: 26 hours, 3 minutes and 59 seconds read as 26
    // hours 3 minutes.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 秒"},        {59, "59 秒"},    {60, "1 分"},
        {125, "2 分 5 秒"}, {3600, "1 小时"}, {3600 * 26 + 180 + 59, "26 小时 3 分"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(DurationText(seconds), text) << seconds;
    }
}

}  // namespace
