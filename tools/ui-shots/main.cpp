// Writes a PNG of each named window into the folder given as the argument, so the look of
// the windows can be checked without clicking through the program. With --message it
// shows one message box instead, for a person or a script to answer, and prints the
// result ("result 1" for OK, 2 for Cancel, 8 for the close button).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "launcher/app/LauncherMessages.h"
#include "common/FileUtil.h"
#include "launcher/dialogs/CAddInstanceWnd.h"
#include "launcher/dialogs/CLoadingWnd.h"
#include "launcher/dialogs/CMessageDialog.h"
#include "launcher/dialogs/CRenameInsWnd.h"
#include "launcher/dialogs/CVersionWnd.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"
#include "ui/CButtonUI.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"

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

// Runs act once the condition holds, looking again whenever the running event loop gets
// to it (the dialogs run their own modal loops meanwhile).
void WhenReady(std::function<bool()> condition, std::function<void()> act) {
    QTimer::singleShot(10, [=] {
        if (condition()) {
            act();
        } else {
            WhenReady(condition, act);
        }
    });
}

void ClickButton(WindowImplBase& window, const char* name) {
    if (auto* button = dynamic_cast<CButtonUI*>(window.m_PaintManager.FindControl(name))) {
        button->Click();
    }
}

// A version list such as the mirror offers, newest first.
std::string DemoVersionList() {
    std::string json = R"({"latest":{"release":"1.7.10","snapshot":"14w02a"},"versions":[)";
    const char* ids[] = {"1.7.10", "14w02a", "1.7.9", "1.7.8", "1.7.5", "1.7.4", "13w49a",
                         "1.7.2", "1.6.4", "1.6.2", "13w26a", "1.6.1", "1.5.2", "1.5.1",
                         "1.4.7", "1.4.6", "1.3.2", "1.2.5", "1.1", "1.0"};
    bool first = true;
    for (const char* id : ids) {
        const bool snapshot = std::string(id).find('w') != std::string::npos;
        json += std::string(first ? "" : ",") + R"({"id":")" + id + R"(","type":")" +
                (snapshot ? "snapshot" : "release") + R"("})";
        first = false;
    }
    return json + "]}";
}

// The add-instance dialog, its version picker with rows, the rename dialog and the open
// instance menu, over a program folder of their own and a mirror that does not answer.
void InstanceShots(ShotOwner& owner, const QString& folder) {
    const QTemporaryDir program;
    const std::string programFolder = program.path().toStdString() + "/";
    MakeDirectories(programFolder + ".minecraft/versions/");
    platform::WriteFileAtomic(programFolder + ".minecraft/versions/versions.json",
                              DemoVersionList());
    AddInstance("生存模式", "1.7.10", programFolder);
    Endpoints unreachable;
    unreachable.mirrorHost = "127.0.0.1:1";

    CAddInstanceWnd add(unreachable, programFolder);
    WhenReady([&] { return !add.Manifest().versions.empty(); },
              [&] {
                  Save(add.Widget(), folder + "/add-instance.png");
                  WhenReady(
                      [] {
                          auto* modal = QApplication::activeModalWidget();
                          auto* list = modal != nullptr ? modal->findChild<CListUI*>("List_Version")
                                                        : nullptr;
                          return list != nullptr && list->GetCount() >= 14;
                      },
                      [&] {
                          QWidget* picker = QApplication::activeModalWidget();
                          picker->findChild<CListUI*>("List_Version")->SelectItem(2);
                          Save(picker, folder + "/version-picker.png");
                          picker->close();
                          ClickButton(add, "Btn_Cancel");
                      });
                  ClickButton(add, "Btn_SelectVersion");
              });
    add.ShowFor(owner);

    CRenameInsWnd rename(programFolder);
    rename.SetInstanceName("生存模式");
    WhenReady([&] { return rename.Widget() != nullptr && rename.Widget()->isVisible(); },
              [&] {
                  Save(rename.Widget(), folder + "/rename-instance.png");
                  ClickButton(rename, "Btn_Cancel");
              });
    rename.ShowFor(owner);

    owner.ShowWindow(true);
    auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
    if (menu->Init(owner, owner.Widget()->mapToGlobal(QPoint(40, 40)))) {
        Save(menu->Widget(), folder + "/instance-menu.png");
        menu->Widget()->close();
    }
    owner.ShowWindow(false);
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
    InstanceShots(owner, folder);
    CLoadingWnd loading;
    if (!loading.CreateFor(owner)) {
        return 1;
    }
    loading.BeginBusy();
    QApplication::processEvents();
    QTimer::singleShot(300, [&] { Save(loading.Widget(), folder + "/loading.png"); });
    QTimer::singleShot(400, [&] { loading.EndBusy(); });
    loading.WaitWhileBusy();
    return 0;
}
