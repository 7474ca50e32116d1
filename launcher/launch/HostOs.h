#pragma once

#include <string>

#include "launcher/meta/VersionDescriptor.h"

// The operating system the game runs on, as far as library resolution and the command
// line care: separators, which natives a library brings, whether library rules apply,
// and the machine's word size for "${arch}".
struct HostOs {
    std::string name;  // the natives key and the "os"."name" of library rules
    char separator;
    char classPathSeparator;
    int bitness;
    bool appliesLibraryRules;

    // Windows keeps every library whatever its rules say and writes paths as built.
    static HostOs Windows(int bitness);
    // Linux leaves out libraries whose rules exclude Linux and resolves "." and ".."
    // in the paths it puts on the command line.
    static HostOs Linux(int bitness);
    // The system this program runs on.
    static HostOs Current();

    // The native classifier of a library on this system; empty for a plain library.
    std::string Classifier(const LibraryEntry& library) const;

    // Whether the library belongs to a launch on this system. Where library rules apply,
    // a library with natives for other systems only is left out as well.
    bool Includes(const LibraryEntry& library) const;

    // A folder or file path as it goes onto the command line.
    std::string CommandLinePath(const std::string& path) const;
};
