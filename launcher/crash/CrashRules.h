#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/crash/LogExcerpt.h"

// Why a game crashed, as far as its logs tell.
enum class CrashCause {
    kOutOfMemory,
    kHeapTooLargeForSystem,
    kJava32Bit,
    kJavaTooOld,
    kJavaTooNewForForge,
    kWrongGameVersion,
    kModDependency,
    kWrongLoader,
    kMixinFailure,
    kDuplicateMods,
    kLoaderIncomplete,
    kNativesMissing,
    kGraphicsDriver,
    kConfigUnreadable,
    kWorldUnreadable,
    kUnknown,
};

// What the launcher knows besides the logs, for the figures a fix names.
struct CrashContext {
    int maxMemoryMb = 0;     // the -Xmx the launch gave; 0 when the memory is chosen automatically
    int systemMemoryMb = 0;  // the machine's memory; 0 when unknown
};

// The cause in words for the player: what happened, why, what to do, and the log lines
// that show it.
struct CrashExplanation {
    CrashCause cause = CrashCause::kUnknown;
    std::string title;
    std::string explanation;
    std::string fix;
    std::vector<std::string> keyLines;
};

// Every text the rules look for, so a log reader keeps the lines that hold one.
const std::vector<std::string_view>& CrashMarkers();

// Names the cause from the logs (most telling first: crash report, game log, game output,
// JVM error file) with the first rule of the table that matches any of them; with none,
// the first meaningful lines of the logs.
CrashExplanation ExplainCrash(const std::vector<LogExcerpt>& logs, const CrashContext& context);
