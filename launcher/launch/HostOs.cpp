#include "launcher/launch/HostOs.h"

#include "platform/Path.h"
#include "platform/System.h"

HostOs HostOs::Windows(int bitness) { return {"windows", '\\', ';', bitness, false}; }

HostOs HostOs::Linux(int bitness) { return {"linux", '/', ':', bitness, true}; }

HostOs HostOs::Current() {
#ifdef _WIN32
    return Windows(platform::NativeBitness());
#else
    return Linux(platform::NativeBitness());
#endif
}

std::string HostOs::Classifier(const LibraryEntry& library) const {
    if (name == "windows") {
        return library.nativesWindows;
    }
    if (name == "osx") {
        return library.nativesOsx;
    }
    return library.nativesLinux;
}

bool HostOs::Includes(const LibraryEntry& library) const {
    if (!appliesLibraryRules) {
        return true;
    }
    // A library made only of natives for other systems has no archive for this one: as
    // a plain jar it would be fetched from where none exists and put on the class path.
    const bool hasNatives = !library.nativesLinux.empty() || !library.nativesWindows.empty() ||
                            !library.nativesOsx.empty();
    if (hasNatives && Classifier(library).empty()) {
        return false;
    }
    if (library.rules.empty()) {
        return true;
    }
    bool allowed = false;
    for (const LibraryRule& rule : library.rules) {
        if (rule.osName.empty() || rule.osName == name) {
            allowed = rule.action == "allow";
        }
    }
    return allowed;
}

std::string HostOs::CommandLinePath(const std::string& path) const {
    return name == "windows" ? path : platform::NormalizePath(path);
}
