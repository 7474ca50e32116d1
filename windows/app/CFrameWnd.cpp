/*
 * Runs the launcher's main window: it turns control notifications into work for the instance
 * panel, the mod page and the dialogs, and posted messages into calls on the window's thread.
 * InitWindow has to run before OnWindowInit, which uses the controls and helpers it sets up. The
 * current instance's name and version are shared state: SelectTile sets them, and StartGame hands
 * them to the launch runner. The launch reports back as WM_LAUNCH_EVENT messages, which pass
 * through OnLaunchEvent to PresentLaunchEvent one at a time until the ended event frees the runner
 * for the next launch.
 */
#include "windows/app/CFrameWnd.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <algorithm>

#include "common/Overloaded.h"
#include "common/ProgramFolder.h"
#include "launcher/account/AccountList.h"
#include "launcher/app/DesktopShortcut.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "launcher/store/WindowPlacement.h"
#include "launcher/update/StartupChecks.h"
#include "launcher/update/UpdaterHandOff.h"
#include "platform/System.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CMenuWnd.h"
#include "ui/COptionUI.h"
#include "ui/CTabLayoutUI.h"
#include "windows/LauncherMessages.h"
#include "windows/app/InstancePanel.h"
#include "windows/app/LaunchPresenter.h"
#include "windows/app/ModPage.h"
#include "windows/app/WindowUpdaterHost.h"
#include "windows/dialogs/CAccountWnd.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CCrashWnd.h"
#include "windows/dialogs/CDownLoadWnd.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"
#include "windows/dialogs/CRenameInsWnd.h"
#include "windows/dialogs/CSetWnd.h"

namespace {

constexpr const char* kDeleteFailed = "删除游戏实例失败";

}  // namespace

FrameEnvironment FrameEnvironment::Installed() {
    const std::string programFolder = GetProgramFolder();
    return {programFolder, Endpoints::BuiltIn(), DefaultJavaRoots(programFolder), HostOs::Current(),
            DesktopFolder(platform::UserHomeFolder(), platform::UserConfigFolder())};
}

CFrameWnd::CFrameWnd(FrameEnvironment environment) : environment_(std::move(environment)) {}

// A game still running keeps the launch until its output ends; the runner (a member)
// cancels a launch that has not reached its game and waits for it, and the start-up
// checks end their requests early.
CFrameWnd::~CFrameWnd() = default;

// The panel, the mod page and the presenter are built last because they take references to
// controls and windows that must exist by then. The looked-up controls are used without null
// checks, here and later, so the skin has to contain each of these names.
void CFrameWnd::InitWindow() {
    RestorePlacement();

    maxButton_ = FindControl<CButtonUI>("Btn_Max");
    restoreButton_ = FindControl<CButtonUI>("Btn_Restore");
    loginStatusButton_ = FindControl<CButtonUI>("Btn_Login_Status");
    userNameLabel_ = FindControl<CLabelUI>("LB_UserName");
    gameList_ = FindControl<CContainerUI>("TileLayout_GameList");
    pages_ = FindControl<CTabLayoutUI>("Tab_Switch");
    gamePageOption_ = FindControl<COptionUI>("Option_Game");
    modPageOption_ = FindControl<COptionUI>("Option_Mod");
    instancePanel_ = std::make_unique<InstancePanel>(*gameList_, environment_.programFolder);
    instancePanel_->SetTabNeighbours(*loginStatusButton_, *FindControl<CButtonUI>("Btn_StartGame"));
    modPage_ = std::make_unique<ModPage>(*this, loadingWnd_, environment_.programFolder,
                                         environment_.endpoints.ModCatalogueUrl());
    presenter_ = std::make_unique<LaunchPresenter>(*this, logWnd_);

    // The null checks keep a second call from creating the loading and log windows again.
    if (loadingWnd_.Widget() == nullptr) {
        loadingWnd_.CreateFor(*this);
    }
    if (logWnd_.Widget() == nullptr && logWnd_.Create(nullptr, "日志")) {
        logWnd_.RightWindow();
        loadingWnd_.ShowWindow(false);
    }
}

// The order of the tests matters: the panel's controls are dealt with, and the function left,
// before any name is compared. The panel is tested for null because a notification may come before
// InitWindow has built it.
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
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == "click") {
        if (name == "Btn_Close") {
            SavePlacement();
            PostQuitMessage(0);
        } else if (name == "Btn_Min") {
            Minimize();
        } else if (name == "Btn_Max") {
            Maximize();
        } else if (name == "Btn_Restore") {
            Restore();
        } else if (name == "Btn_Set") {
            OpenSettings();
        } else if (name == "Btn_Login_Status") {
            OpenAccounts();
        } else if (name == "Btn_StartGame") {
            StartGame();
        } else if (name == "Btn_AddMod") {
            modPage_->Add();
        } else if (name == "Btn_DelMod") {
            modPage_->Delete();
            // Both are posted, not called, so they run after this click has been handled, the
            // selection first and the placeholder after it.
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
    } else if (msg.sType == "itemactivate" && name == "List_Mod") {
        modPage_->Add();
    }
}

// The tiles have to be built before a requested launch is handled, since LaunchRequestedInstance
// looks its instance up among them.
void CFrameWnd::OnWindowInit() {
    CLauncherConfig settings(environment_.programFolder);
    settings.Load();
    ShowUserName(settings);
    instancePanel_->BuildInstanceTiles();
    RefreshLoginStatus(settings);
    // The window is up: the usage ping and the update check go to their own thread, and a
    // newer version comes back as a message.
    startupChecks_ =
        std::make_unique<StartupChecks>(environment_.endpoints, [this](std::string version) {
            // The version travels as a payload that the message carries to the window's thread,
            // where OfferUpdate may open dialogs.
            PostMessage(*this, WM_UPDATE_FOUND, 0, MakePayload(std::move(version)));
        });
    startupChecks_->Start();
    // Maximising comes after RestorePlacement has set the normal geometry, so restoring the window
    // later brings it back to the saved place.
    if (maximizeWhenShown_) {
        Maximize();
    }
    // Posted so that the rest of the start-up finishes before a launch begins.
    if (!instanceToLaunch_.empty()) {
        PostMessage(*this, WM_LAUNCH_REQUESTED);
    }
}

void CFrameWnd::LaunchRequestedInstance() {
    // Taking the name out leaves the member empty, so the request is carried out once.
    const std::string name = std::exchange(instanceToLaunch_, {});
    COptionUI* tile = instancePanel_->TileOf(name);
    if (tile == nullptr) {
        ShowMessageDialog(
            this,
            "找不到名为\"" + name +
                "\"的游戏实例。\n它可能已被删除或重命名; 请在左侧选择一个实例后点击\"启动游戏\", "
                "或为它重新创建桌面快捷方式。",
            MB_ICONEXCLAMATION, "提示", false);
        return;
    }
    // StartGame reads the current instance, which SelectTile fills in when a tile is selected, so
    // the selection has to come first.
    tile->Selected(true);
    StartGame();
}

// The saved place is used only when its centre lies on a present screen; otherwise, or with
// nothing saved, the window is centred and never maximised at start.
void CFrameWnd::RestorePlacement() {
    const std::optional<WindowPlacement> saved = LoadWindowPlacement(environment_.programFolder);
    QRect place = saved ? QRect(saved->left, saved->top, saved->width, saved->height) : QRect();
    // A screen that has gone since (a second monitor unplugged) must not hold the window.
    QScreen* screen = saved ? QGuiApplication::screenAt(place.center()) : nullptr;
    if (screen == nullptr) {
        CenterWindow();
        return;
    }
    const QRect area = screen->availableGeometry();
    // The screen's size wins over the minimum size, because boundedTo comes last. Fitting the size
    // before the position also keeps the upper limits below from falling under the lower ones,
    // which std::clamp does not allow.
    place.setSize(place.size().expandedTo(Widget()->minimumSize()).boundedTo(area.size()));
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 with width 1920, a
    // window 800 wide may start at 1919 + 1 - 800 = 1120 at most, so a saved left of 1500 becomes
    // 1120.
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - place.height()));
    Widget()->setGeometry(place);
    maximizeWhenShown_ = saved->maximized;
}

void CFrameWnd::SavePlacement() const {
    // A maximised window keeps the place it returns to on restore.
    const QRect place = IsMaximized() ? Widget()->normalGeometry() : Widget()->geometry();
    SaveWindowPlacement({place.left(), place.top(), place.width(), place.height(), IsMaximized()},
                        environment_.programFolder);
}

void CFrameWnd::OfferUpdate(const std::string& version) {
    WindowUpdaterHost updaterHost(this);
    OfferLauncherUpdate(updaterHost, version, environment_.programFolder);
}

// The current account's name goes before the one in the settings, which shows only when there is
// no current account. An account on the built-in host, or one without a profile name, shows its
// login name; the others show the profile name.
void CFrameWnd::ShowUserName(const CLauncherConfig& settings) {
    AccountList accounts(environment_.programFolder);
    accounts.Load();
    const Account* current = accounts.Current();
    std::string name = settings.UserName();
    if (current != nullptr) {
        name = current->UsesBuiltInHost() || current->profileName.empty() ? current->loginName
                                                                          : current->profileName;
    }
    userNameLabel_->SetAttribute("text", QString::fromStdString(name));
}

// The accounts are read from disk again on each call, so a change that a dialog has saved shows
// up. Having no current account counts as offline.
void CFrameWnd::RefreshLoginStatus(const CLauncherConfig&) {
    AccountList accounts(environment_.programFolder);
    accounts.Load();
    const Account* current = accounts.Current();
    const bool online = current != nullptr && current->kind != AccountKind::kOffline;
    loginStatusButton_->SetBkImage(online ? "image\\Menu_Online.png" : "image\\Menu_Offline.png");
    loginStatusButton_->SetAttribute("tooltip", online ? "在线状态" : "离线状态");
}

// Makes the tile's instance the one that the launch and the mod page work on. The mod list is
// rebuilt at once only while its page is chosen; otherwise choosing "Option_Mod" does it later.
void CFrameWnd::SelectTile(COptionUI& tile) {
    currentInstanceVersion_ = instancePanel_->VersionOf(tile.GetName());
    currentInstanceName_ = tile.GetName();
    modPage_->SetInstance(currentInstanceName_, currentInstanceVersion_);
    if (modPageOption_->IsSelected()) {
        ShowModsOfCurrentInstance();
    }
}

// Opens the menu only over the game list or one of the panel's controls, and only while the game
// page is chosen; a right click elsewhere does nothing.
void CFrameWnd::OpenInstanceMenu(const TNotifyUI& msg) {
    const bool fromTile = instancePanel_->Holds(msg.pSender);
    if ((msg.pSender != gameList_ && !fromTile) || !gamePageOption_->IsSelected()) {
        return;
    }
    if (fromTile) {
        // The right-clicked instance becomes the current one before the menu opens.
        msg.pSender->SetAttribute("selected", "true");
    }
    // The menu's choice comes back as WM_MENU_CLICK and ends in RunMenuCommand. The click's point
    // is relative to the window, while the menu is placed on the screen, so it is converted.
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
    } else if (item == "Menu_Instance_Shortcut") {
        CreateShortcutFlow();
    }
}

// Changes the panel only when the dialog ends with 1. The add tile is appended after the new one
// so that it comes behind it.
void CFrameWnd::AddInstanceFlow() {
    CAddInstanceWnd dialog(environment_.endpoints, environment_.programFolder);
    if (dialog.ShowFor(*this) == 1) {
        COptionUI& tile = instancePanel_->AddInstanceTile(dialog.GetInstanceName());
        instancePanel_->AppendAddTile();
        // The player just made it, so it is the one "启动游戏" should start.
        tile.Selected(true);
    }
}

void CFrameWnd::DeleteInstanceFlow() {
    COptionUI* tile = instancePanel_->SelectedTile();
    if (tile == nullptr) {
        return;
    }
    const std::string name = tile->GetText();
    if (ShowMessageDialog(this, "你确定要删除\"" + name + "\"的所有信息", MB_ICONEXCLAMATION,
                          "提示", true) != 1) {
        return;
    }
    // On failure the tile and the current instance stay as they were. The registry is loaded
    // afresh to learn what is really on disk; when it no longer lists the instance, the function
    // returns without a message.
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
    // Clearing the current instance keeps StartGame and the mod page from working on the deleted
    // one. A launch started now ends with kNoInstance, and the user is asked to choose an
    // instance.
    currentInstanceName_.clear();
    currentInstanceVersion_.clear();
    modPage_->SetInstance({}, {});
}

void CFrameWnd::RenameInstanceFlow() {
    COptionUI* tile = instancePanel_->SelectedTile();
    if (tile == nullptr) {
        return;
    }
    CRenameInsWnd dialog(environment_.programFolder);
    dialog.SetInstanceName(tile->GetText());
    if (dialog.ShowFor(*this) == 1) {
        // Only the name changes; the version stays, since it is still the same instance. The mod
        // page is told too, because it was given the old name.
        currentInstanceName_ = dialog.GetNewName();
        modPage_->SetInstance(currentInstanceName_, currentInstanceVersion_);
        instancePanel_->RenameTile(*tile, dialog.GetNewName());
    }
}

void CFrameWnd::CreateShortcutFlow() {
    COptionUI* tile = instancePanel_->SelectedTile();
    if (tile == nullptr) {
        return;
    }
    const std::string name = tile->GetText();
    const std::string& desktop = environment_.desktopFolder;
    // The shortcut shows the launcher's icon, kept beside the program.
    const std::string icon = environment_.programFolder + "Vorlane.png";
    const QImage* image = m_PaintManager.GetImage("image\\icon.png");
    // The icon is written only when the file is not there yet, because || stops at the first true
    // side. If it is missing and cannot be saved, the shortcut gets an empty icon path.
    const bool hasIcon = QFile::exists(QString::fromStdString(icon)) ||
                         (image != nullptr && image->save(QString::fromStdString(icon), "PNG"));
    const std::string program = platform::ExecutablePath();
    // A returned text is the reason for a failure; no value means that the shortcut was written.
    if (const std::optional<std::string> reason =
            WriteDesktopShortcut(desktop, program, name, hasIcon ? icon : std::string())) {
        ShowMessageDialog(this, "无法创建桌面快捷方式:\n" + desktop + "\n原因: " + *reason,
                          MB_ICONEXCLAMATION, "提示", false);
        return;
    }
    ShowMessageDialog(this,
                      "已在桌面创建\"" + name + "\"的快捷方式:\n" + desktop +
                          ShortcutFileName(name) + "\n双击它即可直接启动这个游戏实例。",
                      MB_ICONASTERISK, "提示", false);
}

// The refresh is posted whether or not the tool could be prepared; without the tool the
// placeholder is shown first.
void CFrameWnd::ShowModsOfCurrentInstance() {
    if (!modPage_->PrepareTool()) {
        modPage_->ShowPlaceholder(0);
    }
    PostMessage(*this, WM_MOD_REFRESH);
}

// Returns at once while a launch is still running, so a second click on the start button does
// nothing. The runner stays busy until the ended event calls Finish, which is why the follow-up
// launches are started only after that call. fetchJava is passed on to the launch.
void CFrameWnd::StartGame(bool fetchJava) {
    // The last launch's game still runs (its thread has not reported its end).
    if (launchRunner_.IsRunning()) {
        return;
    }
    // The busy state begins before the launch does, so that the first event finds it on and can
    // end it. Its callback lets the user cancel the wait.
    loadingWnd_.BeginBusy([this] { launchRunner_.Cancel(); });
    launchRunner_.Start(*presenter_, {currentInstanceName_, currentInstanceVersion_, fetchJava},
                        {environment_.programFolder, environment_.endpoints, environment_.host,
                         RetryPolicy{}, environment_.javaRoots});
}

// Presents launch events strictly one after another. A dialog opened by one event runs its own
// event loop, which can deliver the next event while this function is still active further down
// the stack. For example, an ended event that arrives while a message box is open waits in the
// queue until the box is closed.
void CFrameWnd::OnLaunchEvent(LaunchEvent event) {
    namespace ev = launch_events;
    // The download's progress and end go to its window at once, even while it is modal.
    if (downloadWnd_ != nullptr && (std::holds_alternative<ev::DownloadIndex>(event) ||
                                    std::holds_alternative<ev::DownloadFile>(event) ||
                                    std::holds_alternative<ev::DownloadProgress>(event) ||
                                    std::holds_alternative<ev::DownloadBytes>(event) ||
                                    std::holds_alternative<ev::DownloadSpeed>(event) ||
                                    std::holds_alternative<ev::DownloadRetrying>(event) ||
                                    std::holds_alternative<ev::DownloadEnded>(event))) {
        // These events must not be held back: the download window runs inside the presentation of
        // DownloadStarted, and it closes only when DownloadEnded reaches it. Queued, that event
        // would wait for the window while the window waited for it.
        downloadWnd_->Apply(event);
        return;
    }
    if (presentingLaunchEvent_) {
        heldLaunchEvents_.push_back(std::move(event));
        return;
    }
    presentingLaunchEvent_ = true;
    PresentLaunchEvent(event);
    // The queue is tested again after each event, because presenting one may add more. Each is
    // taken out before it is presented, so events added meanwhile line up behind the remaining
    // ones.
    while (!heldLaunchEvents_.empty()) {
        const LaunchEvent next = std::move(heldLaunchEvents_.front());
        heldLaunchEvents_.pop_front();
        PresentLaunchEvent(next);
    }
    presentingLaunchEvent_ = false;
}

// Chooses the reaction by the type of the event. The last handler takes each type without one of
// its own and does nothing, so a newly added event type compiles without being shown.
void CFrameWnd::PresentLaunchEvent(const LaunchEvent& event) {
    namespace ev = launch_events;
    // Whatever the launch shows ends the busy state; a step only keeps it.
    if (!std::holds_alternative<ev::StepStarted>(event)) {
        loadingWnd_.EndBusy();
    }
    std::visit(Overloaded{
                   [this](const ev::StepStarted& started) {
                       loadingWnd_.SetWaitText(started.step == LaunchStep::kWaitForOtherLaunch
                                                   ? kWaitForOtherLaunchText
                                                   : "");
                   },
                   [this](const ev::DownloadStarted&) { RunDownloadWindow(); },
                   [this](const ev::JavaMissing&) {
                       WindowUpdaterHost updaterHost(this);
                       OfferJavaInstall(updaterHost, environment_.programFolder);
                   },
                   [this](const ev::JavaDownloadOffered& offer) { offeredJava_ = offer.major; },
                   [this](const ev::UserMessage& message) {
                       ShowMessageDialog(this, message.text, MessageIconFor(message.severity),
                                         "提示", false);
                   },
                   [this](const ev::GameStarted& started) {
                       ShowWindow(false);
                       if (started.showLog) {
                           logWnd_.ShowWindow(true);
                       }
                   },
                   [this](const ev::GameEnded& ended) {
                       if (ended.logShown) {
                           logWnd_.ShowWindow(false);
                       }
                       ShowWindow(true);
                   },
                   [this](const ev::GameCrashed& crashed) { ShowCrashWindow(crashed.diagnosis); },
                   [this](const ev::Ended& ended) {
                       // Has to come first: AskToFetchJava and LogInAgain below may call
                       // StartGame, which does nothing as long as the runner counts as running.
                       launchRunner_.Finish();
                       // The launch ends silently when nothing was selected (right after
                       // the first instance was added or the selected one deleted).
                       if (ended.outcome == LaunchOutcome::kNoInstance) {
                           ShowMessageDialog(this, kChooseInstanceText, MB_ICONASTERISK, "提示",
                                             false);
                       }
                       if (launchEnded_) {
                           launchEnded_(ended.outcome);
                       }
                       if (ended.outcome == LaunchOutcome::kJavaDownloadOffered && offeredJava_) {
                           // exchange empties the member, so an offer is used once and cannot
                           // carry over into a later launch.
                           AskToFetchJava(*std::exchange(offeredJava_, std::nullopt));
                       }
                       if (ended.outcome == LaunchOutcome::kLoginExpired) {
                           LogInAgain();
                       }
                   },
                   // The download's progress went to its window; the output to the log.
                   [](const auto&) {},
               },
               event);
}

// A yes starts the current instance again, this time with fetchJava set.
void CFrameWnd::AskToFetchJava(int major) {
    std::string question = kJavaDownloadQuestion;
    // The question has to contain "%d": with major 17 those two characters become "17", but
    // replace throws std::out_of_range when find gives npos.
    question.replace(question.find("%d"), 2, std::to_string(major));
    if (ShowMessageDialog(this, question, MB_ICONQUESTION, "提示", true) == 1) {
        StartGame(true);
    }
}

// Blocks in the window's modal loop until the download ends, while OnLaunchEvent passes progress
// to it through downloadWnd_. When the window cannot be created the launch is cancelled, as the
// user would have no view of the download and no way to stop it.
void CFrameWnd::RunDownloadWindow() {
    CDownLoadWnd window([this] { launchRunner_.Cancel(); });
    if (!window.Create(this, "下载文件")) {
        launchRunner_.Cancel();
        return;
    }
    window.CenterWindow();
    downloadWnd_ = &window;
    if (downloadWindowShown_) {
        // Queued, so the hook runs once the modal loop below is turning. With the window's widget
        // as context, Qt drops the call if the widget is destroyed first.
        QMetaObject::invokeMethod(
            window.Widget(), [this, &window] { downloadWindowShown_(window); },
            Qt::QueuedConnection);
    }
    // The window closes when the download's end arrives.
    window.ShowModal();
    // The window lives on this stack frame, so the pointer is cleared before the frame ends; later
    // download events then no longer reach for it.
    downloadWnd_ = nullptr;
}

void CFrameWnd::OpenAccounts() {
    CAccountWnd accounts(environment_.programFolder, environment_.endpoints,
                         environment_.microsoftWait);
    if (accounts.ShowFor(*this) == 1) {
        ShowCurrentAccount();
    }
}

// Offers a fresh login for the account whose login ran out, then starts the game if that worked.
// Without a current account, or when the user declines, nothing happens.
void CFrameWnd::LogInAgain() {
    AccountList before(environment_.programFolder);
    before.Load();
    if (before.Current() == nullptr) {
        return;
    }
    // A copy, kept to tell after the dialogs whether this same account was renewed.
    const Account expired = *before.Current();
    if (ShowMessageDialog(this, LogInAgainQuestion(expired), MB_ICONQUESTION, "提示", true) != 1) {
        return;
    }
    // A Microsoft account goes straight to its own sign-in window; other kinds use the accounts
    // window, prepared for this account.
    if (expired.kind == AccountKind::kMicrosoft) {
        CMicrosoftLoginWnd login(environment_.programFolder, environment_.endpoints.accounts,
                                 environment_.microsoftWait);
        login.ShowFor(*this);
    } else {
        CAccountWnd accounts(environment_.programFolder, environment_.endpoints,
                             environment_.microsoftWait);
        accounts.LogInAgainAs(expired);
        accounts.ShowFor(*this);
    }
    ShowCurrentAccount();
    // The game starts only with the account the user meant, logged in afresh; anything
    // else the user did in those windows is left for the next click on the start button.
    AccountList after(environment_.programFolder);
    after.Load();
    if (after.PlaysRenewed(expired)) {
        StartGame(false);
    }
}

void CFrameWnd::ShowCurrentAccount() {
    CLauncherConfig settings(environment_.programFolder);
    settings.Load();
    ShowUserName(settings);
    RefreshLoginStatus(settings);
}

void CFrameWnd::OpenSettings() {
    CSetWnd settingsDialog(environment_.programFolder, environment_.endpoints,
                           environment_.javaRoots);
    if (!settingsDialog.Create(this, "设置")) {
        return;
    }
    settingsDialog.CenterWindow();
    if (settingsDialog.ShowModal() == 1) {
        ShowCurrentAccount();
    }
}

// Each case ends in the base class's handler, which also gets the messages dealt with here. The
// cases run on the window's thread, so workers post to it and leave the controls alone.
std::intptr_t CFrameWnd::HandleMessage(UiMessage& message, bool& handled) {
    switch (message.id) {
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
            if (const auto* item = message.PayloadAs<std::string>()) {
                RunMenuCommand(*item);
            }
            break;
        case WM_LAUNCH_EVENT:
            if (auto* event = message.PayloadAs<LaunchEvent>()) {
                // The event is moved out of the message because OnLaunchEvent may keep it in its
                // queue after this message has been handled.
                OnLaunchEvent(std::move(*event));
            }
            break;
        case WM_LAUNCH_REQUESTED:
            LaunchRequestedInstance();
            break;
        case WM_UPDATE_FOUND:
            if (const auto* version = message.PayloadAs<std::string>()) {
                OfferUpdate(*version);
            }
            break;
        default:
            break;
    }
    return WindowImplBase::HandleMessage(message, handled);
}

// The window is shown without a modal loop, so a member has to keep it alive after this function
// returns. A later crash replaces it, which destroys the earlier window.
void CFrameWnd::ShowCrashWindow(CrashDiagnosis diagnosis) {
    crashWnd_ = std::make_unique<CCrashWnd>(std::move(diagnosis));
    if (crashWnd_->Create(this, "游戏崩溃了")) {
        crashWnd_->CenterWindow();
        crashWnd_->ShowWindow();
    }
}

// Saves the placement first, while the window still has its geometry, as "Btn_Close" does before
// it quits.
void CFrameWnd::OnSystemClose() {
    SavePlacement();
    Close(0);
}

bool CFrameWnd::OnKey(int key) {
    // Escape cancels a launch's wait (the busy indicator takes it then) and never closes the
    // launcher: the dialogs' rule would press "Btn_Close", which quits.
    if (key == Qt::Key_Escape) {
        return true;
    }
    // The main window has no default button: Enter presses the focused button or tile,
    // as Space does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The focus widget is the application's, so it may belong to another window; only a button
        // of this one is pressed. Enter counts as handled even when no button has the focus.
        auto* button = dynamic_cast<CButtonUI*>(QApplication::focusWidget());
        if (button != nullptr && button->window() == Widget()) {
            button->Click();
        }
        return true;
    }
    return WindowImplBase::OnKey(key);
}

void CFrameWnd::OnWindowStateChanged() {
    const bool maximized = IsMaximized();
    // The button pressed by keyboard hides; its twin takes the focus, so the next Space
    // does not land on whatever comes next (the close button).
    if (maxButton_->hasFocus() && maximized) {
        // The twin is shown before it gets the focus, since a hidden widget cannot hold it, and
        // the pressed button is hidden only afterwards, because Qt moves the focus on by itself
        // when its holder is hidden. The last two lines then set both buttons for the new state,
        // whoever has the focus.
        restoreButton_->SetVisible(true);
        restoreButton_->setFocus();
    } else if (restoreButton_->hasFocus() && !maximized) {
        maxButton_->SetVisible(true);
        maxButton_->setFocus();
    }
    maxButton_->SetVisible(!maximized);
    restoreButton_->SetVisible(maximized);
}
