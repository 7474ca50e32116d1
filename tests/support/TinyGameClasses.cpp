/*
 * Compiles three Java fixtures into one temporary folder and hands out the resulting class files,
 * and a jar packed from one of them, as byte strings.
 */
#include "tests/support/TinyGameClasses.h"

#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/JavaCompile.h"
#include "tests/support/ZipWriter.h"

// classes_ is declared before error_, so the folder exists when the compiler is given its path.
TinyGameClasses::TinyGameClasses()
    : error_(CompileJava({FixturePath("launch/Main.java"), FixturePath("launch/Library.java"),
                          FixturePath("launch/Agent.java")},
                         classes_.Path())) {}

std::string TinyGameClasses::MainClass() const {
    return platform::ReadFile(classes_.Path() + "Main.class").value_or("");
}

std::string TinyGameClasses::LibraryClass() const {
    return platform::ReadFile(classes_.Path() + "demo/Library.class").value_or("");
}

// Each call packs the jar again, next to the class files.
std::string TinyGameClasses::AgentJar() const {
    const std::string path = classes_.Path() + "agent.jar";
    WriteZip(path,
             {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nPremain-Class: Agent\r\n\r\n"},
              {"Agent.class", platform::ReadFile(classes_.Path() + "Agent.class").value_or("")}});
    return platform::ReadFile(path).value_or("");
}
