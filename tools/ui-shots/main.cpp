// Writes a PNG of each named window into the folder given as the argument, so the look of
// the windows can be checked without clicking through the program. With --message it
// shows one message box instead, for a person or a script to answer, and prints the
// result ("result 1" for OK, 2 for Cancel, 8 for the close button). --help says so.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

#include "common/FileUtil.h"
#include "launcher/account/AccountList.h"
#include "launcher/account/LoginServer.h"
#include "launcher/account/MicrosoftLogin.h"
#include "launcher/loader/LoaderKind.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModCatalogueFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"
#include "ui/COptionUI.h"
#include "updater/CUpdateMainWnd.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CAccountWnd.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CCrashWnd.h"
#include "windows/dialogs/CDownLoadWnd.h"
#include "windows/dialogs/CLoadingWnd.h"
#include "windows/dialogs/CLogWnd.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CRenameInsWnd.h"
#include "launcher/launch/LaunchProcedure.h"
#include "windows/dialogs/CSetWnd.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

// A plain owner window for the indicator.
class ShotOwner : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlShotOwner"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
};

constexpr const char* kUsage =
    "usage: ui-shots <folder>\n"
    "       ui-shots --message <text> [--cancel]\n"
    "Writes a PNG of each window of the launcher and the updater into <folder>; with\n"
    "--message shows one message box and prints its result (1 OK, 2 Cancel, 8 closed).\n";

// How long a window may take to appear on the display before its picture is taken anyway.
constexpr int kExposeLimitMs = 5000;

// Waits until the display server shows the window and has its latest drawing: a window
// mapped a moment ago, or one being scaled, is still black on the screen.
void WaitUntilShown(QWidget* window) {
    QApplication::processEvents();
    const QDeadlineTimer bound(kExposeLimitMs);
    while (!bound.hasExpired() &&
           (window->windowHandle() == nullptr || !window->windowHandle()->isExposed())) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    window->repaint();
    QGuiApplication::sync();
}

// On a real display the picture comes from the display server, which shows that the
// window exists there; offscreen, from the widget itself.
void Save(QWidget* window, const QString& path) {
    const bool realDisplay = QGuiApplication::platformName() != "offscreen";
    if (realDisplay) {
        WaitUntilShown(window);
    } else {
        QApplication::processEvents();
    }
    QScreen* screen = window->screen();
    const QPixmap picture =
        realDisplay && screen != nullptr ? screen->grabWindow(window->winId()) : window->grab();
    if (picture.save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

// The main window on a throw-away program folder with three instances, two of them with a
// mod loader. Its services point at a closed loopback port, so the start-up checks fail at
// once.
void MainWindowShots(const QString& folder) {
    const QString program = QDir::temp().filePath("vorlane-ui-shots/");
    QDir(program).removeRecursively();
    QDir().mkpath(program);
    {
        CInstanceList registry(true, program.toStdString());
        registry.Load();
        registry.Add({"生存模式", "1.7.10"});
        registry.Add({"1.7.10-Forge 模组包", "1.7.10-Forge10.13.4.1614-1.7.10"});
        registry.Add({"创造", "fabric-loader-0.19.3-1.21.11"});
    }
    {
        CLauncherConfig settings(program.toStdString());
        settings.Load();
        settings.SetUserName("Steve");
        settings.Save();
    }
    const std::string closed = "127.0.0.1:1";
    CFrameWnd frame(FrameEnvironment{program.toStdString(),
                                     {closed, closed, closed, closed, closed, "0"},
                                     {},
                                     HostOs::Current()});
    if (!frame.Create(nullptr, "Vorlane")) {
        return;
    }
    frame.SetIcon("image\\icon.png");
    frame.ShowWindow();
    QApplication::processEvents();
    Save(frame.Widget(), folder + "/main-game.png");
    if (auto* mod = dynamic_cast<COptionUI*>(frame.m_PaintManager.FindControl("Option_Mod"))) {
        mod->Selected(true);
    }
    Save(frame.Widget(), folder + "/main-mod.png");
    QDir(program).removeRecursively();
}

// Clicks a button, selects a grouped option or toggles a check box, then handles what the
// window posted to itself.
void Click(CFrameWnd& frame, const char* name) {
    CControlUI* control = frame.m_PaintManager.FindControl(name);
    if (auto* option = dynamic_cast<COptionUI*>(control)) {
        option->Selected(option->Group().isEmpty() ? !option->IsSelected() : true);
    } else if (auto* button = dynamic_cast<CButtonUI*>(control)) {
        button->Click();
    }
    for (int round = 0; round < 4; ++round) {
        QApplication::processEvents();
    }
}

// The mod page of a Forge and a vanilla instance, with the real mod tool and the test
// catalogue on a loopback server: the catalogue with rows, the installed view, and the
// placeholders.
void ModPageShots(const QString& folder) {
    const LoopbackServer server;
    const ModCatalogueFixture catalogue(server.Mirror().Path());
    const TempFolder program;
    std::filesystem::create_symlink(ZOT_PROGRAM, program.Path() + "zot");
    {
        CInstanceList registry(true, program.Path());
        registry.Load();
        registry.Add({"原版", "1.7.10"});
        registry.Add({"模组包", "1.7.10-Forge10.13.4.1558-1.7.10"});
    }
    CFrameWnd frame(
        FrameEnvironment{program.Path(), server.MakeEndpoints(), {}, HostOs::Current()});
    if (!frame.Create(nullptr, "Vorlane")) {
        return;
    }
    frame.ShowWindow();
    QApplication::processEvents();
    Click(frame, "Option_Mod");
    Save(frame.Widget(), folder + "/mod-unsupported.png");
    PostMessage(frame, WM_MOD_PLACEHOLDER, 1);
    QApplication::processEvents();
    Save(frame.Widget(), folder + "/mod-loading.png");
    Click(frame, "模组包");
    Save(frame.Widget(), folder + "/mod-catalogue.png");
    Click(frame, "CB_IsInstanll");
    Save(frame.Widget(), folder + "/mod-none-installed.png");
    Click(frame, "CB_IsInstanll");
    Click(frame, "Btn_AddMod");
    Click(frame, "CB_IsInstanll");
    Save(frame.Widget(), folder + "/mod-installed.png");
}

// Shows the window modally, saves its picture once it has settled, then lets close end it.
void ShootModal(CWindowWnd& window, const QString& path, const std::function<void()>& close) {
    window.CenterWindow();
    QTimer::singleShot(300, [&window, path, close] {
        Save(window.Widget(), path);
        close();
    });
    window.ShowModal();
}

void ShootSettings(const QString& folder) {
    CSetWnd settings(GetProgramFolder(), Endpoints::BuiltIn(), DefaultJavaRoots());
    if (settings.Create(nullptr, "设置")) {
        ShootModal(settings, folder + "/settings.png", [&settings] { settings.Close(2); });
    }
}

// The download window as it looks while a file transfers, from the events a launch
// reports; its cancel closes it as the launch's end would.
void ShootDownload(const QString& folder) {
    CDownLoadWnd* shown = nullptr;
    CDownLoadWnd download([&shown] {
        if (shown != nullptr) {
            shown->Apply(launch_events::DownloadEnded{kDownloadCancelled, {}});
        }
    });
    if (!download.Create(nullptr, "下载文件")) {
        return;
    }
    shown = &download;
    QTimer::singleShot(150, [&download] {
        download.Apply(launch_events::DownloadIndex{37, 112});
        download.Apply(launch_events::DownloadFile{"1.7.10.jar", 5181551});
        download.Apply(launch_events::DownloadProgress{3172, 5060});
        download.Apply(launch_events::DownloadBytes{81788928, 204010946});
        download.Apply(launch_events::DownloadSpeed{1343488});
    });
    ShootModal(download, folder + "/download.png",
               [&download] { download.FindControl<CButtonUI>("Btn_Cancel")->Click(); });
}

void ShootLog(const QString& folder) {
    CLogWnd log;
    if (!log.Create(nullptr, "日志")) {
        return;
    }
    log.ShowWindow(true);
    log.CenterWindow();
    PostMessage(log, WM_LOG_CLEAR);
    for (const char* line : {
             "[08:41:02] [main/INFO]: Setting user: Steve\n",
             "[08:41:02] [main/INFO]: (Session ID is token:********:0123abcd)\n",
             "[08:41:03] [Client thread/INFO]: LWJGL Version: 2.9.1\n",
             "[08:41:04] [Client thread/INFO]: Reloading ResourceManager: Default\n",
             "[08:41:05] [Sound Library Loader/INFO]: Sound engine started\n",
             "[08:41:06] [Client thread/INFO]: Created: 1024x512 textures-atlas\n",
             "[08:41:09] [Server thread/INFO]: Starting integrated minecraft server version "
             "1.7.10\n",
             "[08:41:09] [Server thread/INFO]: Preparing start region for level 0\n",
             "[08:41:11] [Server thread/INFO]: Steve joined the game\n",
         }) {
        PostMessage(log, WM_LOG_APPEND, 0, MakePayload(std::string(line)));
    }
    QEventLoop wait;
    QTimer::singleShot(300, [&] {
        Save(log.Widget(), folder + "/log.png");
        wait.quit();
    });
    wait.exec();
}

// The crash window for two causes, explained by the real rules from lines of real logs.
void ShootCrash(const QString& folder) {
    struct CrashShot {
        const char* file;
        int exitCode;
        std::vector<std::string> lines;
    };
    const CrashShot shots[] = {
        {"crash-out-of-memory",
         255,
         {"Description: Exception ticking world", "java.lang.OutOfMemoryError: Java heap space"}},
        {"crash-missing-dependency",
         1,
         {"\t - Mod 'Big Globe' (bigglobe) 4.4.0 requires any version of fabric, which is missing!",
          "\t - Mod 'Copper Hopper' (copperhopper) 0.7.0+1.20.4 requires any version of fabric, "
          "which is missing!"}},
    };
    for (const CrashShot& shot : shots) {
        LogExcerpt log;
        log.found = true;
        log.head = log.marked = shot.lines;
        CrashDiagnosis diagnosis;
        diagnosis.explanation = ExplainCrash({log}, CrashContext{2048, 16000});
        diagnosis.exitCode = shot.exitCode;
        diagnosis.instanceFolder = "/home/player/Vorlane/Instance/生存模式/";
        diagnosis.files.crashReport = diagnosis.instanceFolder + "crash-reports/crash.txt";
        CCrashWnd crash(std::move(diagnosis));
        if (!crash.Create(nullptr, "游戏崩溃了")) {
            continue;
        }
        crash.CenterWindow();
        crash.ShowWindow();
        Save(crash.Widget(), folder + "/" + shot.file + ".png");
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

// A version list such as the mirror offers, newest first, with the kinds and dates of the
// real versions.
std::string DemoVersionList() {
    struct Version {
        const char* id;
        const char* type;
        const char* released;
    };
    const Version versions[] = {
        {"1.7.10", "release", "2014-05-14"},  {"14w02a", "snapshot", "2014-01-09"},
        {"1.7.9", "release", "2014-04-14"},   {"1.7.8", "release", "2014-04-09"},
        {"1.7.5", "release", "2014-02-26"},   {"1.7.4", "release", "2013-12-09"},
        {"13w49a", "snapshot", "2013-12-05"}, {"1.7.2", "release", "2013-10-25"},
        {"1.6.4", "release", "2013-09-19"},   {"1.6.2", "release", "2013-07-05"},
        {"13w26a", "snapshot", "2013-06-24"}, {"1.6.1", "release", "2013-06-25"},
        {"1.5.2", "release", "2013-04-25"},   {"1.5.1", "release", "2013-03-20"},
        {"1.4.7", "release", "2012-12-27"},   {"1.4.6", "release", "2012-12-19"},
        {"1.3.2", "release", "2012-08-15"},   {"1.2.5", "release", "2012-03-29"},
        {"1.1", "release", "2012-01-11"},     {"1.0", "release", "2011-11-17"},
        {"b1.7.3", "old_beta", "2011-07-07"}, {"a1.2.6", "old_alpha", "2010-12-02"},
    };
    std::string json = R"({"latest":{"release":"1.7.10","snapshot":"14w02a"},"versions":[)";
    bool first = true;
    for (const Version& version : versions) {
        json += std::string(first ? "" : ",") + R"({"id":")" + version.id + R"(","type":")" +
                version.type + R"(","releaseTime":")" + version.released + R"(T12:00:00+00:00"})";
        first = false;
    }
    return json + "]}";
}

// The add-instance dialog, its version picker with rows (as it opens, and showing every
// kind of version with a search typed), the rename dialog and the open instance menu,
// over a program folder of their own and a mirror that does not answer.
void InstanceShots(ShotOwner& owner, const QString& folder) {
    const QTemporaryDir program;
    const std::string programFolder = program.path().toStdString() + "/";
    MakeDirectories(programFolder + ".minecraft/versions/");
    platform::WriteFileAtomic(programFolder + ".minecraft/versions/versions.json",
                              DemoVersionList());
    AddInstance("生存模式", "1.7.10", programFolder);
    CLauncherConfig settings(programFolder);
    settings.Load();
    settings.SetDownloadSource(DownloadSource::kMirror);
    settings.Save();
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
                          picker->findChild<CComboUI*>("CBox_VersionKinds")->SelectItem(2);
                          picker->findChild<CEditUI*>("Ed_Search")->SetText("1.7");
                          Save(picker, folder + "/version-picker-search.png");
                          picker->close();
                          ClickButton(add, "Btn_Cancel");
                      });
                  ClickButton(add, "Btn_SelectVersion");
              });
    add.ShowFor(owner);

    // With Forge chosen: its builds for 1.7.10 (the last ones Forge published) from a
    // loopback copy of Forge's index; the mirror has no list, so the local one is used.
    LoopbackServer server;
    server.Mirror().Write("official/forge-maven/net/minecraftforge/forge/maven-metadata.json",
                          R"({"1.7.10": ["1.7.10-10.13.4.1558-1.7.10", "1.7.10-10.13.4.1563-1.7.10",
                              "1.7.10-10.13.4.1564-1.7.10", "1.7.10-10.13.4.1566-1.7.10",
                              "1.7.10-10.13.4.1614-1.7.10"]})");
    CAddInstanceWnd withLoader(server.MakeEndpoints(), programFolder);
    const auto& loaders = AllLoaderKinds();
    const int forge =
        int(std::find(loaders.begin(), loaders.end(), LoaderKind::kForge) - loaders.begin());
    WhenReady([&] { return !withLoader.Manifest().versions.empty(); },
              [&] {
                  withLoader.m_PaintManager.FindControl("Ed_InstanceName")->SetText("工业时代");
                  auto* loader = dynamic_cast<CComboUI*>(withLoader.m_PaintManager.FindControl("CBox_Loader"));
                  loader->SelectItem(forge);
                  Save(withLoader.Widget(), folder + "/add-instance-loader.png");
                  auto* versions = withLoader.m_PaintManager.FindControl("CBox_LoaderVersion")
                                       ->findChild<QComboBox*>();
                  versions->showPopup();
                  Save(versions->view()->window(), folder + "/add-instance-loader-versions.png");
                  versions->hidePopup();
                  ClickButton(withLoader, "Btn_Cancel");
              });
    withLoader.ShowFor(owner);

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

// The account menu with one account of each kind, then with the words of every failure a
// login can end with in its hint line (this build has no Microsoft client id, so the menu
// also says why there is no Microsoft login).
void AccountShots(ShotOwner& owner, const QString& folder) {
    const QTemporaryDir program;
    const std::string programFolder = program.path().toStdString() + "/";
    AccountList accounts(programFolder);
    accounts.Load();
    Account microsoft;
    microsoft.kind = AccountKind::kMicrosoft;
    microsoft.profileName = "HowDoesAuthWork";
    microsoft.uuid = "986dec87b7ec47ff89ff033fdb95c4b5";
    accounts.Add(microsoft);
    Account server;
    server.kind = AccountKind::kLoginServer;
    server.profileName = "Alex";
    server.uuid = "a0789aeb7b4643f686fbcb671fed5775";
    server.server = "https://littleskin.cn/api/yggdrasil/";
    server.serverName = "LittleSkin";
    accounts.Add(server);
    accounts.Add(OfflineAccount("\xE7\x8E\xA9\xE5\xAE\xB6"));
    accounts.Save();
    Endpoints endpoints;
    endpoints.accounts.microsoftClientId.clear();

    std::vector<std::pair<std::string, std::string>> failures;
    for (int i = int(MicrosoftFailure::kNetwork); i <= int(MicrosoftFailure::kNoProfile); ++i) {
        failures.emplace_back("account-microsoft-failure-" + std::to_string(i),
                              MicrosoftFailureText(MicrosoftFailure(i), RequestFailure::kOther));
    }
    for (int i = int(RequestFailure::kCertificate); i <= int(RequestFailure::kTooLarge); ++i) {
        failures.emplace_back("account-network-failure-" + std::to_string(i),
                              FailureText(RequestFailure(i)));
    }
    for (int i = int(LoginServerFailure::kBadAddress); i <= int(LoginServerFailure::kTooLarge);
         ++i) {
        failures.emplace_back("account-server-failure-" + std::to_string(i),
                              LoginServerFailureText(LoginServerFailure(i), RequestFailure::kOther));
    }
    CAccountWnd dialog(programFolder, endpoints);
    WhenReady([&] { return dialog.Widget() != nullptr && dialog.Widget()->isVisible(); },
              [&] {
                  Save(dialog.Widget(), folder + "/account-menu.png");
                  CControlUI* hint = dialog.m_PaintManager.FindControl("LB_Hint");
                  for (const auto& [file, text] : failures) {
                      hint->SetText(text);
                      Save(dialog.Widget(), folder + "/" + QString::fromStdString(file) + ".png");
                  }
                  ClickButton(dialog, "Btn_Close");
              });
    dialog.ShowFor(owner);

    // Opened again at the login server's account whose tokens the server refused (the
    // account that plays).
    accounts.Choose(*accounts.IndexOf(server));
    accounts.Save();
    server.loginName = "alex@example.com";
    CAccountWnd again(programFolder, endpoints);
    again.LogInAgainAs(server);
    WhenReady([&] { return again.Widget() != nullptr && again.Widget()->isVisible(); },
              [&] {
                  Save(again.Widget(), folder + "/account-log-in-again.png");
                  ClickButton(again, "Btn_Close");
              });
    again.ShowFor(owner);

    // The sign-in window showing its code while Microsoft says the user has not signed in.
    LoopbackServer microsoftLogin;
    microsoftLogin.SendErrorStatus(
        "/ms/consumers/oauth2/v2.0/devicecode", 200,
        R"({"user_code":"YZMYLD4K","device_code":"D","verification_uri":"https://www.microsoft.com/link","expires_in":900,"interval":5})");
    microsoftLogin.SendErrorStatus("/ms/consumers/oauth2/v2.0/token", 400,
                                   R"({"error":"authorization_pending"})");
    AccountServices services;
    services.microsoftLogin = "http://" + microsoftLogin.HttpHost() + "/ms";
    services.microsoftClientId = "ui-shots";
    CMicrosoftLoginWnd signIn(programFolder, services);
    WhenReady(
        [&] {
            return signIn.Widget() != nullptr && signIn.Widget()->isVisible() &&
                   signIn.m_PaintManager.FindControl("LB_UserCode")->GetText() == "YZMYLD4K";
        },
        [&] {
            Save(signIn.Widget(), folder + "/microsoft-login.png");
            ClickButton(signIn, "Btn_Close");
        });
    signIn.ShowFor(owner);
}

// The updater's window in both modes halfway through, and after a failed download. The
// mirror holds the first request, so the worker waits while the shot shows the reports
// posted here; the failed run finds nothing on the mirror.
void UpdaterShots(const QString& folder) {
    struct UpdaterShot {
        const char* file;
        std::vector<std::string> arguments;
        const char* heldRequest;  // nullptr: nothing is held and the run fails
        const char* text;
    };
    const UpdaterShot shots[] = {
        {"updater",
         {"Update:0.1.4"},
         "/launcher/quillrun-0.1.4.zip.statement",
         "正在解压文件Vorlane (1/3)"},
        {"updater-java", {"DownLoadJava"}, "/java/jre-linux-x64.zip.statement", nullptr},
        {"updater-failed", {"Update:0.1.4"}, nullptr, nullptr},
    };
    for (const UpdaterShot& shot : shots) {
        LoopbackServer server;
        const TempFolder install;
        if (shot.heldRequest != nullptr) {
            server.Stall(shot.heldRequest);
        }
        UpdaterSettings settings;
        settings.endpoints = server.MakeEndpoints();
        settings.targetFolder = install.Path();
        settings.bitness = 64;
        CUpdateMainWnd updater(settings, ReadUpdaterCommand(shot.arguments));
        if (!updater.Create(nullptr, "Vorlane 更新")) {
            return;
        }
        updater.ShowWindow(true);
        while (!updater.WorkerStarted()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (shot.heldRequest != nullptr) {
            if (!server.WaitForStalls(1)) {
                std::fprintf(stderr, "the updater's worker never asked the mirror\n");
            }
            updater.PostProgress(12 * 1024, 30 * 1024);
            if (shot.text != nullptr) {
                updater.PostText(shot.text);
            }
        } else {
            while (!updater.WorkerDone()) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        }
        QApplication::processEvents();
        Save(updater.Widget(), folder + "/" + shot.file + ".png");
        updater.RequestClose();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Read before Qt starts, so the help needs no display.
    const std::string first = argc >= 2 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A folder that looks like an option is a mistyped option, not a place for pictures.
    if (argc < 2 || (first != "--message" && (argc != 2 || first.rfind('-', 0) == 0))) {
        if (first.rfind('-', 0) == 0) {
            std::fprintf(stderr, "ui-shots: unknown option %s\n", first.c_str());
        }
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments[1] == "--message") {
        if (arguments.size() < 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const bool withCancel = arguments.contains("--cancel");
        const int result = ShowMessageDialog(nullptr, arguments[2].toStdString(),
                                             withCancel ? MB_ICONQUESTION : MB_ICONEXCLAMATION,
                                             "提示", withCancel);
        std::printf("result %d\n", result);
        return 0;
    }
    const QString folder = arguments[1];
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
    std::string javaQuestion = kJavaDownloadQuestion;
    javaQuestion.replace(javaQuestion.find("%d"), 2, "21");
    const std::string javaFailed = std::string(kJavaInstallFailed) +
                                   "Java 21 (java-runtime-delta): 文件清单中的链接指向运行环境之外: "
                                   "legal/java.base/LICENSE\n" + kJavaInstallAdvice;
    Account expired;
    expired.kind = AccountKind::kMicrosoft;
    expired.profileName = "HowDoesAuthWork";
    const std::string logInAgain = LogInAgainQuestion(expired);
    const Shot javaShots[] = {
        {"message-java-download", MB_ICONQUESTION, javaQuestion.c_str(), true},
        {"message-java-install-failed", MB_ICONHAND, javaFailed.c_str(), false},
        {"message-log-in-again", MB_ICONQUESTION, logInAgain.c_str(), true},
    };
    QString path;
    SetMessageDialogObserver([&path](CMessageDialog& dialog) {
        Save(dialog.Widget(), path);
        dialog.Close(1);
    });
    for (const auto& list : {std::span<const Shot>(shots), std::span<const Shot>(javaShots)}) {
        for (const Shot& shot : list) {
            path = folder + "/" + shot.file + ".png";
            ShowMessageDialog(nullptr, shot.text, shot.icon, "提示", shot.cancel);
        }
    }

    MainWindowShots(folder);
    ModPageShots(folder);

    ShotOwner owner;
    if (!owner.Create(nullptr, "Vorlane")) {
        return 1;
    }
    InstanceShots(owner, folder);
    AccountShots(owner, folder);
    CLoadingWnd loading;
    if (!loading.CreateFor(owner)) {
        return 1;
    }
    loading.BeginBusy();
    QApplication::processEvents();
    QEventLoop wait;
    QTimer::singleShot(300, [&] {
        Save(loading.Widget(), folder + "/loading.png");
        // The same indicator while a start waits for another launcher's downloads.
        loading.SetWaitText(kWaitForOtherLaunchText);
        QApplication::processEvents();
        Save(loading.Widget(), folder + "/loading-wait-for-other-launch.png");
        loading.EndBusy();
        wait.quit();
    });
    wait.exec();

    ShootSettings(folder);
    ShootDownload(folder);
    ShootLog(folder);
    ShootCrash(folder);
    UpdaterShots(folder);
    return 0;
}
