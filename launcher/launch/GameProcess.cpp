#include "launcher/launch/GameProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/DiagnosticLog.h"
#include "launcher/launch/LaunchEvent.h"
#include "launcher/launch/SecretMask.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

OutputFile OpenOutputLog(const std::string& workingFolder) {
    const std::string path = platform::NormalizePath(workingFolder + "/" + kGameOutputLog);
    // Closed on exec ("e"), so no other program the launcher starts holds it open.
    OutputFile file(std::fopen(path.c_str(), "wbe"));
    if (!file) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot write the game log %s",
                                        path.c_str());
    }
    return file;
}

// Why a file could not be written, in the user's words; the system's own text for the
// rarer reasons.
std::string WriteFailureReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件夹所在的磁盘是只读的";
        case ENOSPC:
            return "磁盘空间不足";
        case EDQUOT:
            return "磁盘配额已用完";
        case EISDIR:
            return std::string(kGameOutputLog) + " 是一个文件夹, 不是文件";
        case ENOENT:
        case ENOTDIR:
            return "文件夹不存在, 也无法创建";
        default:
            return std::strerror(error);
    }
}

// Passes one safe piece of output on; written through at once, so the file is complete
// up to the last piece even if the launcher dies while the game runs.
void Deliver(const std::string& text, std::FILE* file, bool showLog, LaunchListener& listener) {
    if (text.empty()) {
        return;
    }
    if (file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    }
    if (showLog) {
        listener.OnLaunchEvent(launch_events::GameOutput{text});
    }
}

}  // namespace

std::optional<std::string> ReplaceGameOutputLog(const std::string& workingFolder) {
    const std::string path = platform::NormalizePath(workingFolder + "/" + kGameOutputLog);
    errno = 0;
    if (const OutputFile file(std::fopen(path.c_str(), "wbe")); file) {
        return std::nullopt;
    }
    const int error = errno;
    DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot write the game log %s: %s",
                                    path.c_str(), std::strerror(error));
    return WriteFailureReason(error);
}

std::optional<GameEnd> RunGameProcess(const GameRun& run, LaunchListener& listener) {
    // A second earlier, so a file the game writes in its first moment is never taken for
    // an older one on a file system with coarse time stamps.
    const auto started = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    platform::Process::StartError error;
    std::unique_ptr<platform::Process> game =
        platform::Process::Start(run.commandLine, run.workingFolder, &error);
    if (!game) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "CreateProcess fail,errorcode = %d %s",
                                        error.code, error.text.c_str());
        const std::string text = std::string(kGameStartFailed) + "\n" + error.text;
        // The log says so too, so it never tells of an earlier run that went well.
        if (const OutputFile file = OpenOutputLog(run.workingFolder)) {
            std::fwrite(text.data(), 1, text.size(), file.get());
        }
        listener.OnLaunchEvent(launch_events::UserMessage{text, Severity::kError});
        return std::nullopt;
    }
    const OutputFile file = OpenOutputLog(run.workingFolder);
    listener.OnLaunchEvent(launch_events::GameStarted{run.showLog});
    Deliver(run.firstLine, file.get(), run.showLog, listener);
    SecretMask mask({run.accessToken});
    std::string chunk;
    while (game->ReadOutput(chunk)) {
        Deliver(mask.Feed(chunk), file.get(), run.showLog, listener);
    }
    Deliver(mask.Flush(), file.get(), run.showLog, listener);
    // The end of the output is the end of the game for the user. A game that closed its
    // output but still runs is left to finish and then collected, never ended from here.
    listener.OnLaunchEvent(launch_events::GameEnded{run.showLog});
    return GameEnd{game->Wait(), started};
}
