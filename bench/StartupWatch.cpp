// Starts a program on the X display again and again and measures, for each run, the time
// from the start of the process to the first window it maps, and its resident memory once
// it has sat idle for a while. Prints the medians. No Qt: it watches the display itself,
// so the figures include everything the program does before it shows a window.
//
// Usage: startup_watch <runs> <idle seconds> <program> [arguments...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A figure of /proc/<pid>/status in KiB: "VmRSS:" (all resident pages) or "RssAnon:" (the
// program's own memory, without the pages of shared libraries and fonts).
long StatusKiB(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + key.size());
        }
    }
    return -1;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

// Waits for the first top-level window mapped on the screen after the start; false when
// the program ended first or nothing was mapped within a minute.
bool WaitForFirstMap(xcb_connection_t* display, pid_t child) {
    const auto giveUp = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < giveUp) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(display)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return false;
        }
        pollfd ready{xcb_get_file_descriptor(display), POLLIN, 0};
        poll(&ready, 1, 5);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_watch <runs> <idle seconds> <program> [arguments...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t* display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display) != 0) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display, screen->root, XCB_CW_EVENT_MASK, &watch);
    xcb_flush(display);

    std::vector<double> startMs;
    std::vector<long> residentKiB;
    std::vector<long> anonymousKiB;
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            // The figures are the only output; what the program prints is not.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execv(argv[3], argv + 3);
            _exit(127);
        }
        if (!WaitForFirstMap(display, child)) {
            std::fprintf(stderr, "%s showed no window\n", argv[3]);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        residentKiB.push_back(StatusKiB(child, "VmRSS:"));
        anonymousKiB.push_back(StatusKiB(child, "RssAnon:"));
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        // Windows unmapped and destroyed by the ended program are not the next run's map.
        xcb_flush(display);
        while (xcb_generic_event_t* event = xcb_poll_for_event(display)) {
            std::free(event);
        }
    }
    std::printf(
        "start to first window %.1f ms, idle resident %.1f MB, of which its own %.1f MB "
        "(median of %d)\n",
        Median(startMs), Median(residentKiB) / 1024.0, Median(anonymousKiB) / 1024.0, runs);
    xcb_disconnect(display);
    return 0;
}
