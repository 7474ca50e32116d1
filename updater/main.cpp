// Update: the launcher's updater. Started by the launcher in its own folder, either to
// install a newer launcher ("Update:<version>") or a Java runtime ("DownLoadJava").
#include <curl/curl.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "platform/DebugOutput.h"
#include "ui/SkinArchive.h"
#include "updater/CUpdateMainWnd.h"
#include "updater/ReopenLauncher.h"

namespace {

// Without the image the pixmap stays null and the icon empty, which does not stop the program.
QIcon ProgramIcon() {
    QPixmap logo;
    if (const auto image = SkinResource(131).Read("image/logo.png")) {
        logo.loadFromData(*image, "PNG");
    }
    return QIcon(logo);
}

}  // namespace

int main(int argc, char** argv) {
    const UpdaterCommand command = ReadUpdaterCommand({argv + 1, argv + argc});
    if (command.endAtOnce) {
        return 0;
    }
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        platform::DebugOutput("init libcurl failed.");
        return -1;
    }
    // The exit code tells only whether the window could be created; an update that failed still
    // ends with 0. The block destroys the window and the application before curl_global_cleanup,
    // which must come after the last use of libcurl.
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        QApplication::setWindowIcon(ProgramIcon());
        UpdaterSettings settings = UpdaterSettings::BuiltIn();
        // Copied before the settings are moved into the window, because the launcher may have to
        // be reopened from it afterwards.
        const std::string folder = settings.targetFolder;
        CUpdateMainWnd window(std::move(settings), command);
        if (!window.Create(nullptr, "Vorlane 更新")) {
            exitCode = 1;
        } else if (window.ShowModal() == CUpdateMainWnd::kReopenLauncher) {
            ReopenLauncher(folder);
        }
    }
    curl_global_cleanup();
    return exitCode;
}
