/*
 * Runs the launcher's main window: instance tiles, the mod page, settings, and starting the game.
 * Clicks and selections arrive in Notify, while posted messages, menu choices and reports from the
 * launch thread arrive in HandleMessage. Both share the current instance's name and version, which
 * SelectTile sets and StartGame copies for a launch. InitWindow must run before the handlers,
 * since it finds the controls and creates the panel and the mod page they use. The launch runs on
 * its own thread, and launchThread_ stays joinable until its end message has been handled.
 */
#include "launcher/app/CFrameWnd.h"

#include "common/ProgramFolder.h"
#include "launcher/account/UsagePing.h"
#include "launcher/app/InstancePanel.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/app/ModPage.h"
#include "launcher/app/WindowLaunchReceiver.h"
#include "launcher/app/WindowUpdaterHost.h"
#include "launcher/dialogs/CAddInstanceWnd.h"
#include "launcher/dialogs/CCrashWnd.h"
#include "launcher/dialogs/CMessageDialog.h"
#include "launcher/dialogs/CRenameInsWnd.h"
#include "launcher/dialogs/CSetWnd.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "launcher/update/UpdaterHandOff.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CMenuWnd.h"
#include "ui/COptionUI.h"
#include "ui/CTabLayoutUI.h"

namespace {

constexpr const char* kDeleteFailed = "删除游戏实例失败";

}  // namespace

FrameEnvironment FrameEnvironment::Installed() {
    const std::string programFolder = GetProgramFolder();
    return {programFolder, Endpoints::BuiltIn(), DefaultJavaRoots(programFolder), HostOs::Current()};
}

CFrameWnd::CFrameWnd(FrameEnvironment environment) : environment_(std::move(environment)) {}

CFrameWnd::~CFrameWnd() {
    // A game still running keeps the launch thread until its output ends; the program
    // only gets here after its quit request, so the thread's windows no longer wait for
    // this thread.
    if (launchThread_.joinable()) {
        launchThread_.join();
    }
}

// The order matters from the control lookups on: InstancePanel is built around gameList_, so that
// control has to be found first.
void CFrameWnd::InitWindow() {
    CenterWindow();
    PingOpen(environment_.endpoints);
    WindowUpdaterHost updaterHost(this);
    CheckForLauncherUpdate(updaterHost, environment_.endpoints, environment_.programFolder);

    maxButton_ = FindControl<CButtonUI>("Btn_Max");
    restoreButton_ = FindControl<CButtonUI>("Btn_Restore");
    loginStatusButton_ = FindControl<CButtonUI>("Btn_Login_Status");
    userNameLabel_ = FindControl<CLabelUI>("LB_UserName");
    gameList_ = FindControl<CContainerUI>("TileLayout_GameList");
    pages_ = FindControl<CTabLayoutUI>("Tab_Switch");
    gamePageOption_ = FindControl<COptionUI>("Option_Game");
    modPageOption_ = FindControl<COptionUI>("Option_Mod");
    instancePanel_ = std::make_unique<InstancePanel>(*gameList_, environment_.programFolder);
    modPage_ = std::make_unique<ModPage>(*this);

    // A window that already has its widget is not created a second time.
    if (loadingWnd_.Widget() == nullptr) {
        loadingWnd_.CreateFor(*this);
    }
    // The log window is moved into place only when it was created just now; if creation fails, the
    // && skips the block.
    if (logWnd_.Widget() == nullptr && logWnd_.Create(nullptr, "日志")) {
        logWnd_.RightWindow();
        loadingWnd_.ShowWindow(false);
    }
}

void CFrameWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        OnWindowInit();
        return;
    }
    if (msg.sType == "menu") {
        OpenInstanceMenu(msg);
        return;
    }
    // A tile is named after its instance, which may be any text (even "Btn_Close"), so
    // the panel's controls are told apart by where they are, never by name.
    if (instancePanel_ && instancePanel_->Holds(msg.pSender)) {
        if (msg.sType == "click" && instancePanel_->IsAddTile(msg.pSender)) {
            AddInstanceFlow();
        } else if (msg.sType == "selectchanged" && msg.wParam == 1) {
            if (auto* tile = dynamic_cast<COptionUI*>(msg.pSender)) {
                SelectTile(*tile);
            }
        }
        return;
    }
    // A notification without a sender gets an empty name, which matches none of the controls
    // below.
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == "click") {
        if (name == "Btn_Close") {
            PostQuitMessage(0);
        } else if (name == "Btn_Min") {
            Minimize();
        } else if (name == "Btn_Max") {
            Maximize();
        } else if (name == "Btn_Restore") {
            Restore();
        } else if (name == "Btn_Set") {
            OpenSettings();
        } else if (name == "Btn_StartGame") {
            OnStartClicked();
        } else if (name == "Btn_AddMod") {
            modPage_->Add();
        } else if (name == "Btn_DelMod") {
            modPage_->Delete();
            // Posted, not called directly, so the selection and the placeholder change after this
            // notification has been dealt with, and in the order posted.
            PostMessage(*this, WM_MOD_SELECT_FIRST);
            PostMessage(*this, WM_MOD_PLACEHOLDER, 2);
        }
    } else if (msg.sType == "selectchanged") {
        if (name == "Option_Game") {
            pages_->SelectItem(0);
        } else if (name == "Option_Mod") {
            pages_->SelectItem(1);
            ShowModsOfCurrentInstance();
        } else if (name == "CB_IsInstanll") {
            PostMessage(*this, WM_MOD_REFRESH);
        }
    } else if (msg.sType == "itemselect" && name == "List_Mod") {
        modPage_->ShowDetails(int(msg.wParam));
        PostMessage(*this, WM_MOD_PLACEHOLDER, 0);
    }
}

// One load of the settings serves both the name label and the login status, so the two show the
// same state.
void CFrameWnd::OnWindowInit() {
    CLauncherConfig settings(environment_.programFolder);
    settings.Load();
    ShowUserName(settings);
    instancePanel_->BuildInstanceTiles();
    RefreshLoginStatus(settings);
}

void CFrameWnd::ShowUserName(const CLauncherConfig& settings) {
    userNameLabel_->SetAttribute("text", QString::fromStdString(settings.UserName()));
}

void CFrameWnd::RefreshLoginStatus(const CLauncherConfig& settings) {
    // The setting is text, and only exactly "true" counts as online; an empty or any other value
    // shows the offline picture.
    const bool online = settings.IsGenuine() == "true";
    loginStatusButton_->SetBkImage(online ? "image\\Menu_Online.png" : "image\\Menu_Offline.png");
    loginStatusButton_->SetAttribute("tooltip", online ? "在线状态" : "离线状态");
}

// Name and version are set together, because a launch uses them as a pair. The mod list is
// reloaded only while its page is showing; otherwise Notify does it when the user switches to that
// page.
void CFrameWnd::SelectTile(COptionUI& tile) {
    currentInstanceVersion_ = instancePanel_->VersionOf(tile.GetName());
    currentInstanceName_ = tile.GetName();
    if (modPageOption_->IsSelected()) {
        ShowModsOfCurrentInstance();
    }
}

void CFrameWnd::OpenInstanceMenu(const TNotifyUI& msg) {
    const bool fromTile = instancePanel_->Holds(msg.pSender);
    // The menu opens for the game list's empty area or for something in the panel, and only while
    // the game page is selected.
    if ((msg.pSender != gameList_ && !fromTile) || !gamePageOption_->IsSelected()) {
        return;
    }
    if (fromTile) {
        // The right-clicked instance becomes the current one before the menu opens.
        msg.pSender->SetAttribute("selected", "true");
    }
    // The menu reports its choice as a WM_MENU_CLICK message, which HandleMessage passes to
    // RunMenuCommand. The click position is relative to the widget and is mapped to the screen
    // first.
    auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
    menu->Init(*this, Widget()->mapToGlobal(msg.ptMouse));
}

void CFrameWnd::RunMenuCommand(const std::string& item) {
    if (item == "Menu_Instance_Add") {
        AddInstanceFlow();
    } else if (item == "Menu_Instance_Del") {
        DeleteInstanceFlow();
    } else if (item == "Menu_Instance_Rename") {
        RenameInstanceFlow();
    }
}

void CFrameWnd::AddInstanceFlow() {
    CAddInstanceWnd dialog(environment_.endpoints, environment_.programFolder);
    if (dialog.ShowFor(*this) == 1) {
        instancePanel_->AddInstanceTile(dialog.GetInstanceName());
        // Comes after the new instance's tile, so the tile for adding stays at the end of the
        // list.
        instancePanel_->AppendAddTile();
    }
}

void CFrameWnd::DeleteInstanceFlow() {
    COptionUI* tile = instancePanel_->SelectedTile();
    if (tile == nullptr) {
        return;
    }
    const std::string name = tile->GetText();
    // Only the result 1 goes on to delete; closing the question in another way leaves everything
    // as it was.
    if (ShowMessageDialog(this, "你确定要删除\"" + name + "\"的所有信息", MB_ICONEXCLAMATION, "提示",
                          true) != 1) {
        return;
    }
    if (!DeleteInstance(name, environment_.programFolder)) {
        // Nothing was deleted; say so when the registry still lists the instance.
        CInstanceList registry(false, environment_.programFolder);
        registry.Load();
        if (registry.Contains(name)) {
            ShowMessageDialog(this, kDeleteFailed, MB_ICONEXCLAMATION, "提示", false);
        }
        return;
    }
    instancePanel_->RemoveTile(*tile);
    // The deleted instance must not remain the current one, or the next launch would be given its
    // name and version.
    currentInstanceName_.clear();
    currentInstanceVersion_.clear();
}

void CFrameWnd::RenameInstanceFlow() {
    COptionUI* tile = instancePanel_->SelectedTile();
    if (tile == nullptr) {
        return;
    }
    CRenameInsWnd dialog(environment_.programFolder);
    dialog.SetInstanceName(tile->GetText());
    if (dialog.ShowFor(*this) == 1) {
        // Only the name changes; the version still fits, because it is the same instance.
        currentInstanceName_ = dialog.GetNewName();
        instancePanel_->RenameTile(*tile, dialog.GetNewName());
    }
}

void CFrameWnd::ShowModsOfCurrentInstance() {
    if (!modPage_->PrepareTool()) {
        modPage_->ShowPlaceholder(0);
    }
    PostMessage(*this, WM_MOD_REFRESH);
}

void CFrameWnd::OnStartClicked() {
    WindowUpdaterHost updaterHost(this);
    // A true result ends the click without a launch; the game starts only when this returns false.
    if (EnsureJavaRuntime(updaterHost, environment_.javaRoots, environment_.programFolder)) {
        return;
    }
    StartGame();
}

void CFrameWnd::StartGame() {
    // The last launch's game still runs (its thread has not reported its end).
    if (launchThread_.joinable()) {
        return;
    }
    // The busy state begins before the thread exists, so nothing the launch reports can come ahead
    // of it.
    loadingWnd_.BeginBusy();
    // The selection is copied into the thread, so choosing another tile during a launch does not
    // change which instance starts. The thread also uses this window through its pointer, which is
    // why the destructor joins it.
    launchThread_ = std::thread([this, selection = LaunchSelection{currentInstanceName_,
                                                                   currentInstanceVersion_}] {
        // Declared before the launch procedure that uses it, and so destroyed after it.
        WindowLaunchReceiver receiver(*this);
        LaunchProcedure launch(receiver, selection, launchData_, environment_.programFolder,
                               environment_.endpoints, environment_.host);
        const LaunchOutcome outcome = launch.Run();
        // The last thing the thread does, so the join in HandleMessage has next to nothing left to
        // wait for.
        PostMessage(*this, WM_LAUNCH_ENDED, static_cast<std::intptr_t>(outcome));
    });
    loadingWnd_.WaitWhileBusy();
}

void CFrameWnd::OpenSettings() {
    CSetWnd settingsDialog(environment_.programFolder, environment_.endpoints,
                           environment_.javaRoots);
    if (!settingsDialog.Create(this, "设置")) {
        return;
    }
    settingsDialog.CenterWindow();
    // With the result 1 the settings are loaded afresh from storage, since the dialog hands no
    // settings object back.
    if (settingsDialog.ShowModal() == 1) {
        CLauncherConfig settings(environment_.programFolder);
        settings.Load();
        ShowUserName(settings);
        RefreshLoginStatus(settings);
    }
}

// Carries out the window's own messages and then passes each one, known or not, on to the base
// class. Since the launch thread posts its end here, the thread is joined and the window updated
// outside that thread.
std::intptr_t CFrameWnd::HandleMessage(UiMessage& message, bool& handled) {
    switch (message.id) {
        case WM_SHOW_SELF:
            ShowWindow(message.wParam == 1);
            break;
        case WM_SHOW_LOG:
            logWnd_.ShowWindow(message.wParam == 1);
            break;
        case WM_MOD_ROW:
            modPage_->AppendCatalogueRow(int(message.wParam));
            break;
        case WM_MOD_INSTALLED:
            modPage_->MarkInstalled(int(message.wParam), true);
            break;
        case WM_MOD_SELECT_FIRST:
            modPage_->SelectFirst();
            break;
        case WM_MOD_REFRESH:
            modPage_->Refresh();
            break;
        case WM_MOD_PLACEHOLDER:
            modPage_->ShowPlaceholder(int(message.wParam));
            break;
        case WM_MENU_CLICK:
            // A payload of another type gives a null pointer, and the message is then ignored.
            if (const auto* item = message.PayloadAs<std::string>()) {
                RunMenuCommand(*item);
            }
            break;
        case WM_SHOW_CRASH:
            if (auto* diagnosis = message.PayloadAs<CrashDiagnosis>()) {
                // The diagnosis is moved out of the message, so the payload must not be read after
                // this.
                ShowCrashWindow(std::move(*diagnosis));
            }
            break;
        case WM_LAUNCH_ENDED:
            // Joining makes launchThread_ no longer joinable, which is what lets StartGame accept
            // another launch. It comes before the callback, so the callback already finds the
            // window ready for one.
            if (launchThread_.joinable()) {
                launchThread_.join();
            }
            if (launchEnded_) {
                launchEnded_(static_cast<LaunchOutcome>(message.wParam));
            }
            break;
        default:
            break;
    }
    return WindowImplBase::HandleMessage(message, handled);
}

void CFrameWnd::ShowCrashWindow(CrashDiagnosis diagnosis) {
    // The member keeps the window alive after this function returns, since it is shown without
    // waiting for it to close. A second crash replaces, and so destroys, the window of the first.
    crashWnd_ = std::make_unique<CCrashWnd>(std::move(diagnosis));
    if (crashWnd_->Create(this, "游戏崩溃了")) {
        crashWnd_->CenterWindow();
        crashWnd_->ShowWindow();
    }
}

void CFrameWnd::OnSystemClose() {
    Close(0);
}

void CFrameWnd::OnWindowStateChanged() {
    const bool maximized = IsMaximized();
    // The two buttons are switched as a pair, so exactly one of them is visible in either state.
    maxButton_->SetVisible(!maximized);
    restoreButton_->SetVisible(maximized);
}
