#pragma once

#include <string>
#include <vector>

namespace platform {

// One entry of the system's list of installed programs.
struct UninstallRecord {
    std::string displayIcon;
    std::string displayName;
    std::string displayVersion;
    std::string installLocation;
    std::string publisher;
};

// The Java runtimes installed on the system, as installed-program entries. Each root is
// either a runtime itself or a folder of runtimes (like /usr/lib/jvm); a runtime is a
// folder with bin/java. The icon is the real path of bin/java, so links to one runtime
// give one entry; version and publisher come from the runtime's "release" file.
std::vector<UninstallRecord> ListInstalledJavaRuntimes(const std::vector<std::string>& roots);

}  // namespace platform
