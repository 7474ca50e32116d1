/*
 * Asks the POSIX system about the running process, the machine and the user's folders, and hands
 * paths to the desktop's opener. The functions keep no state between calls, and a failed query
 * becomes a plain fallback value, such as an empty string, 0 or 32, rather than an error. The
 * folder functions end a found path with a slash, so a name can be appended directly.
 */
#include "platform/System.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace platform {

int CurrentProcessId() {
    return int(::getpid());
}

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
    // readlink writes no terminator and returns the byte count, so the buffer is cut to that
    // length below.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

int NativeBitness() {
    struct utsname name {};
    if (::uname(&name) != 0) {
        return 32;
    }
    const std::string_view machine = name.machine;
    return (machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" ||
            machine == "riscv64" || machine == "s390x")
               ? 64
               : 32;
}

// An empty or relative variable is passed over and the next source is tried. XDG_CONFIG_HOME=/x
// gives /x/, while HOME=/home/u gives /home/u/.config/.
std::string UserConfigFolder() {
    // The XDG base-directory convention is how every Linux desktop program finds the
    // user's configuration folder; the home folder from the password database is the
    // last resort.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/";
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return std::string(entry->pw_dir) + "/.config/";
    }
    return {};
}

std::string UserHomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/";
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return std::string(entry->pw_dir) + "/";
    }
    return {};
}

int PhysicalMemoryMb() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // The product is formed in long long because a 32-bit long could overflow: 4194304 pages of
    // 4096 bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

std::string OperatingSystemName() {
    struct utsname name {};
    if (::uname(&name) != 0) {
        return "Linux";
    }
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

bool OpenWithDesktop(const std::string& path) {
    std::string opener = "xdg-open";
    // A path that starts with "-" would read as one of the opener's options.
    std::string argument = path.rfind('-', 0) == 0 ? "./" + path : path;
    char* const argv[] = {opener.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    // Blocks until the opener exits. A signal that interrupts the wait only restarts it, so the
    // child is still reaped.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
