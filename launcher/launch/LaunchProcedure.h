#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/launch/HostOs.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadEntry.h"
#include "launcher/net/Endpoints.h"
#include "launcher/store/CLauncherConfig.h"

class LaunchReceiver;

// The texts a launch shows (caption "提示").
inline constexpr const char* kLoginFailedPrefix = "验证失败!";
inline constexpr const char* kLaunchDataFailed = "错误信息：获取启动参数失败\n";
inline constexpr const char* kVersionUnreadableText =
    "错误信息：获取启动参数失败\n错误代码:ERROR_LoadVersionObj";
inline constexpr const char* kAssetsUnreadableText =
    "错误信息：获取启动参数失败\n错误代码:ERROR_LoadAssertObj";
inline constexpr const char* kDownloadIncompleteText = "以下文件下载失败,无法启动游戏:";
inline constexpr const char* kInstanceNameUnsafeText = "实例名称无效,无法创建实例文件夹:";

// The instance the user selected; an empty version means none.
struct LaunchSelection {
    std::string instanceName;
    std::string instanceVersion;
};

// What a launch works on; the main window keeps it between launches and the download
// window reads the list. Each launch overwrites what the last one left.
struct LaunchData {
    std::string assetIndexName;
    VersionDescriptor versionDescriptor;
    std::vector<AssetObject> assetObjects;
    DownloadList downloadList;
};

// Where a launch stopped, so the window can follow up (for example reopen the settings
// when the stored password can no longer be read).
enum class LaunchOutcome {
    kNoInstance,
    kLoginFailed,
    kStoredPasswordLost,
    kVersionUnreadable,
    kAssetsUnreadable,
    kFilesRefused,
    kCancelledInDownload,
    kFilesStillMissing,
    kInstanceNameUnsafe,
    kGameNotStarted,
    kGameEnded,
};

// One launch, from the click on the start button to the end of the game, as its steps in
// order; the first step that fails ends it with at most one message. Runs on the launch
// thread and reports everything through the receiver.
class LaunchProcedure {
public:
    LaunchProcedure(LaunchReceiver& receiver, LaunchSelection selection, LaunchData& data,
                    std::string programFolder = GetProgramFolder(),
                    Endpoints endpoints = Endpoints::BuiltIn(), HostOs host = HostOs::Current());

    LaunchOutcome Run();

private:
    using Step = std::optional<LaunchOutcome> (LaunchProcedure::*)();

    std::optional<LaunchOutcome> CheckSelection();
    std::optional<LaunchOutcome> CountLaunch();
    std::optional<LaunchOutcome> LogIn();
    std::optional<LaunchOutcome> LoadVersion();
    std::optional<LaunchOutcome> LoadAssets();
    std::optional<LaunchOutcome> ListMissingFiles();
    std::optional<LaunchOutcome> DownloadMissingFiles();
    std::optional<LaunchOutcome> BuildGameCommand();
    std::optional<LaunchOutcome> PrepareInstanceFolder();
    std::optional<LaunchOutcome> RunGame();

    // Ends the busy state, tells the user and ends the launch.
    LaunchOutcome Fail(LaunchOutcome outcome, const std::string& text, int icon);
    CLauncherConfig LoadSettings() const;

    LaunchReceiver& receiver_;
    const LaunchSelection selection_;
    LaunchData& data_;
    const std::string programFolder_;
    const Endpoints endpoints_;
    const HostOs host_;

    std::string gamePath_;
    std::string commandLine_;
    std::string accessToken_;
    std::string workingFolder_;
    bool showLog_ = false;
};
