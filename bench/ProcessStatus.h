#pragma once

#include <fstream>
#include <string>

// A number of this process's status ("VmRSS:", "VmHWM:" in KiB, "Threads:"); 0 when the
// system does not report it.
inline long ProcessStatusValue(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    long value = 0;
    while (status >> word) {
        if (word == key) {
            status >> value;
            return value;
        }
    }
    return 0;
}
