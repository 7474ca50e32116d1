#pragma once

#include <optional>
#include <string>

// A desktop shortcut (a freedesktop.org ".desktop" file) that starts one instance through
// the launcher's "--launch" option.

// The file's text. The instance name may hold any character an instance name may, so it
// is quoted and escaped by the Desktop Entry rules: it reaches the launcher as one
// argument, exactly, and never as a field code or a second option. iconPath may be empty.
std::string DesktopEntryText(const std::string& programPath, const std::string& instanceName,
                             const std::string& iconPath);

// The user's desktop folder, ending with "/": XDG_DESKTOP_DIR from the user-dirs.dirs file
// in configFolder (the desktops' own setting, "$HOME/桌面" on a Chinese system) when it
// names one, else "Desktop" in the home folder; empty when the home folder is unknown.
std::string DesktopFolder(const std::string& homeFolder, const std::string& configFolder);

// The shortcut's file name for an instance: its name with path separators replaced.
std::string ShortcutFileName(const std::string& instanceName);

// Writes the shortcut into desktopFolder (created when missing), whole or not at all,
// executable so desktops offer to run it. Nothing on success, else the reason.
std::optional<std::string> WriteDesktopShortcut(const std::string& desktopFolder,
                                                const std::string& programPath,
                                                const std::string& instanceName,
                                                const std::string& iconPath);
