#pragma once

// The launcher's own window messages (WM_USER is 0x400); each payload belongs to the
// receiver.
enum LauncherMessage : unsigned {
    WM_LOG_APPEND = 1124,
    WM_SHOW_SELF = 1125,
    WM_DOWNLOAD_INDEX = 1126,
    WM_DOWNLOAD_PROGRESS = 1127,
    WM_DOWNLOAD_FILE = 1128,
    WM_DOWNLOAD_SPEED = 1129,
    WM_MOD_ROW = 1130,
    WM_VERSION_ADDROW = 1130,
    WM_ADDINSTANCE_LOAD = 1131,
    WM_SHOW_LOG = 1132,
    WM_LOG_CLEAR = 1133,
    WM_MOD_INSTALLED = 1134,
    WM_MOD_SELECT_FIRST = 1135,
    WM_MOD_REFRESH = 1136,
    WM_MOD_PLACEHOLDER = 1137,
    WM_MENU_CLICK = 1145,
};

// The icon types of the message box, as Windows numbers them.
enum MessageIcon : int {
    MB_ICONHAND = 16,
    MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48,
    MB_ICONASTERISK = 64,
};
