#pragma once

#include <string>

namespace platform {

// Full path of the running executable; empty when it cannot be found.
std::string ExecutablePath();

// 64 or 32: the width of the machine's native processor architecture.
int NativeBitness();

// The folder where per-user configuration lives, ending with "/"; empty when unknown.
std::string UserConfigFolder();

// The user's home folder, ending with "/"; empty when unknown.
std::string UserHomeFolder();

// The number of the running process, for names that two programs working in one folder
// must not share.
int CurrentProcessId();

// The machine's physical memory in MiB; 0 when unknown.
int PhysicalMemoryMb();

// The operating system's name, release and machine ("Linux 6.1.0 x86_64").
std::string OperatingSystemName();

// Hands a file or folder to the desktop's default program (xdg-open on Linux), with the
// path as one argument and no shell. Waits for the opener itself, not for the program it
// starts, so it belongs on a worker thread. False when the opener could not run or failed.
bool OpenWithDesktop(const std::string& path);

}  // namespace platform
