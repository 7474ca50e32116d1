#include "tests/support/TinyProcessorJar.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ZipWriter.h"

TinyProcessorJar::TinyProcessorJar() {
    const std::string line =
        "javac -d " + classes_.Path() + " " + FixturePath("loader/Processor.java");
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
        return;
    }
    const std::string jarPath = classes_.Path() + "processor.jar";
    WriteZip(jarPath, {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: Processor\r\n\r\n"},
                       {"Processor.class",
                        platform::ReadFile(classes_.Path() + "Processor.class").value_or("")}});
    jar_ = platform::ReadFile(jarPath).value_or("");
}
