#include "platform/Process.h"

#include "platform/GuiThreadCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Path.h"

extern char** environ;

namespace platform {
namespace {

class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions() {
        if (ok_) {
            ::posix_spawn_file_actions_destroy(&actions_);
        }
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// The program starts with every signal at its default and none blocked, whatever the
// launcher's threads ignore or block for themselves (an ignored SIGPIPE, for one, would
// otherwise be inherited through exec).
class SpawnAttributes {
public:
    SpawnAttributes() {
        error_ = ::posix_spawnattr_init(&attributes_);
        if (error_ != 0) {
            return;
        }
        initialised_ = true;
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        error_ = ::posix_spawnattr_setsigdefault(&attributes_, &all);
        if (error_ == 0) {
            error_ = ::posix_spawnattr_setsigmask(&attributes_, &none);
        }
        if (error_ == 0) {
            error_ = ::posix_spawnattr_setflags(&attributes_,
                                                POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        }
    }
    ~SpawnAttributes() {
        if (initialised_) {
            ::posix_spawnattr_destroy(&attributes_);
        }
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    int error() const { return error_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool initialised_ = false;
    int error_ = 0;
};

void Report(Process::StartError* error, int code, const std::string& what) {
    if (error != nullptr) {
        error->code = code;
        error->text = what + ": " + std::strerror(code);
    }
}

// The child changes its folder before exec, so a relative program path must be made
// absolute against the launcher's own folder first, as the user meant it.
std::string ProgramPath(const std::string& word) {
    if (word.find('/') == std::string::npos || word.front() == '/') {
        return word;
    }
    std::string current(4096, '\0');
    if (::getcwd(current.data(), current.size()) == nullptr) {
        return word;
    }
    current.resize(std::strlen(current.c_str()));
    return NormalizePath(current + "/" + word);
}

// Starts the line's program in the folder; with outputFd >= 0 that descriptor becomes its
// standard output and standard error, otherwise it keeps the launcher's. The error number,
// or 0 with pid set.
int Spawn(const std::string& commandLine, const std::string& workingFolder, int outputFd,
          pid_t& pid, Process::StartError* error) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty() || words.front().empty()) {
        Report(error, ENOENT, "empty command line");
        return ENOENT;
    }
    const std::string program = ProgramPath(words.front());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    FileActions actions;
    int failure = actions.ok() ? 0 : ENOMEM;
    const std::string folder = NormalizePath(workingFolder);
    if (failure == 0 && !folder.empty()) {
        failure = ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    }
    if (failure == 0 && outputFd >= 0) {
        failure = ::posix_spawn_file_actions_adddup2(actions.get(), outputFd, STDOUT_FILENO);
    }
    if (failure == 0 && outputFd >= 0) {
        failure = ::posix_spawn_file_actions_adddup2(actions.get(), outputFd, STDERR_FILENO);
    }
    SpawnAttributes attributes;
    if (failure == 0) {
        failure = attributes.error();
    }
    if (failure == 0) {
        failure = program.find('/') == std::string::npos
                      ? ::posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(),
                                       argv.data(), environ)
                      : ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(),
                                      argv.data(), environ);
    }
    if (failure != 0) {
        Report(error, failure, "cannot start " + program + " in " + folder);
    }
    return failure;
}

}  // namespace

std::unique_ptr<Process> Process::Start(const std::string& commandLine,
                                        const std::string& workingFolder, StartError* error) {
    ExpectOffGuiThread("process start");
    // Both ends close on exec; the child gets the write end only as its descriptors 1
    // and 2 (dup2 clears the flag on the copies).
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Report(error, errno, "pipe");
        return nullptr;
    }
    pid_t pid = -1;
    const int failure = Spawn(commandLine, workingFolder, pipeFds[1], pid, error);
    ::close(pipeFds[1]);
    if (failure != 0) {
        ::close(pipeFds[0]);
        return nullptr;
    }
    return std::unique_ptr<Process>(new Process(pid, pipeFds[0]));
}

bool StartDetached(const std::string& commandLine, const std::string& workingFolder,
                   Process::StartError* error) {
    pid_t pid = -1;
    return Spawn(commandLine, workingFolder, -1, pid, error) == 0;
}

Process::~Process() {
    Kill();
    Wait();
    if (outputFd_ >= 0) {
        ::close(outputFd_);
    }
}

bool Process::ReadOutput(std::string& chunk, std::size_t maxBytes) {
    chunk.resize(maxBytes);
    for (;;) {
        const ssize_t count = ::read(outputFd_, chunk.data(), maxBytes);
        if (count > 0) {
            chunk.resize(static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        chunk.clear();
        return false;
    }
}

int Process::Wait() {
    {
        std::lock_guard<std::mutex> lock(reapLock_);
        if (exitCode_) {
            return *exitCode_;
        }
    }
    // Wait without collecting, so the pid stays ours until the lock is held: Kill on
    // another thread can then never hit a recycled pid.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(reapLock_);
    if (!exitCode_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return *exitCode_;
}

void Process::Kill() {
    std::lock_guard<std::mutex> lock(reapLock_);
    if (!exitCode_) {
        ::kill(pid_, SIGKILL);
    }
}

}  // namespace platform
