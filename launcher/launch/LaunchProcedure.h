#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramFolder.h"
#include "platform/FileLock.h"
#include "launcher/account/Account.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/launch/CancelFlag.h"
#include "launcher/launch/HostOs.h"
#include "launcher/launch/LaunchEvent.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/Endpoints.h"
#include "launcher/net/RetryPolicy.h"
#include "launcher/store/CLauncherConfig.h"

// The texts a launch shows (caption "提示").
inline constexpr const char* kLoginFailedPrefix = "验证失败!";
inline constexpr const char* kLaunchDataFailed = "错误信息：获取启动参数失败\n";
// A code alone tells the player nothing: each is followed by what to do about it.
inline constexpr const char* kVersionUnreadableText =
    "错误信息：获取启动参数失败\n错误代码:ERROR_LoadVersionObj\n"
    "版本文件无法读取，也无法从服务器获取，请检查网络连接后再次启动游戏。";
inline constexpr const char* kAssetsUnreadableText =
    "错误信息：获取启动参数失败\n错误代码:ERROR_LoadAssertObj\n"
    "资源索引文件无法读取，也无法从服务器获取，请检查网络连接后再次启动游戏。";
inline constexpr const char* kDownloadIncompleteText = "以下文件下载失败,无法启动游戏:";
inline constexpr const char* kDownloadIncompleteAdvice =
    "请检查网络连接后再次启动游戏，已下载的文件不会重新下载。";
inline constexpr const char* kInstanceNameUnsafeText = "实例名称无效,无法创建实例文件夹:";
// Asked before a Java runtime is fetched (%d: the Java release the version needs).
inline constexpr const char* kJavaDownloadQuestion =
    "需要 Java %d, 是否下载?\n将从 Mojang 下载它的 Java 运行环境, 放在启动器的 runtime 文件夹里。";
inline constexpr const char* kJavaInstallFailed = "Java 运行环境安装失败: ";
inline constexpr const char* kJavaInstallAdvice =
    "请检查网络连接后再次启动游戏, 已下载的文件不会重新下载; 也可以自行安装 Java, "
    "然后在设置中选择它。";

// The instance the user selected; an empty version means none.
struct LaunchSelection {
    std::string instanceName;
    std::string instanceVersion;
    // The user agreed to fetch the Java runtime the version needs when none installed fits.
    bool fetchJava = false;
};

// What a launch works on; each launch overwrites what the last one left.
struct LaunchData {
    std::string assetIndexName;
    VersionDescriptor versionDescriptor;
    std::vector<AssetObject> assetObjects;
    AssetIndexKind assetKind;
    DownloadList downloadList;
};

// Where a launch finds its world: the program folder (settings, registry, instances), the
// services, the host's path rules and how often a failed file is tried.
struct LaunchEnvironment {
    std::string programFolder = GetProgramFolder();
    Endpoints endpoints = Endpoints::BuiltIn();
    HostOs host = HostOs::Current();
    RetryPolicy retry;
    // Where the registered Java runtimes are looked for.
    std::vector<std::string> javaRoots = DefaultJavaRoots();
    // The longest a step that talks to servers (login, version file, asset index) may take
    // in all, whatever its requests' own limits and retries add up to.
    std::chrono::milliseconds stepTimeLimit = std::chrono::minutes(2);
};

// One launch, from the click on the start button to the end of the game, as its steps in
// order; the first step that fails ends it with at most one message. Runs on the launch
// thread, downloads what is missing itself and reports everything to the listener, ending
// with launch_events::Ended. The cancel flag ends it between steps and during the
// download; a game once started runs to its end.
class LaunchProcedure {
public:
    LaunchProcedure(LaunchListener& listener, CancelFlag& cancel, LaunchSelection selection,
                    LaunchData& data, LaunchEnvironment environment = {});
    ~LaunchProcedure();
    LaunchProcedure(const LaunchProcedure&) = delete;
    LaunchProcedure& operator=(const LaunchProcedure&) = delete;

    LaunchOutcome Run();

private:
    using Step = std::optional<LaunchOutcome> (LaunchProcedure::*)();

    LaunchOutcome RunSteps();
    std::optional<LaunchOutcome> CheckJava();
    std::optional<LaunchOutcome> CheckSelection();
    std::optional<LaunchOutcome> CountLaunch();
    std::optional<LaunchOutcome> LockGameFiles();
    std::optional<LaunchOutcome> LogIn();
    // Renews a Microsoft login that runs out soon, or checks (and renews) a login server's
    // tokens and fetches its agent. A login the service refused ends the launch with
    // kLoginExpired, for the window to ask the user to log in again.
    std::optional<LaunchOutcome> RenewAccount(const Account& account);
    std::optional<LaunchOutcome> LoadVersion();
    std::optional<LaunchOutcome> ChooseJavaRuntime();
    std::optional<LaunchOutcome> LoadAssets();
    std::optional<LaunchOutcome> ListMissingFiles();
    std::optional<LaunchOutcome> DownloadMissingFiles();
    std::optional<LaunchOutcome> BuildGameCommand();
    std::optional<LaunchOutcome> PrepareInstanceFolder();
    std::optional<LaunchOutcome> PlaceGameFiles();
    std::optional<LaunchOutcome> RunGame();

    void Report(LaunchEvent event) { listener_.OnLaunchEvent(std::move(event)); }
    // Tells the user and ends the launch.
    LaunchOutcome Fail(LaunchOutcome outcome, const std::string& text, Severity severity);
    CLauncherConfig LoadSettings() const;
    // Makes sure the version file of id, from Mojang's list of the source, is in the game
    // folder and holds what the list says; the reason for the user when it is not.
    std::optional<std::string> FetchListedVersionFile(const std::string& id);
    std::optional<LaunchOutcome> LoadPublishedVersion();
    // Fetches and installs Mojang's runtime for the version; its java, or the end of the
    // launch.
    std::optional<LaunchOutcome> InstallJavaRuntime(int major, const std::string& component);
    // Waits for the work left running beside the launch.
    void JoinBackgroundWork();

    LaunchListener& listener_;
    CancelFlag& cancel_;
    const LaunchSelection selection_;
    LaunchData& data_;
    const LaunchEnvironment environment_;

    std::string gamePath_;
    DownloadSource source_ = DownloadSource::kAutomatic;
    std::string commandLine_;
    // The Java this launch runs the game with, and its version as far as known.
    std::string javaPath_;
    std::string javaVersion_;
    std::string accessToken_;
    // The account the login step checked, as it left it: the game gets exactly that account
    // and those tokens, whatever the account menu changes while the files download.
    std::optional<Account> playingAccount_;
    std::string workingFolder_;
    bool showLog_ = false;
    // The usage count and the refresh of files that are already usable run beside the
    // launch, so a silent server never holds an installed game.
    std::thread ping_;
    std::thread refresh_;
    // Held from the version's files to the last file placed, so two launches into one
    // game folder (two copies of the launcher, or a shortcut while it runs) take turns and
    // neither uses a file the other is still writing.
    std::unique_ptr<platform::FileLock> gameFilesLock_;
};
