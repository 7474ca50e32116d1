#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <thread>

#include "platform/Process.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Process;

// Everything the program wrote, and its exit code.
struct Finished {
    std::string output;
    int exitCode = -1;
};

Finished RunToEnd(Process& process) {
    Finished finished;
    std::string chunk;
    while (process.ReadOutput(chunk)) {
        finished.output += chunk;
    }
    finished.exitCode = process.Wait();
    return finished;
}

TEST(ProcessTest, RunsTheLineWithoutAShellAndCollectsBothStreams) {
    TempFolder folder;
    struct Case {
        std::string line;
        std::string output;
        int exitCode;
    };
    const std::vector<Case> cases = {
        // Quotes group words the Windows way and reach the program as one argument; no
        // shell sees the "$HOME" or the ";".
        {R"(/bin/echo "two  words" $HOME;x)", "two  words $HOME;x\n", 0},
        {R"(/bin/sh -c "echo out; echo err >&2; exit 3")", "out\nerr\n", 3},
        {"/bin/sh -c pwd", folder.Path().substr(0, folder.Path().size() - 1) + "\n", 0},
        {"/bin/sh -c \"kill -9 $$\"", "", 128 + 9},
        // A bare name is looked up in PATH.
        {"printf %s abc", "abc", 0},
    };
    for (const Case& c : cases) {
        auto process = Process::Start(c.line, folder.Path());
        ASSERT_NE(process, nullptr) << c.line;
        const Finished finished = RunToEnd(*process);
        EXPECT_EQ(finished.output, c.output) << c.line;
        EXPECT_EQ(finished.exitCode, c.exitCode) << c.line;
    }
}

TEST(ProcessTest, ResolvesTheWorkingFolderLexically) {
    TempFolder folder;
    // "missing/.." does not exist on disk; the folder beside it is still meant.
    auto process = Process::Start("/bin/sh -c pwd", folder.Path() + "missing/../");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(RunToEnd(*process).output, folder.Path().substr(0, folder.Path().size() - 1) + "\n");
}

TEST(ProcessTest, ReportsWhyAProgramCannotStart) {
    TempFolder folder;
    const std::string notExecutable = folder.Write("java", "plain text");
    ::chmod(notExecutable.c_str(), 0644);
    struct Case {
        std::string line;
        std::string workingFolder;
        int code;
    };
    const std::vector<Case> cases = {
        {"", folder.Path(), ENOENT},
        {folder.Path() + "no-such-java -version", folder.Path(), ENOENT},
        {notExecutable + " -version", folder.Path(), EACCES},
        {"/bin/true", folder.Path() + "no-such-folder/", ENOENT},
    };
    for (const Case& c : cases) {
        Process::StartError error;
        EXPECT_EQ(Process::Start(c.line, c.workingFolder, &error), nullptr) << c.line;
        EXPECT_EQ(error.code, c.code) << c.line;
        EXPECT_FALSE(error.text.empty());
    }
}

TEST(ProcessTest, TheChildHoldsOnlyTheWriteEnd) {
    TempFolder folder;
    // Descriptors 1 and 2 are the pipe; the launcher's read end must not be among the
    // others, or the output would never end while a child of the game lives.
    auto process = Process::Start(
        R"(/bin/sh -c "readlink /proc/self/fd/1; for f in /proc/self/fd/*; do readlink $f; done")", folder.Path());
    ASSERT_NE(process, nullptr);
    const std::string output = RunToEnd(*process).output;
    // Every end of one pipe names the same inode; count the lines naming fd 1's.
    const std::string ours = output.substr(0, output.find('\n') + 1);
    std::size_t pipes = 0;
    for (std::size_t at = output.find(ours); at != std::string::npos;
         at = output.find(ours, at + 1)) {
        ++pipes;
    }
    EXPECT_EQ(pipes, 3u) << output;  // fd 1 once more, then fds 1 and 2
}

TEST(ProcessTest, TheProgramStartsWithDefaultSignals) {
    TempFolder folder;
    // What the launcher's own threads ignore or block must not reach the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t mask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &mask), 0);

    auto process = Process::Start("/bin/cat /proc/self/status", folder.Path());

    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &mask, nullptr), 0);
    ASSERT_EQ(::sigaction(SIGPIPE, &before, nullptr), 0);
    ASSERT_NE(process, nullptr);
    const std::string status = RunToEnd(*process).output;
    const auto signals = [&status](const std::string& key) {
        const std::size_t at = status.find(key + ":\t");
        return at == std::string::npos ? ~0ULL
                                       : std::stoull(status.substr(at + key.size() + 2, 16), nullptr, 16);
    };
    EXPECT_EQ(signals("SigBlk"), 0u) << status;
    EXPECT_EQ(signals("SigIgn") & (1ULL << (SIGPIPE - 1)), 0u) << status;
}

TEST(ProcessTest, OutputEndsOnlyWhenEveryHolderOfThePipeHasEnded) {
    TempFolder folder;
    auto process = Process::Start(
        R"(/bin/sh -c "(sleep 0.2; echo late) & echo early")", folder.Path());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(RunToEnd(*process).output, "early\nlate\n");
}

TEST(ProcessTest, KillEndsAProgramWhoseOutputIsBeingRead) {
    TempFolder folder;
    auto process = Process::Start("/bin/sh -c \"echo ready; exec sleep 600\"", folder.Path());
    ASSERT_NE(process, nullptr);
    std::string chunk;
    ASSERT_TRUE(process->ReadOutput(chunk));
    EXPECT_EQ(chunk, "ready\n");
    std::thread killer([&] { process->Kill(); });
    EXPECT_FALSE(process->ReadOutput(chunk));
    killer.join();
    EXPECT_EQ(process->Wait(), 128 + 9);
    process->Kill();  // already collected: nothing happens
}

}  // namespace
