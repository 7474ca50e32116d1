// Writes a PNG of each named window into the folder given as the argument, so the look of
// the windows can be checked without clicking through the program. With --message it
// shows one message box instead, for a person or a script to answer, and prints the
// result ("result 1" for OK, 2 for Cancel, 8 for the close button).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "launcher/app/LauncherMessages.h"
#include "launcher/dialogs/CLoadingWnd.h"
#include "launcher/dialogs/CMessageDialog.h"
#include "updater/CUpdateMainWnd.h"

namespace {

// A plain owner window for the indicator.
class ShotOwner : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlShotOwner"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
};

// On a real display the picture comes from the display server, which shows that the
// window exists there; offscreen, from the widget itself.
void Save(QWidget* window, const QString& path) {
    QApplication::processEvents();
    const bool realDisplay = QGuiApplication::platformName() != "offscreen";
    QScreen* screen = window->screen();
    const QPixmap picture =
        realDisplay && screen != nullptr ? screen->grabWindow(window->winId()) : window->grab();
    if (picture.save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == "--message") {
        const bool withCancel = arguments.contains("--cancel");
        const int result = ShowMessageDialog(nullptr, arguments[2].toStdString(),
                                             withCancel ? MB_ICONQUESTION : MB_ICONEXCLAMATION,
                                             "提示", withCancel);
        std::printf("result %d\n", result);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui-shots <folder> | ui-shots --message <text> [--cancel]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    struct Shot {
        const char* file;
        int icon;
        const char* text;
        bool cancel;
    };
    const Shot shots[] = {
        {"message-warning-short", MB_ICONEXCLAMATION, "未找到版本文件", false},
        {"message-question-short", MB_ICONQUESTION, "未找到JAVA运行环境是否立即下载安装?", true},
        {"message-information-short", MB_ICONASTERISK, "更新完毕", false},
        {"message-error-short", MB_ICONHAND, "验证失败!登录超时", false},
        {"message-plain-short", 0, "Hello, Vorlane", false},
        {"message-warning-long", MB_ICONEXCLAMATION,
         "验证失败!错误:ForbiddenOperationException 错误信息:Invalid credentials. Invalid username "
         "or password.",
         false},
        {"message-question-long", MB_ICONQUESTION,
         "实例文件夹 /home/player/Vorlane/Instance/生存模式 将被永久删除, 是否继续? This cannot be "
         "undone.",
         true},
    };
    QString path;
    SetMessageDialogObserver([&path](CMessageDialog& dialog) {
        Save(dialog.Widget(), path);
        dialog.Close(1);
    });
    for (const Shot& shot : shots) {
        path = folder + "/" + shot.file + ".png";
        ShowMessageDialog(nullptr, shot.text, shot.icon, "提示", shot.cancel);
    }

    ShotOwner owner;
    if (!owner.Create(nullptr, "Vorlane")) {
        return 1;
    }
    CLoadingWnd loading;
    if (!loading.CreateFor(owner)) {
        return 1;
    }
    loading.BeginBusy();
    QApplication::processEvents();
    QTimer::singleShot(300, [&] { Save(loading.Widget(), folder + "/loading.png"); });
    QTimer::singleShot(400, [&] { loading.EndBusy(); });
    loading.WaitWhileBusy();

    // The updater's window in both modes, halfway through. With no folder to work in, its
    // worker ends at once and touches nothing; the shot shows the reports posted here.
    struct UpdaterShot {
        const char* file;
        std::vector<std::string> arguments;
        const char* text;
    };
    const UpdaterShot updaterShots[] = {
        {"updater", {"Update:0.1.4"}, "正在解压文件Vorlane (1/3)"},
        {"updater-java", {"DownLoadJava"}, nullptr},
    };
    for (const UpdaterShot& shot : updaterShots) {
        CUpdateMainWnd updater(UpdaterSettings{}, ReadUpdaterCommand(shot.arguments));
        if (!updater.Create(nullptr, "UpdateFrame")) {
            return 1;
        }
        updater.ShowWindow(true);
        while (!updater.WorkerStarted()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        updater.PostProgress(12 * 1024, 30 * 1024);
        if (shot.text != nullptr) {
            updater.PostText(shot.text);
        }
        Save(updater.Widget(), folder + "/" + shot.file + ".png");
        updater.RequestClose();
    }
    return 0;
}
