#pragma once

// The updater window's messages from its worker (WM_USER is 0x400), always posted; the
// window owns and frees each payload.
enum UpdaterMessage : unsigned {
    // wParam 0, payload a ProgressPair.
    WM_UPDATE_PROGRESS = 1124,
    // wParam 0, payload the new information line (std::string).
    WM_UPDATE_TEXT = 1125,
    // wParam the WorkerEnd, no payload; the worker's last message.
    WM_UPDATE_ENDED = 1126,
};

// The progress bar's value and maximum, in KiB.
struct ProgressPair {
    int value = 0;
    int maximum = 0;
};
