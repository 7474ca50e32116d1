#pragma once

#include <algorithm>
#include <chrono>

// How often a file is tried before it is given up, and the pause after each failed
// attempt: it starts at firstPause and doubles up to kLongestPause.
struct RetryPolicy {
    static constexpr std::chrono::milliseconds kLongestPause{30000};

    int tries = 5;
    std::chrono::milliseconds firstPause{1000};

    static std::chrono::milliseconds NextPause(std::chrono::milliseconds pause) {
        return std::min(pause * 2, kLongestPause);
    }
};
