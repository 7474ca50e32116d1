#include <QApplication>

#include "common/CurlHandle.h"
#include "launcher/app/CFrameWnd.h"

int main(int argc, char** argv) {
    const HttpLibrary http;
    if (!http.Ready()) {
        return -1;
    }
    QApplication application(argc, argv);
    CFrameWnd frame;
    if (!frame.Create(nullptr, "VorlaneFrame")) {
        return 1;
    }
    frame.SetIcon("image\\icon.png");
    frame.ShowModal();
    // Ends every modal loop a launch may still open, so the launch thread, joined with the
    // window, runs to its end without waiting for this thread.
    PostQuitMessage(0);
    return 0;
}
