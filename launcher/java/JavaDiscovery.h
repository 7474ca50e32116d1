#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/ProgramFolder.h"
#include "platform/InstalledPrograms.h"

// Finding the installed Java runtimes through the system's list of installed programs;
// the disk is never searched beyond that list.

class JavaFactsCache;

struct JavaCandidate {
    std::string path;
    std::string version;
    // The feature release ("17" of "17.0.15", "8" of "1.8.0_202"); 0 when not known.
    int major = 0;
    // As the runtime names it ("x86_64", "amd64", "i386"); empty when not known.
    std::string architecture;
};

// The feature release of a Java version text; 0 for a text that is none.
int JavaMajorVersion(std::string_view version);

// Whether a runtime of this architecture is a 64-bit one; an unknown one counts as 64-bit,
// as nearly every runtime on a Linux desktop is.
bool Is64BitJava(std::string_view architecture);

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

// Every runtime in list order, with the path made a java executable path; version and
// architecture from the runtimes' release files, so a runtime without one is left out.
void ListJava(std::vector<JavaCandidate>& candidates,
              const std::vector<std::string>& roots = DefaultJavaRoots());

// Every runtime in list order, those without a release file included: what the release
// file does not say is asked of the runtime itself, once per runtime (the cache remembers
// the answer). A runtime that tells nothing either way is left out. Starts processes:
// never on the GUI thread.
std::vector<JavaCandidate> ListJavaWithFacts(const std::vector<std::string>& roots,
                                             JavaFactsCache& cache);

// A runtime's icon path as a java executable: doubled backslashes become single ones and
// the Web Start launcher "javaws.exe" becomes "java.exe".
std::string JavaExecutableFromIcon(const std::string& icon);
