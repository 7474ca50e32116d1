#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/CurlHandle.h"
#include "tools/zot/ZotCommands.h"

// The mod tool: run by the launcher in its own folder, whose settings file names the game
// folder. Prints "badluck" and the reason, and ends with 1, when a command fails.
int main(int argc, char** argv) {
    const HttpLibrary http;
    std::error_code error;
    std::string programFolder = std::filesystem::current_path(error).string();
    if (error) {
        std::printf("badluck: 无法读取当前文件夹\n");
        return 1;
    }
    programFolder += "/";
    std::vector<std::string> notes;
    const std::string failure =
        RunZotCommand(programFolder, std::vector<std::string>(argv + 1, argv + argc), notes);
    if (!failure.empty()) {
        std::printf("badluck: %s\n", failure.c_str());
        return 1;
    }
    for (const std::string& note : notes) {
        std::printf("%s\n", note.c_str());
    }
    return 0;
}
