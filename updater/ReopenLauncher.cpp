/*
 * Starts the launcher program of a folder as a detached process, and refuses an empty folder,
 * which would leave a bare program name.
 */
#include "updater/ReopenLauncher.h"

#include "common/DiagnosticLog.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"

namespace {

constexpr const char* kLauncherProgramFile = "Vorlane";

}  // namespace

bool ReopenLauncher(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    platform::Process::StartError error;
    // The path is quoted so that a folder with blanks in its name stays one argument.
    if (!platform::StartDetached(platform::QuoteArgument(folder + kLauncherProgramFile), folder,
                                 &error)) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot start %s%s: %d %s",
                                        folder.c_str(), kLauncherProgramFile, error.code,
                                        error.text.c_str());
        return false;
    }
    return true;
}
