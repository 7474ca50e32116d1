#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "launcher/launch/LaunchEvent.h"

// The download window's view of the whole run, folded from the download's events: the
// speed line, which gives the time left when the run knows its size and says why nothing
// arrives instead of showing a speed of nothing, and the line of bytes done with the share
// of the whole. A plain value for the GUI thread.
class DownloadPicture {
public:
    // Speed reports (one a second) without a byte, with no retry waiting and files still
    // to come, before the speed line says the server does not answer.
    static constexpr int kStallReports = 3;
    // Speed reports averaged for the time left, so one slow second does not make it jump.
    static constexpr std::size_t kSpeedWindow = 5;

    void Apply(const launch_events::DownloadIndex& index);
    void Apply(const launch_events::DownloadBytes& bytes);
    void Apply(const launch_events::DownloadSpeed& speed);
    void Apply(const launch_events::DownloadRetrying& retrying);

    std::string SpeedLine() const;
    std::string TotalLine() const;

private:
    std::optional<std::int64_t> SecondsLeft() const;

    bool filesToCome_ = true;
    std::int64_t received_ = 0;
    std::int64_t total_ = -1;
    std::optional<int> lastSpeed_;
    std::deque<int> speeds_;
    int reportsWithoutBytes_ = 0;
    std::optional<launch_events::DownloadRetrying> retrying_;
};

// "12 秒", "2 分 5 秒", "1 小时 3 分".
std::string DurationText(std::int64_t seconds);
