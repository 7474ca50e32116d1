#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/account/MicrosoftLogin.h"
#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/launch/HostOs.h"
#include "launcher/launch/LaunchRunner.h"
#include "launcher/net/Endpoints.h"
#include "windows/dialogs/CLoadingWnd.h"
#include "windows/dialogs/CLogWnd.h"

class CButtonUI;
class CCrashWnd;
class CContainerUI;
class CDownLoadWnd;
class CLabelUI;
class COptionUI;
class CTabLayoutUI;
class InstancePanel;
class LaunchPresenter;
class ModPage;
class StartupChecks;

// Told when "启动游戏" finds no instance selected.
inline constexpr const char* kChooseInstanceText =
    "请先在左侧选择一个游戏实例。\n还没有游戏实例时, 点击左侧的\"+\"添加一个。";

// Beside the busy indicator while another launch fetches files into the same game folder.
inline constexpr const char* kWaitForOtherLaunchText =
    "另一个启动器正在向这个游戏文件夹下载文件，它完成后将继续启动。按 Esc 键取消。";

// Where the main window finds its world: the program folder (settings, registry,
// instances), the services and the Java runtimes. The installed program uses its own;
// tests hand it a temporary folder and loopback servers.
struct FrameEnvironment {
    std::string programFolder;
    Endpoints endpoints;
    std::vector<std::string> javaRoots;
    HostOs host;
    // Where "创建桌面快捷方式" writes: the user's desktop folder.
    std::string desktopFolder = {};
    // How a Microsoft sign-in waits between its polls (tests answer at once).
    MicrosoftLogin::Wait microsoftWait = {};

    static FrameEnvironment Installed();
};

// The launcher's main window: player name and login status, the instance column, the game
// page with the start button and the mod page. It owns the loading indicator, the log
// window and the launch runner; the launch's events arrive as WM_LAUNCH_EVENT and are
// shown one after the other (an event that opens a modal window holds the later ones
// until that window closes, so the user sees them in the launch's order).
class CFrameWnd : public WindowImplBase {
public:
    explicit CFrameWnd(FrameEnvironment environment = FrameEnvironment::Installed());
    ~CFrameWnd() override;

    QString GetWindowClassName() const override { return "VorlaneFrame"; }
    QString GetSkinFile() const override { return "xmls\\Main_dlg.xml"; }

    void Notify(TNotifyUI& msg) override;

    // Starts the current instance's launch on the launch thread and returns at once; the
    // busy indicator shows (Escape cancels) until the launch shows something. With fetchJava
    // the launch may fetch the Java runtime its version needs (the user agreed).
    void StartGame(bool fetchJava = false);
    void RefreshLoginStatus(const CLauncherConfig& settings);
    // Before Create: once the window is up, selects that instance and starts it as the
    // start button would (a desktop shortcut's "--launch").
    void LaunchOnceShown(std::string instanceName) { instanceToLaunch_ = std::move(instanceName); }

    const std::string& CurrentInstanceName() const { return currentInstanceName_; }
    const std::string& CurrentInstanceVersion() const { return currentInstanceVersion_; }
    CLoadingWnd& LoadingWnd() { return loadingWnd_; }
    CLogWnd& LogWnd() { return logWnd_; }
    // The crash window of the last crashed game; nullptr before the first crash.
    CCrashWnd* CrashWnd() { return crashWnd_.get(); }
    const FrameEnvironment& Environment() const { return environment_; }

    // Tests: called on the GUI thread when a launch has ended, with how it ended.
    void SetLaunchEndedObserver(std::function<void(LaunchOutcome)> observer) {
        launchEnded_ = std::move(observer);
    }
    // Tests and screenshots: called with the download window once it is shown.
    void SetDownloadWindowObserver(std::function<void(CDownLoadWnd&)> observer) {
        downloadWindowShown_ = std::move(observer);
    }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override;
    void OnWindowStateChanged() override;
    bool OnKey(int key) override;

private:
    void OnWindowInit();
    void ShowUserName(const CLauncherConfig& settings);
    void OpenSettings();
    // The account menu of the user area; the name and status follow what it changed.
    void OpenAccounts();
    void SelectTile(COptionUI& tile);
    void OpenInstanceMenu(const TNotifyUI& msg);
    void RunMenuCommand(const std::string& item);
    void AddInstanceFlow();
    void DeleteInstanceFlow();
    void RenameInstanceFlow();
    void CreateShortcutFlow();
    void LaunchRequestedInstance();
    // The window where the last run left it (kept on a screen), else centred.
    void RestorePlacement();
    void SavePlacement() const;
    // The mod page for the current instance, freshly read.
    void ShowModsOfCurrentInstance();
    void OnLaunchEvent(LaunchEvent event);
    void PresentLaunchEvent(const LaunchEvent& event);
    void RunDownloadWindow();
    // The current account's service refused its stored login: asks to log in again (the
    // Microsoft sign-in, or the account menu for a login server's password) and starts the
    // launch again once the account has a fresh login.
    void LogInAgain();
    // The name and status of the user area, after something changed the accounts.
    void ShowCurrentAccount();
    // Asks whether to fetch Mojang's runtime of that Java release, and starts the launch
    // again to fetch it when the user agrees.
    void AskToFetchJava(int major);
    void OfferUpdate(const std::string& version);
    // Replaces the crash window of an earlier crash.
    void ShowCrashWindow(CrashDiagnosis diagnosis);

    const FrameEnvironment environment_;
    CButtonUI* maxButton_ = nullptr;
    CButtonUI* restoreButton_ = nullptr;
    CButtonUI* loginStatusButton_ = nullptr;
    CLabelUI* userNameLabel_ = nullptr;
    CContainerUI* gameList_ = nullptr;
    CTabLayoutUI* pages_ = nullptr;
    COptionUI* gamePageOption_ = nullptr;
    COptionUI* modPageOption_ = nullptr;
    std::unique_ptr<InstancePanel> instancePanel_;
    std::unique_ptr<ModPage> modPage_;

    std::string currentInstanceName_;
    std::string currentInstanceVersion_;

    CLoadingWnd loadingWnd_;
    CLogWnd logWnd_;
    std::unique_ptr<CCrashWnd> crashWnd_;

    // The launch: one at a time, reporting through the presenter. The runner is declared
    // last of the two, so it goes first: its destructor waits for the launch thread, which
    // may still report while a game runs.
    std::unique_ptr<LaunchPresenter> presenter_;
    LaunchRunner launchRunner_;
    // Events that came while an earlier one showed a modal window.
    std::deque<LaunchEvent> heldLaunchEvents_;
    bool presentingLaunchEvent_ = false;
    // The Java release the last launch offered to fetch; asked about once that launch ended.
    std::optional<int> offeredJava_;
    CDownLoadWnd* downloadWnd_ = nullptr;
    std::function<void(LaunchOutcome)> launchEnded_;
    std::function<void(CDownLoadWnd&)> downloadWindowShown_;
    std::unique_ptr<StartupChecks> startupChecks_;
    std::string instanceToLaunch_;
    bool maximizeWhenShown_ = false;
};
