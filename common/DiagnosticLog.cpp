#include "common/DiagnosticLog.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "common/ProgramFolder.h"
#include "platform/FileSystem.h"

DiagnosticLog& DiagnosticLog::Instance() {
    static DiagnosticLog log;
    return log;
}

// Below the program folder, not the current folder: whoever starts the program chooses
// the current folder, and the log must not land (or delete a "log.log") wherever that is.
DiagnosticLog::DiagnosticLog() : file_(GetProgramFolder() + "log/log.log") {
    platform::RemoveAll(file_);
    platform::CreateFolder(GetProgramFolder() + "log");
}

void DiagnosticLog::Write(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    }
    va_end(arguments);

    const std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app);
    out << '[' << level << "] " << text << '\n';
}
