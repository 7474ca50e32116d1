/*
 * Walks the folder recursively and searches the bytes of regular files, reporting a secret once
 * per file however often it occurs there.
 */
#include "tests/support/SecretScan.h"

#include <filesystem>

#include "platform/FileSystem.h"

std::vector<std::string> SecretsInFiles(const std::string& folder,
                                        const std::vector<std::string>& secrets) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string bytes = platform::ReadFile(entry.path().string()).value_or("");
        for (const std::string& secret : secrets) {
            // An empty secret would match at position 0 of any file, even an empty one.
            if (bytes.find(secret) != std::string::npos) {
                found.push_back(secret + " in " + entry.path().string());
            }
        }
    }
    return found;
}
