#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of the system's list of installed programs.
struct UninstallRecord {
    std::string displayIcon;
    std::string displayName;
    std::string displayVersion;
    std::string installLocation;
    std::string publisher;
    // The machine the runtime was built for, as its release file names it ("x86_64").
    std::string architecture;
};

// The value of KEY="value" in a Java runtime's "release" file; empty when the key is absent.
std::string ReleaseValue(const std::string& release, std::string_view key);

// The Java runtimes installed on the system, as installed-program entries. Each root is
// either a runtime itself or a folder of runtimes (like /usr/lib/jvm); a runtime is a
// folder with bin/java. The icon is the real path of bin/java, so links to one runtime
// give one entry; version, publisher and architecture come from the runtime's "release"
// file. A root that is a runtime may hold others in its subfolders (the launcher's own
// folder: the updater's runtime, and the runtimes fetched per game version); hidden
// folders are skipped, since an unfinished install is kept in one.
std::vector<UninstallRecord> ListInstalledJavaRuntimes(const std::vector<std::string>& roots);

}  // namespace platform
