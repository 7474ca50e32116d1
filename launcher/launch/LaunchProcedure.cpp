#include "launcher/launch/LaunchProcedure.h"

#include "common/FileUtil.h"
#include "launcher/account/AccountStore.h"
#include "launcher/account/Authentication.h"
#include "launcher/account/UsagePing.h"
#include "launcher/app/LauncherMessages.h"
#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/LaunchReceiver.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"

namespace {

// A long list of failed files is cut, so the message box stays on the screen.
constexpr std::size_t kNamesShown = 10;

std::string FailedFilesText(const std::vector<std::string>& names) {
    std::string text = kDownloadIncompleteText;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        text += "\n" + names[i];
    }
    if (names.size() > kNamesShown) {
        text += "\n... (" + std::to_string(names.size()) + ")";
    }
    return text;
}

}  // namespace

LaunchProcedure::LaunchProcedure(LaunchReceiver& receiver, LaunchSelection selection,
                                 LaunchData& data, std::string programFolder, Endpoints endpoints,
                                 HostOs host)
    : receiver_(receiver),
      selection_(std::move(selection)),
      data_(data),
      programFolder_(std::move(programFolder)),
      endpoints_(std::move(endpoints)),
      host_(std::move(host)) {}

LaunchOutcome LaunchProcedure::Run() {
    static constexpr Step kSteps[] = {
        &LaunchProcedure::CheckSelection,       &LaunchProcedure::CountLaunch,
        &LaunchProcedure::LogIn,                &LaunchProcedure::LoadVersion,
        &LaunchProcedure::LoadAssets,           &LaunchProcedure::ListMissingFiles,
        &LaunchProcedure::DownloadMissingFiles, &LaunchProcedure::BuildGameCommand,
        &LaunchProcedure::PrepareInstanceFolder, &LaunchProcedure::RunGame,
    };
    for (const Step step : kSteps) {
        if (const std::optional<LaunchOutcome> end = (this->*step)()) {
            return *end;
        }
    }
    return LaunchOutcome::kGameEnded;
}

std::optional<LaunchOutcome> LaunchProcedure::CheckSelection() {
    if (selection_.instanceVersion.empty()) {
        receiver_.EndBusy();
        return LaunchOutcome::kNoInstance;
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::CountLaunch() {
    PingLaunchGame(endpoints_);
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::LogIn() {
    const CLauncherConfig settings = LoadSettings();
    // The files of this launch live in the game folder read here.
    gamePath_ = settings.GamePath();
    if (settings.IsGenuine() != "true") {
        return std::nullopt;
    }
    std::string error;
    if (Login(&error, endpoints_, programFolder_)) {
        return std::nullopt;
    }
    // A password that can no longer be read is told apart, so the window can ask for it.
    const LaunchOutcome outcome = error == kPasswordUnreadable ? LaunchOutcome::kStoredPasswordLost
                                                               : LaunchOutcome::kLoginFailed;
    return Fail(outcome, kLoginFailedPrefix + error, MB_ICONEXCLAMATION);
}

std::optional<LaunchOutcome> LaunchProcedure::LoadVersion() {
    // A failed refresh keeps the local copy, which is then loaded as it is.
    RefreshVersionFile(gamePath_, selection_.instanceVersion, endpoints_);
    if (!LoadVersionDescriptor(gamePath_, selection_.instanceVersion, data_.versionDescriptor)) {
        return Fail(LaunchOutcome::kVersionUnreadable, kVersionUnreadableText, MB_ICONHAND);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::LoadAssets() {
    data_.assetIndexName = data_.versionDescriptor.assets;
    data_.assetObjects.clear();
    if (data_.assetIndexName.empty()) {
        return std::nullopt;
    }
    RefreshAssetIndexFile(gamePath_, data_.assetIndexName, endpoints_);
    if (!LoadAssetIndex(gamePath_, data_.assetIndexName, data_.assetObjects)) {
        return Fail(LaunchOutcome::kAssetsUnreadable, kAssetsUnreadableText, MB_ICONHAND);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::ListMissingFiles() {
    std::string failure;
    const LaunchFiles files{gamePath_, selection_.instanceVersion, data_.versionDescriptor,
                            data_.assetObjects};
    if (!BuildDownloadList(files, endpoints_, data_.downloadList, failure, host_)) {
        return Fail(LaunchOutcome::kFilesRefused, kLaunchDataFailed + failure, MB_ICONHAND);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::DownloadMissingFiles() {
    if (data_.downloadList.empty()) {
        return std::nullopt;
    }
    receiver_.EndBusy();
    const DownloadOutcome outcome = receiver_.RunDownloadWindow(data_.downloadList);
    if (outcome.result == kDownloadComplete) {
        return std::nullopt;
    }
    if (outcome.result == kDownloadIncomplete) {
        // The game would start without its files and fail in ways the user cannot place.
        receiver_.ShowMessage(FailedFilesText(outcome.failedNames), MB_ICONHAND);
        return LaunchOutcome::kFilesStillMissing;
    }
    return LaunchOutcome::kCancelledInDownload;
}

std::optional<LaunchOutcome> LaunchProcedure::BuildGameCommand() {
    // Read afresh: the login above may have changed the account's part of the file.
    const CLauncherConfig settings = LoadSettings();
    gamePath_ = settings.GamePath();
    LaunchArguments arguments;
    arguments.descriptor = data_.versionDescriptor;
    arguments.javaPath = settings.JavaPath();
    arguments.gameFolder = gamePath_;
    arguments.instanceName = selection_.instanceName;
    if (settings.IsGenuine() == "true") {
        AccountStore account(SettingsFilePath(programFolder_));
        account.Load();
        arguments.playerName = account.selectedProfileName;
        arguments.accessToken = account.accessToken;
        arguments.uuid = account.selectedProfileId;
        arguments.userType = account.UserType();
    } else {
        arguments.playerName = settings.UserName();
        arguments.userType = "legacy";
    }
    accessToken_ = arguments.accessToken;
    showLog_ = settings.IsShowCmd() == "true";
    commandLine_ = BuildCommandLine(arguments, settings, host_);
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::PrepareInstanceFolder() {
    // The name comes from a hand-editable file and becomes a folder the game writes into.
    if (!IsSafeInstanceName(selection_.instanceName)) {
        return Fail(LaunchOutcome::kInstanceNameUnsafe,
                    kInstanceNameUnsafeText + selection_.instanceName, MB_ICONHAND);
    }
    workingFolder_ = InstanceFolder(gamePath_, selection_.instanceName) + "/";
    MakeDirectories(workingFolder_);
    // A new instance starts in Chinese; an existing options file keeps the user's choice.
    platform::WriteNewFile(workingFolder_ + "options.txt", "lang:zh_CN", 0644);
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::RunGame() {
    receiver_.EndBusy();
    const GameRun run{commandLine_, workingFolder_, showLog_, accessToken_};
    const std::optional<GameEnd> end = RunGameProcess(run, receiver_);
    if (!end) {
        return LaunchOutcome::kGameNotStarted;
    }
    const GameSetup setup{workingFolder_, programFolder_, selection_.instanceVersion, accessToken_};
    if (std::optional<CrashDiagnosis> crash = DiagnoseGameEnd(*end, setup)) {
        receiver_.GameCrashed(std::move(*crash));
    }
    return LaunchOutcome::kGameEnded;
}

LaunchOutcome LaunchProcedure::Fail(LaunchOutcome outcome, const std::string& text, int icon) {
    receiver_.EndBusy();
    receiver_.ShowMessage(text, icon);
    return outcome;
}

CLauncherConfig LaunchProcedure::LoadSettings() const {
    CLauncherConfig settings(programFolder_);
    settings.Load();
    return settings;
}
