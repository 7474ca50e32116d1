#include "tests/support/TinyGameClasses.h"

#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/JavaCompile.h"

TinyGameClasses::TinyGameClasses()
    : error_(CompileJava({FixturePath("launch/Main.java"), FixturePath("launch/Library.java")},
                         classes_.Path())) {}

std::string TinyGameClasses::MainClass() const {
    return platform::ReadFile(classes_.Path() + "Main.class").value_or("");
}

std::string TinyGameClasses::LibraryClass() const {
    return platform::ReadFile(classes_.Path() + "demo/Library.class").value_or("");
}
