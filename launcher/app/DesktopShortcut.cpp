/*
 * Builds the text of a desktop entry that starts one instance, finds the folder it belongs in and
 * writes it there. The text passes two layers, first the quoting of each Exec argument, then the
 * escaping of the whole value. Paths are joined by plain concatenation, so the home, config and
 * desktop folders must arrive with a trailing slash. Failures come back as values: an empty
 * folder, or a message for the user.
 */
#include "launcher/app/DesktopShortcut.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "common/FileUtil.h"
#include "platform/FileSystem.h"

namespace {

// A value of a string key: backslashes and line breaks escaped.
std::string EscapeValue(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// One argument of "Exec": in double quotes, with quote, backquote, dollar and backslash
// escaped inside them, and '%' doubled so it is no field code.
std::string QuoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        // The backslash goes in before the character it protects: a$b becomes "a\$b" with its
        // quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        // A percent sign is doubled, not backslashed, so 50% becomes "50%%".
        if (c == '%') {
            quoted += '%';
        }
    }
    return quoted + '"';
}

}  // namespace

std::string DesktopEntryText(const std::string& programPath, const std::string& instanceName,
                             const std::string& iconPath) {
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Version=1.0\n"
         << "Name=" << EscapeValue(instanceName) << "\n"
         << "Comment=" << EscapeValue("用 Vorlane 启动游戏实例 " + instanceName) << "\n"
         << "Exec="
         << EscapeValue(QuoteExecArgument(programPath) + " --launch " +
                        QuoteExecArgument(instanceName))
         << "\n";
    if (!iconPath.empty()) {
        text << "Icon=" << EscapeValue(iconPath) << "\n";
    }
    text << "Terminal=false\n"
         << "Categories=Game;\n";
    return text.str();
}

std::string DesktopFolder(const std::string& homeFolder, const std::string& configFolder) {
    if (homeFolder.empty()) {
        return {};
    }
    const std::string fallback = homeFolder + "Desktop/";
    const std::optional<std::string> dirs = ReadWholeFile(configFolder + "user-dirs.dirs");
    if (!dirs) {
        return fallback;
    }
    std::istringstream lines(*dirs);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(lines, line)) {
        // The size test rejects a line that is only the key, whose last quote is also its opening
        // one; the length computed below would otherwise wrap around.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        // The file's own rule: a path relative to $HOME or an absolute one, nothing else.
        std::string path = line.substr(key.size(), line.size() - key.size() - 1);
        // With the home folder /home/u/ the value $HOME/桌面 gives /home/u/桌面/.
        if (path.starts_with("$HOME/")) {
            path = homeFolder + path.substr(std::string("$HOME/").size());
        } else if (!path.starts_with("/")) {
            // "$HOME" itself means the desktop is switched off; anything else is not a
            // path this file may hold.
            return fallback;
        }
        // Parent steps inside the path or at its end are refused, so the result cannot climb out
        // of the folder it names.
        if (path.find("/../") != std::string::npos || path.ends_with("/..")) {
            return fallback;
        }
        return path.ends_with("/") ? path : path + "/";
    }
    return fallback;
}

std::string ShortcutFileName(const std::string& instanceName) {
    std::string name = instanceName;
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return "Vorlane-" + name + ".desktop";
}

std::optional<std::string> WriteDesktopShortcut(const std::string& desktopFolder,
                                                const std::string& programPath,
                                                const std::string& instanceName,
                                                const std::string& iconPath) {
    // Also catches the empty result DesktopFolder gives for an unknown home.
    if (!desktopFolder.starts_with("/")) {
        return std::string("找不到桌面文件夹");
    }
    if (!programPath.starts_with("/")) {
        return std::string("找不到启动器程序的位置");
    }
    MakeDirectories(desktopFolder);
    const std::string path = desktopFolder + ShortcutFileName(instanceName);
    // Cleared so that an error left by an earlier call is not reported as the reason for this one.
    errno = 0;
    if (!platform::WriteFileAtomic(path, DesktopEntryText(programPath, instanceName, iconPath),
                                   0755)) {
        // Copied at once, because building the message strings may change errno.
        const int error = errno;
        return error == EACCES || error == EPERM ? std::string("没有写入权限")
               : error == ENOSPC                 ? std::string("磁盘空间不足")
               : error != 0                      ? std::string(std::strerror(error))
                                                 : std::string("无法写入文件");
    }
    return std::nullopt;
}
