#include "platform/System.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform {

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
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

}  // namespace platform
