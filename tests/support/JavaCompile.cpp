/*
 * Runs javac on the given sources and turns its exit code and output into one error text, empty on
 * success.
 */
#include "tests/support/JavaCompile.h"

#include "platform/Process.h"

std::string CompileJava(const std::vector<std::string>& sources, const std::string& folder) {
    std::string line = "javac -d " + folder;
    for (const std::string& source : sources) {
        line += " " + source;
    }
    auto javac = platform::Process::Start(line, folder);
    if (javac == nullptr) {
        return "javac is needed (openjdk-17-jdk-headless)";
    }
    std::string output;
    std::string chunk;
    // Output is read to its end before Wait, as a compiler blocked on a full pipe would never
    // exit.
    while (javac->ReadOutput(chunk)) {
        output += chunk;
    }
    return javac->Wait() == 0 ? std::string() : output;
}
