#pragma once

#include <filesystem>
#include <optional>
#include <string>

class LaunchListener;

// The name of the file in the instance folder that receives the game's complete output,
// replaced at each start.
inline constexpr const char* kGameOutputLog = "game-output.log";

// What RunGameProcess needs from the launch.
struct GameRun {
    std::string commandLine;    // its first word is the Java executable
    std::string workingFolder;  // the instance folder, already created
    bool showLog = false;       // "IsShowCmd" is "true"
    std::string accessToken;    // hidden wherever the game prints it; may be empty
    std::string firstLine;      // told before the game's output: which Java runs it
};

// How a game ended: its exit code (128 + the signal number when a signal ended it) and
// when it started, in the file system's clock, so files it wrote can be told from older ones.
struct GameEnd {
    int exitCode = 0;
    std::filesystem::file_time_type started;
};

// The text the user sees when the game cannot be started, followed by the reason.
inline constexpr const char* kGameStartFailed = "启动游戏失败!";
// The text the user sees when the instance folder cannot be written, followed by the
// folder and the reason.
inline constexpr const char* kInstanceFolderUnwritable = "无法写入游戏实例文件夹, 游戏无法启动:";
inline constexpr const char* kInstanceFolderAdvice =
    "请检查这个文件夹的写入权限和磁盘空间, 然后再试。";

// Empties the working folder's game-output.log (creating it when missing) before a game
// starts, so the log of an earlier run never stands for this one. A game whose output
// cannot be kept must not start: nothing when the log is written, else the reason in the
// user's words.
std::optional<std::string> ReplaceGameOutputLog(const std::string& workingFolder);

// Starts the game and reports its start, its output (token masked, while the log is
// shown) and its end to the listener; the output goes to the log file in the working
// folder always. The game counts as ended for the user when its output ends (the game and
// every process that inherited the output have closed it); the call returns once the game
// process itself has exited. A game that cannot be started is written to the diagnostic
// log and told to the user. How the game ended, or nothing when it did not start. Runs on
// the launch thread.
std::optional<GameEnd> RunGameProcess(const GameRun& run, LaunchListener& listener);
