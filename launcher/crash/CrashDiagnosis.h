#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher/crash/CrashRules.h"
#include "launcher/launch/GameProcess.h"

// The files a crashed game left in its instance folder since it started: the newest crash
// report (crash-reports/) and the newest JVM error file (hs_err_pid*.log); empty when none.
struct CrashFiles {
    std::string crashReport;
    std::string jvmErrorFile;
};

// The game the launch started, as the diagnosis and its export need it.
struct GameSetup {
    std::string instanceFolder;  // the game's working folder
    std::string programFolder;   // the launcher's folder: its settings and its log
    std::string versionId;
    std::string accessToken;  // masked in every export; may be empty
    std::string java;         // the Java that ran the game, with its version where known
};

// Why the game crashed and everything the crash window shows and exports. The secrets
// (every token the launcher holds, the stored password) travel with it only so the export
// can mask them.
struct CrashDiagnosis {
    CrashExplanation explanation;
    int exitCode = 0;
    CrashFiles files;
    std::string instanceFolder;
    std::string launcherLog;
    std::string versionId;
    std::string javaPath;
    std::string memoryText;  // the memory settings in words
    std::vector<std::string> secrets;
};

CrashFiles FindCrashFiles(const std::string& instanceFolder,
                          std::filesystem::file_time_type started);

// Nothing after a normal quit (exit code 0 and no new crash file); otherwise the cause read
// from the crash report, logs/latest.log, the launcher's game-output.log and the JVM error
// file, each read in a bounded way. Reads the disk: call it on a worker thread.
std::optional<CrashDiagnosis> DiagnoseGameEnd(const GameEnd& end, const GameSetup& setup);
