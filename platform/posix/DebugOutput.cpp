/*
 * Sends text and its line feed to stderr in one fputs call.
 */
#include "platform/DebugOutput.h"

#include <cstdio>
#include <string>

namespace platform {

void DebugOutput(std::string_view text) {
    const std::string line = std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace platform
