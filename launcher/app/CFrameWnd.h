#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/dialogs/CLoadingWnd.h"
#include "launcher/dialogs/CLogWnd.h"
#include "launcher/launch/HostOs.h"
#include "launcher/launch/LaunchProcedure.h"
#include "launcher/net/Endpoints.h"

class CButtonUI;
class CCrashWnd;
class CContainerUI;
class CLabelUI;
class COptionUI;
class CTabLayoutUI;
class InstancePanel;
class ModPage;

// Where the main window finds its world: the program folder (settings, registry,
// instances), the services and the Java runtimes. The installed program uses its own;
// tests hand it a temporary folder and loopback servers.
struct FrameEnvironment {
    std::string programFolder;
    Endpoints endpoints;
    std::vector<std::string> javaRoots;
    HostOs host;

    static FrameEnvironment Installed();
};

// The launcher's main window: player name and login status, the instance column, the game
// page with the start button and the mod page. It owns the loading indicator, the log
// window and the launch thread, and receives the launcher's messages from the launch.
class CFrameWnd : public WindowImplBase {
public:
    explicit CFrameWnd(FrameEnvironment environment = FrameEnvironment::Installed());
    ~CFrameWnd() override;

    QString GetWindowClassName() const override { return "VorlaneFrame"; }
    QString GetSkinFile() const override { return "xmls\\Main_dlg.xml"; }

    void Notify(TNotifyUI& msg) override;

    // Prepares and runs the current instance on the launch thread; returns once the
    // preparation has ended (the game may still run).
    void StartGame();
    void RefreshLoginStatus(const CLauncherConfig& settings);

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

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override;
    void OnWindowStateChanged() override;

private:
    void OnWindowInit();
    void ShowUserName(const CLauncherConfig& settings);
    void OnStartClicked();
    void OpenSettings();
    void SelectTile(COptionUI& tile);
    void OpenInstanceMenu(const TNotifyUI& msg);
    void RunMenuCommand(const std::string& item);
    void AddInstanceFlow();
    void DeleteInstanceFlow();
    void RenameInstanceFlow();
    // The mod page for the current instance, freshly read.
    void ShowModsOfCurrentInstance();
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

    // The launch: one at a time. The thread posts its end to the window, which joins it.
    LaunchData launchData_;
    std::thread launchThread_;
    std::function<void(LaunchOutcome)> launchEnded_;
};
