#include "launcher/launch/GameProcess.h"

#include <chrono>
#include <cstdio>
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
        listener.OnLaunchEvent(launch_events::UserMessage{
            std::string(kGameStartFailed) + "\n" + error.text, Severity::kError});
        return std::nullopt;
    }
    const OutputFile file = OpenOutputLog(run.workingFolder);
    listener.OnLaunchEvent(launch_events::GameStarted{run.showLog});
    SecretMask mask(run.accessToken);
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
