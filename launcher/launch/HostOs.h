#pragma once

#include <map>
#include <string>
#include <vector>

#include "launcher/meta/VersionDescriptor.h"

// The operating system the game runs on, as far as library resolution and the command
// line care: separators, which natives a library brings, whether library rules apply,
// the machine's word size for "${arch}", and what rules ask of the system.
struct HostOs {
    std::string name;  // the natives key and the "os"."name" of rules
    char separator;
    char classPathSeparator;
    int bitness;
    bool appliesLibraryRules;
    std::string arch = "x86_64";  // as rules name it: "x86" for 32-bit x86
    std::string osVersion;        // the kernel's release on Linux

    // Windows keeps every library whatever its rules say and writes paths as built.
    static HostOs Windows(int bitness);
    // Linux leaves out libraries whose rules exclude Linux and resolves "." and ".."
    // in the paths it puts on the command line.
    static HostOs Linux(int bitness);
    // The system this program runs on.
    static HostOs Current();

    // The native classifier of a library on this system, "${arch}" filled in; empty for a
    // library without natives for it.
    std::string Classifier(const LibraryEntry& library) const;

    // Whether the library belongs to a launch on this system. Where library rules apply,
    // a library with natives for other systems only is left out as well.
    bool Includes(const LibraryEntry& library) const;

    // Whether a list of rules lets its thing through here: none lets everything through;
    // otherwise the last rule that matches decides, and nothing matching means no. A rule
    // matches when every condition it names holds: the system's name, its version (a
    // regular expression found in it) and architecture (one that matches it whole) and
    // each feature, which
    // must be among the features given with that value; a feature not given, a condition
    // not known or a regular expression that cannot be read never match.
    bool Allows(const std::vector<Rule>& rules,
                const std::map<std::string, bool>& features = {}) const;

    // A folder or file path as it goes onto the command line.
    std::string CommandLinePath(const std::string& path) const;
};
