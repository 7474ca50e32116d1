#include "tests/support/TinyGameClasses.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/Fixtures.h"

TinyGameClasses::TinyGameClasses() {
    const std::string line = "javac -d " + classes_.Path() + " " + FixturePath("launch/Main.java") +
                             " " + FixturePath("launch/Library.java");
    auto javac = platform::Process::Start(line, classes_.Path());
    if (javac == nullptr) {
        error_ = "javac is needed (openjdk-17-jdk-headless)";
        return;
    }
    std::string output;
    std::string chunk;
    while (javac->ReadOutput(chunk)) {
        output += chunk;
    }
    if (javac->Wait() != 0) {
        error_ = output;
    }
}

std::string TinyGameClasses::MainClass() const {
    return platform::ReadFile(classes_.Path() + "Main.class").value_or("");
}

std::string TinyGameClasses::LibraryClass() const {
    return platform::ReadFile(classes_.Path() + "demo/Library.class").value_or("");
}
