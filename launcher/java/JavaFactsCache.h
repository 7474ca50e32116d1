#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

// What a Java runtime says of itself when asked ("java -XshowSettings:properties -version").
struct JavaFacts {
    std::string version;       // java.version, "17.0.15"
    std::string architecture;  // os.arch, "amd64"
};

// The facts in the property listing a runtime prints; nothing when it names no version.
std::optional<JavaFacts> ParseJavaProperties(std::string_view output);

// Runs the runtime once to ask for its facts; nothing when it cannot run, prints no
// listing or takes longer than a runtime ever does. Starts a process: never on the GUI
// thread.
std::optional<JavaFacts> AskJava(const std::string& javaPath);

// The answers of runtimes that have no release file, remembered per executable and its
// size and modification time in a file of the launcher's folder, so each runtime is run
// once, not at every look at the list. The file is the launcher's own but may have been
// edited by hand: an entry that does not read as one is ignored.
class JavaFactsCache {
public:
    // The cache's file: "<launcher folder>/java-runtimes.json".
    explicit JavaFactsCache(const std::string& programFolder);

    // The runtime's facts: remembered ones while the executable is unchanged, else asked.
    std::optional<JavaFacts> FactsOf(const std::string& javaPath);

    // Writes the file when an answer was added; a file that cannot be written only costs
    // asking again next time.
    void Save();

private:
    struct Entry {
        platform::FileStamp stamp;
        JavaFacts facts;
    };
    void Load();

    std::string file_;
    std::map<std::string, Entry> entries_;
    bool loaded_ = false;
    bool changed_ = false;
};
