/*
 * Compiles the Java fixture and packs it as a runnable jar, which is kept in memory as bytes.
 */
#include "tests/support/TinyProcessorJar.h"

#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/JavaCompile.h"
#include "tests/support/ZipWriter.h"

TinyProcessorJar::TinyProcessorJar() {
    error_ = CompileJava({FixturePath("loader/Processor.java")}, classes_.Path());
    if (!error_.empty()) {
        // Jar() stays empty after a failed compile; Error() has the reason.
        return;
    }
    const std::string jarPath = classes_.Path() + "processor.jar";
    WriteZip(jarPath, {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: Processor\r\n\r\n"},
                       {"Processor.class",
                        platform::ReadFile(classes_.Path() + "Processor.class").value_or("")}});
    jar_ = platform::ReadFile(jarPath).value_or("");
}
