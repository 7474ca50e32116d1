#pragma once

#include <string>
#include <vector>

// Compiles the Java sources (fixture paths) into the folder with the machine's javac; why it
// could not (javac missing, or its messages), empty when it did.
std::string CompileJava(const std::vector<std::string>& sources, const std::string& folder);
