#pragma once

#include <string>

#include "tests/support/TempFolder.h"

// The tiny Java game of the end-to-end tests (tests/data/launch), compiled here with the
// machine's JDK: the game's main class, which a mirror puts in its client jar, the class
// that only a library jar holds, and a stand-in for the login servers' Java agent.
class TinyGameClasses {
public:
    TinyGameClasses();

    // Why the game could not be compiled; empty when it was.
    const std::string& Error() const { return error_; }
    // The content of Main.class and of demo/Library.class.
    std::string MainClass() const;
    std::string LibraryClass() const;
    // A jar whose manifest makes Agent.class a Java agent.
    std::string AgentJar() const;

private:
    TempFolder classes_;
    std::string error_;
};
