#pragma once

#include <mutex>
#include <string>

// The process-wide diagnostic log: "log/log.log" below the program folder, emptied when
// the program starts. Callers never depend on a write succeeding. Safe from any thread.
class DiagnosticLog {
public:
    enum Level { kFolderOperation = 1, kError = 2 };

    static DiagnosticLog& Instance();

    void Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    DiagnosticLog();

    std::mutex mutex_;
    std::string file_;
};
