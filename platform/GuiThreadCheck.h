#pragma once

#include <functional>

namespace platform {

// Slow work (an HTTP transfer, a process start, a version-list fetch) never runs on the
// GUI thread while its event loop runs: the window layer says how to tell that thread
// (SetGuiThreadTest, once, on that thread), and the slow calls ask ExpectOffGuiThread
// first. In a debug build a call on the GUI thread stops the program, naming the work;
// a release build only checks nothing. Without a test set every thread passes.
void SetGuiThreadTest(std::function<bool()> onGuiThread);
void ExpectOffGuiThread(const char* work);

}  // namespace platform
