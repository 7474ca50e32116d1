#pragma once

#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "platform/InstalledPrograms.h"

// Finding the installed Java runtimes through the system's list of installed programs;
// the disk is never searched beyond that list.

struct JavaCandidate {
    std::string path;
    std::string version;
};

// The launcher's own "runtime/" folder, where the updater installs a Java runtime.
std::string OwnRuntimeFolder(const std::string& programFolder = GetProgramFolder());

// Where the installed-program list looks for runtimes: the system's runtime folder, then
// the launcher's own "runtime/" folder.
std::vector<std::string> DefaultJavaRoots(const std::string& programFolder = GetProgramFolder());

void ScanUninstallList(std::vector<platform::UninstallRecord>& records,
                       const std::vector<std::string>& roots = DefaultJavaRoots());

bool IsJavaRuntime(const platform::UninstallRecord& record);

// The first runtime of the list: its icon path unchanged and its version.
bool FindJava(std::string& path, std::string& version,
              const std::vector<std::string>& roots = DefaultJavaRoots());

// Every runtime in list order, with the path made a java executable path.
void ListJava(std::vector<JavaCandidate>& candidates,
              const std::vector<std::string>& roots = DefaultJavaRoots());

// A runtime's icon path as a java executable: doubled backslashes become single ones and
// the Web Start launcher "javaws.exe" becomes "java.exe".
std::string JavaExecutableFromIcon(const std::string& icon);
