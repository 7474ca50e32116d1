#pragma once

#include "launcher/update/UpdaterHandOff.h"

class CWindowWnd;

// The updater hand-over's questions as message boxes owned by a window, and its quit as
// the program's quit request.
class WindowUpdaterHost : public UpdaterHost {
public:
    explicit WindowUpdaterHost(CWindowWnd* owner) : owner_(owner) {}

    bool Ask(const std::string& text, const std::string& caption) override;
    void Warn(const std::string& text, const std::string& caption) override;
    void Quit() override;

private:
    CWindowWnd* owner_;
};
