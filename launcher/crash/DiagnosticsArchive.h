#pragma once

#include <string>

struct CrashDiagnosis;

// The most of one file that goes into an archive.
inline constexpr unsigned long long kDiagnosticsFileLimit = 64ull * 1024 * 1024;

// Writes the diagnostics of a crash as one ZIP at destination: summary.txt (version, Java,
// memory settings, operating system, exit code, the cause and its key lines), the crash
// report, logs/latest.log, game-output.log, the JVM error file and the launcher's log,
// each file that exists and at most kDiagnosticsFileLimit bytes of it. Every secret of the
// diagnosis and every "--accessToken" value is masked. The archive is written under a
// temporary name and renamed when complete, so the destination holds a whole archive or
// what it held before. False, with the reason in error, when it could not be written. Reads
// and writes the disk: call it on a worker thread.
bool ExportDiagnostics(const CrashDiagnosis& diagnosis, const std::string& destination,
                       std::string* error = nullptr);
