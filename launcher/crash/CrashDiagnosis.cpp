/*
 * Decides whether a finished game crashed and, if so, gathers what the crash window shows. Files
 * written since the start are looked up first, because they count as evidence beside the exit
 * code. The logs and the memory settings then go to ExplainCrash, and its answer is joined by
 * paths, version and the secrets the logs may contain.
 */
#include "launcher/crash/CrashDiagnosis.h"

#include <charconv>
#include <system_error>

#include "launcher/account/HeldSecrets.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/Path.h"
#include "platform/System.h"

namespace {

namespace fs = std::filesystem;

// The newest regular file in folder whose name passes the test and that was written
// since the start; empty when there is none.
template <typename NameTest>
std::string NewestSince(const std::string& folder, fs::file_time_type started, NameTest test) {
    std::error_code error;
    std::string newest;
    // Starting from the launch time lets one comparison both drop files of earlier runs and find
    // the newest.
    fs::file_time_type newestTime = started;
    // A missing folder sets the error and ends the loop at once, giving an empty result; the
    // error-code overloads keep the file system calls from throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (!it->is_regular_file(statError) || !test(it->path().filename().string())) {
            continue;
        }
        const fs::file_time_type written = it->last_write_time(statError);
        // Equality counts, so a file stamped exactly at the start is accepted.
        if (!statError && written >= newestTime) {
            newestTime = written;
            newest = it->path().string();
        }
    }
    return newest;
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The size test comes first, as the subtraction would wrap for a text shorter than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int Megabytes(const std::string& text) {
    // Stays 0 when the text has no leading number or one too large for an int; "2048" gives 2048,
    // "abc" gives 0.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

CrashFiles FindCrashFiles(const std::string& instanceFolder, fs::file_time_type started) {
    const std::string folder = platform::NormalizePath(instanceFolder + "/");
    CrashFiles files;
    files.crashReport = NewestSince(folder + "crash-reports", started,
                                    [](const std::string& name) { return EndsWith(name, ".txt"); });
    files.jvmErrorFile = NewestSince(folder, started, [](const std::string& name) {
        return name.rfind("hs_err_pid", 0) == 0 && EndsWith(name, ".log");
    });
    return files;
}

std::optional<CrashDiagnosis> DiagnoseGameEnd(const GameEnd& end, const GameSetup& setup) {
    CrashFiles files = FindCrashFiles(setup.instanceFolder, end.started);
    // Either sign is enough: a game that exits with 0 but left a report counts as crashed, and so
    // does a non-zero exit without files.
    if (end.exitCode == 0 && files.crashReport.empty() && files.jvmErrorFile.empty()) {
        return std::nullopt;
    }
    CLauncherConfig settings(setup.programFolder);
    settings.Load();
    const bool fixedMemory = settings.IsAutoMallocMemory() == "false";
    CrashContext context;
    // 0 stands for no fixed limit, when memory is allocated automatically.
    context.maxMemoryMb = fixedMemory ? Megabytes(settings.JVMMemoryMax()) : 0;
    context.systemMemoryMb = platform::PhysicalMemoryMb();

    const std::string folder = platform::NormalizePath(setup.instanceFolder + "/");
    std::vector<LogExcerpt> logs;
    // The list copies the paths, and files is moved from only after the loop has used them.
    for (const std::string& path : {files.crashReport, folder + "logs/latest.log",
                                    folder + kGameOutputLog, files.jvmErrorFile}) {
        // The two searched paths are empty when nothing was found; the other two are passed on
        // without checking that they exist.
        if (!path.empty()) {
            logs.push_back(ReadLogExcerpt(path, CrashMarkers()));
        }
    }
    CrashDiagnosis diagnosis;
    diagnosis.explanation = ExplainCrash(logs, context);
    diagnosis.exitCode = end.exitCode;
    diagnosis.files = std::move(files);
    diagnosis.instanceFolder = folder;
    diagnosis.launcherLog = platform::NormalizePath(setup.programFolder + "/log/log.log");
    diagnosis.versionId = setup.versionId;
    diagnosis.javaPath = setup.java;
    diagnosis.memoryText = fixedMemory ? "最小 " + settings.JVMMemoryMin() + " MB，最大 " +
                                             settings.JVMMemoryMax() + " MB"
                                       : "自动分配";
    // Every secret the launcher holds, not only the one this game got: a log may hold a
    // token from an earlier start, or one a renewal has replaced since.
    diagnosis.secrets = HeldSecrets(setup.programFolder);
    // This game's own token is added as well, in case the held secrets do not include it; a
    // duplicate entry is possible.
    if (!setup.accessToken.empty()) {
        diagnosis.secrets.push_back(setup.accessToken);
    }
    return diagnosis;
}
