#include <QApplication>

#include "common/CurlHandle.h"
#include "common/ProgramFolder.h"
#include "updater/InstallSwitch.h"
#include "windows/app/CFrameWnd.h"

int main(int argc, char** argv) {
    // An update that a kill or a power cut interrupted is finished or undone before this
    // launcher runs beside files of another version.
    RecoverJournaledSwitch(GetProgramFolder());
    const HttpLibrary http;
    if (!http.Ready()) {
        return -1;
    }
    QApplication application(argc, argv);
    CFrameWnd frame;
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
