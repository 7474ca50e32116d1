#pragma once

// The launcher's own window messages (WM_USER is 0x400), posted unless noted. A number may
// serve two receivers that never share it; each payload belongs to the receiver, which
// frees it whether or not it could use it.
enum LauncherMessage : unsigned {
    // To the log window: wParam 0, lParam a piece of the game's output.
    WM_LOG_APPEND = 1124,
    // To the main window (1 show, 0 hide; sent with 1 when the game's output ends, so the
    // launch thread waits until the window is back) and to a loading indicator.
    WM_SHOW_SELF = 1125,
    // To the download window from its worker: entry index, progress, file name, speed.
    WM_DOWNLOAD_INDEX = 1126,
    WM_DOWNLOAD_PROGRESS = 1127,
    WM_DOWNLOAD_FILE = 1128,
    WM_DOWNLOAD_SPEED = 1129,
    // To the main window from the mod catalogue thread: wParam the catalogue row.
    WM_MOD_ROW = 1130,
    // To the version picker from its own list thread.
    WM_VERSION_ADDROW = 1130,
    // To the add-instance dialog from itself: start fetching the version list.
    WM_ADDINSTANCE_LOAD = 1131,
    // To the main window: show (1) or hide (0) the log window.
    WM_SHOW_LOG = 1132,
    // To the log window: empty the view.
    WM_LOG_CLEAR = 1133,
    // To the main window from the mod installation thread: wParam the catalogue row.
    WM_MOD_INSTALLED = 1134,
    // To the main window: select the first mod row, when there is one.
    WM_MOD_SELECT_FIRST = 1135,
    // To the main window: rebuild the mod list by the "show installed" box.
    WM_MOD_REFRESH = 1136,
    // To the main window: the mod list, or its placeholder for wParam 0, 1 or 2.
    WM_MOD_PLACEHOLDER = 1137,
    // To the main window from the pop-up menu: wParam the clicked item's name, lParam its
    // check state.
    WM_MENU_CLICK = 1145,
    // To the main window from the launch thread, as its last act: wParam how the launch
    // ended (a LaunchOutcome). The window joins the thread then.
    WM_LAUNCH_ENDED = 1146,
    // To the main window from the launch thread: the game crashed; the payload is the
    // CrashDiagnosis for the crash window.
    WM_SHOW_CRASH = 1147,
};

// The icon types of the message box, as Windows numbers them; a warning is
// MB_ICONEXCLAMATION.
enum MessageIcon : int {
    MB_ICONHAND = 16,
    MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48,
    MB_ICONASTERISK = 64,
};
