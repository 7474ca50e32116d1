/*
 * Folds download events into a few counters and turns them into text on request. The Apply
 * overloads only store state, and the line builders read it without changing it. A speed report
 * does the most: it feeds the average behind the time left, counts silent reports and ends a
 * pending retry.
 */
#include "launcher/launch/DownloadPicture.h"

#include <algorithm>
#include <numeric>

#include "launcher/net/SizeText.h"

void DownloadPicture::Apply(const launch_events::DownloadIndex& index) {
    filesToCome_ = index.done < index.count;
}

void DownloadPicture::Apply(const launch_events::DownloadBytes& bytes) {
    received_ = bytes.received;
    total_ = bytes.total;
}

void DownloadPicture::Apply(const launch_events::DownloadSpeed& speed) {
    lastSpeed_ = speed.bytesPerSecond;
    // Negative speeds count as 0 here, so they cannot drag the average down; lastSpeed_ keeps the
    // raw value.
    speeds_.push_back(std::max(speed.bytesPerSecond, 0));
    if (speeds_.size() > kSpeedWindow) {
        speeds_.pop_front();
    }
    if (speed.bytesPerSecond > 0) {
        // Bytes flow again: whatever failed is behind.
        reportsWithoutBytes_ = 0;
        retrying_.reset();
    } else {
        ++reportsWithoutBytes_;
    }
}

void DownloadPicture::Apply(const launch_events::DownloadRetrying& retrying) {
    retrying_ = retrying;
}

std::string DownloadPicture::SpeedLine() const {
    if (!lastSpeed_) {
        return "下载速度:";
    }
    // Tested before the stall, so a known retry wins over the silent-server text. It shows only
    // once a report without bytes follows.
    if (*lastSpeed_ <= 0 && retrying_) {
        return "连接中断, 正在重试 (" + std::to_string(retrying_->attempt) + "/" +
               std::to_string(retrying_->tries) + ")";
    }
    // Once every file is in, the last archives may still be unpacking: no byte is due.
    if (reportsWithoutBytes_ >= kStallReports && filesToCome_) {
        return "服务器没有响应, 正在等待...";
    }
    std::string line = SpeedText(*lastSpeed_);
    if (const std::optional<std::int64_t> seconds = SecondsLeft()) {
        line += " 剩余约 " + DurationText(*seconds);
    }
    return line;
}

std::string DownloadPicture::TotalLine() const {
    std::string line = "已下载 " + AmountText(received_);
    if (total_ < 0) {
        return line;
    }
    // An empty download counts as complete, which also avoids dividing by zero; 50 of 200 bytes
    // gives 25.
    const std::int64_t percent =
        total_ == 0 ? 100 : std::min<std::int64_t>(100, received_ * 100 / total_);
    return line + "/" + AmountText(total_) + " (" + std::to_string(percent) + "%)";
}

std::optional<std::int64_t> DownloadPicture::SecondsLeft() const {
    if (total_ < 0 || received_ >= total_ || speeds_.empty()) {
        return std::nullopt;
    }
    const std::int64_t sum = std::accumulate(speeds_.begin(), speeds_.end(), std::int64_t(0));
    const std::int64_t perSecond = sum / std::int64_t(speeds_.size());
    // Integer division can give 0 even after some bytes: a sum of 4 over 5 reports. The division
    // below needs a positive divisor.
    if (perSecond <= 0) {
        return std::nullopt;
    }
    // Rounds up, so unfinished work never shows 0 seconds: 1000 bytes at 300 a second gives 1299 /
    // 300 = 4.
    return (total_ - received_ + perSecond - 1) / perSecond;
}

std::string DurationText(std::int64_t seconds) {
    if (seconds < 60) {
        return std::to_string(seconds) + " 秒";
    }
    if (seconds < 3600) {
        const std::int64_t rest = seconds % 60;
        return std::to_string(seconds / 60) + " 分" +
               (rest != 0 ? " " + std::to_string(rest) + " 秒" : "");
    }
    // Leftover seconds are dropped from an hour on: 3785 is 63 whole minutes, shown as 1 hour 3
    // minutes.
    const std::int64_t minutes = seconds / 60 % 60;
    return std::to_string(seconds / 3600) + " 小时" +
           (minutes != 0 ? " " + std::to_string(minutes) + " 分" : "");
}
