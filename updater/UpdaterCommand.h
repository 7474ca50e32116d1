#pragma once

#include <string>
#include <vector>

// What the updater was started to do, read from its command line.
struct UpdaterCommand {
    bool endAtOnce = false;  // started without the launcher's hand-off: do nothing
    bool javaMode = false;   // install a Java runtime instead of a launcher update
    std::string version;     // the launcher version to install
};

inline constexpr const char* kJavaModeKeyword = "DownLoadJava";
inline constexpr const char* kUpdateKeyword = "Update";

// Reads the arguments after the program's name. They are searched as one text, joined by
// single blanks: "DownLoadJava" anywhere chooses Java mode, "Update" anywhere takes the
// version from everything after the first ":" (the whole text when it has none). No
// arguments, as from a file manager or a shell, and any ".exe" in the text, as when a
// Windows shell repeats the program's path, mean the updater ends at once.
UpdaterCommand ReadUpdaterCommand(const std::vector<std::string>& arguments);
