#pragma once

#include <atomic>
#include <chrono>
#include <string>

// The length the server announces for the URL (a HEAD request following redirects, with
// the time limits of every request, ending after totalLimit in all); -1.0 when the
// request fails or is cancelled through the optional flag, the final answer is not 200 or
// it announces no length.
double QueryRemoteSize(const std::string& url, const std::atomic<int>* cancel = nullptr,
                       std::chrono::milliseconds totalLimit = std::chrono::minutes(1));
