#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "common/CurlHandle.h"
#include "common/ProgramFolder.h"
#include "launcher/app/LauncherArguments.h"
#include "launcher/store/CLauncherConfig.h"
#include "updater/InstallSwitch.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CMessageDialog.h"

int main(int argc, char** argv) {
    // "--help" needs no display and touches no file.
    if (ParseLauncherArguments(std::vector<std::string>(argv + 1, argv + argc)).help) {
        std::fputs(kLauncherUsage, stdout);
        return 0;
    }
    // An update that a kill or a power cut interrupted is finished or undone before this
    // launcher runs beside files of another version.
    RecoverJournaledSwitch(GetProgramFolder());
    const HttpLibrary http;
    if (!http.Ready()) {
        return -1;
    }
    QApplication application(argc, argv);
    // Qt has taken its own options out of argv; whatever is left is ours.
    const LauncherArguments arguments =
        ParseLauncherArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.error.empty()) {
        // Told on the terminal and, for a shortcut started from the desktop, in a window.
        std::fprintf(stderr, "%s\n\n%s", arguments.error.c_str(), kLauncherUsage);
        ShowMessageDialog(nullptr, arguments.error + "\n\n" + kLauncherUsage, MB_ICONHAND, "提示",
                          false);
        return 2;
    }
    // A settings file far beyond what the launcher writes is kept as it is, and said so
    // before anything reads it with defaults.
    if (const std::string oversized = CLauncherConfig().OversizedFileText(); !oversized.empty()) {
        ShowMessageDialog(nullptr, oversized, MB_ICONEXCLAMATION, "提示", false);
    }
    CFrameWnd frame;
    frame.LaunchOnceShown(arguments.instanceToLaunch);
    if (!frame.Create(nullptr, "Vorlane")) {
        return 1;
    }
    frame.SetIcon("image\\icon.png");
    frame.ShowModal();
    // Ends every modal loop still open; the window then cancels its launch, if one has not
    // reached its game, and waits for it.
    PostQuitMessage(0);
    return 0;
}
