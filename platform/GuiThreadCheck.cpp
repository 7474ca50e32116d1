/*
 * Keeps one process-wide test for the GUI thread behind a mutex, and in debug builds aborts when
 * slow work is announced on that thread.
 */
#include "platform/GuiThreadCheck.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex testMutex;
std::function<bool()> guiThreadTest;

}  // namespace

void SetGuiThreadTest(std::function<bool()> onGuiThread) {
    const std::lock_guard lock(testMutex);
    guiThreadTest = std::move(onGuiThread);
}

void ExpectOffGuiThread([[maybe_unused]] const char* work) {
#ifndef NDEBUG
    std::function<bool()> test;
    {
        const std::lock_guard lock(testMutex);
        // Copied under the lock and called outside it, so a test may itself call SetGuiThreadTest
        // without deadlock.
        test = guiThreadTest;
    }
    if (test && test()) {
        std::fprintf(stderr, "slow work on the GUI thread: %s\n", work);
        std::abort();
    }
#endif
}

}  // namespace platform
