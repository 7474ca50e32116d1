#pragma once

#include <algorithm>
#include <chrono>

// How often a file is tried before it is given up, and the pause after each failed
// attempt: it starts at firstPause and doubles up to kLongestPause. A server that says it
// is busy is left alone for the same doubling pause, or for the pause its Retry-After
// asks, but never longer than longestBusyPause, so a server cannot stop a run for hours.
struct RetryPolicy {
    static constexpr std::chrono::milliseconds kLongestPause{30000};

    int tries = 5;
    std::chrono::milliseconds firstPause{1000};
    std::chrono::milliseconds longestBusyPause{60000};

    static std::chrono::milliseconds NextPause(std::chrono::milliseconds pause) {
        return std::min(pause * 2, kLongestPause);
    }
};
