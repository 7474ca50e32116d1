#pragma once

#include <string>

namespace platform {

// Full path of the running executable; empty when it cannot be found.
std::string ExecutablePath();

// 64 or 32: the width of the machine's native processor architecture.
int NativeBitness();

// The folder where per-user configuration lives, ending with "/"; empty when unknown.
std::string UserConfigFolder();

}  // namespace platform
