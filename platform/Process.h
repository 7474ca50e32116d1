#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A program started from one command line, split by the Windows rules (SplitCommandLine),
// without a shell, in a given working folder with the launcher's environment and standard
// input. Its standard output and standard error share one pipe that only the program (and
// whatever it starts) holds open; the launcher keeps the read end, which no child
// inherits. The object owns the child: the destructor ends a child that is still running
// and collects it, so no process outlives its owner unnoticed. ReadOutput and Wait belong
// to the owning thread; Kill may be called from any thread while they block.
namespace platform {

class Process {
public:
    // Why a start failed: the system's error number and a readable text.
    struct StartError {
        int code = 0;
        std::string text;
    };

    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the first word of the line as the program (a bare name is looked up in PATH,
    // a relative path is taken from the launcher's own current folder) with the other
    // words as its arguments; the working folder is resolved lexically first. Nothing and
    // the reason in error (when given) when the line is empty or the program cannot run.
    static std::unique_ptr<Process> Start(const std::string& commandLine,
                                          const std::string& workingFolder,
                                          StartError* error = nullptr);

    // Blocks until output arrives and replaces chunk with it (at most maxBytes). False at
    // the end of the output: the program and every process that inherited the pipe have
    // closed it.
    bool ReadOutput(std::string& chunk, std::size_t maxBytes = 4096);

    // Waits for the program to end and returns its exit code, or 128 + the signal number
    // when a signal ended it (the shell's convention).
    int Wait();

    // Ends the program at once (SIGKILL); nothing when it has already been collected.
    void Kill();

private:
    Process(pid_t pid, int outputFd) : pid_(pid), outputFd_(outputFd) {}

    const pid_t pid_;
    int outputFd_;
    std::mutex reapLock_;  // guards exitCode_, so Kill never signals a collected pid
    std::optional<int> exitCode_;
};

// Starts the line's program like Process::Start, but with the launcher's own standard
// output and error, and lets it run on its own: for a program that outlives the launcher,
// such as the updater. The launcher ends soon after, so the child is never collected.
bool StartDetached(const std::string& commandLine, const std::string& workingFolder,
                   Process::StartError* error = nullptr);

}  // namespace platform
