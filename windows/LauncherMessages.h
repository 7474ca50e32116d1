#pragma once

// The launcher's own window messages (WM_USER is 0x400), posted unless noted. A number may
// serve two receivers that never share it; each payload belongs to the receiver, which
// frees it whether or not it could use it.
enum LauncherMessage : unsigned {
    // To the log window: wParam 0, lParam a piece of the game's output.
    WM_LOG_APPEND = 1124,
    // To the main window from the mod catalogue thread: wParam the catalogue row.
    WM_MOD_ROW = 1130,
    // To the add-instance dialog from itself: start fetching the version list.
    WM_ADDINSTANCE_LOAD = 1131,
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
    // To the main window and from it to the download window: lParam one event of the
    // running launch (a LaunchEvent), in the order the launch reported them.
    WM_LAUNCH_EVENT = 1146,
    // To the main window from the start-up checks: lParam a newer launcher version.
    WM_UPDATE_FOUND = 1147,
    // To the main window from itself, once shown: start the instance the command line named.
    WM_LAUNCH_REQUESTED = 1148,
    // To the Microsoft sign-in window from its worker: lParam the login's progress.
    WM_MICROSOFT_LOGIN = 1149,
};

// The icon types of the message box, as Windows numbers them; a warning is
// MB_ICONEXCLAMATION.
enum MessageIcon : int {
    MB_ICONHAND = 16,
    MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48,
    MB_ICONASTERISK = 64,
};
