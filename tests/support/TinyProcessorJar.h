#pragma once

#include <string>

#include "tests/support/TempFolder.h"

// The stand-in installer step of tests/data/loader/Processor.java, compiled here with the
// machine's JDK and packed as a runnable jar (its manifest names the main class).
class TinyProcessorJar {
public:
    TinyProcessorJar();

    // Why the step could not be built; empty when it was.
    const std::string& Error() const { return error_; }
    // The jar's bytes.
    const std::string& Jar() const { return jar_; }

private:
    TempFolder classes_;
    std::string error_;
    std::string jar_;
};
