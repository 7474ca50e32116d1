/*
 * Takes one launch of the game from the Java check to the look at how the game ended, as a table
 * of steps run in order. A step returns nothing to let the launch go on, or an outcome that ends
 * it there. Steps hand results on through members: the login sets the game folder, the download
 * source and the account, later steps fill the version, assets, Java and command line, and the
 * last one starts the process from them, so the order of the table matters. A lock in the game
 * folder keeps other launches out while files are fetched and placed. Two side threads may run
 * beside the steps and are joined before the last event goes out.
 */
#include "launcher/launch/LaunchProcedure.h"

#include "common/FileUtil.h"
#include "launcher/account/AccountList.h"
#include "launcher/account/Authentication.h"
#include "launcher/account/AuthlibInjectorAgent.h"
#include "launcher/account/LoginServer.h"
#include "launcher/account/MicrosoftLogin.h"
#include "launcher/account/UsagePing.h"
#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/launch/CommandLineBuilder.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/Libraries.h"
#include "launcher/java/JavaFactsCache.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/java/RuntimeInstall.h"
#include "launcher/launch/ReportedDownload.h"
#include "launcher/launch/StepDeadline.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/DownloadReceiver.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// A long list of failed files is cut, so the message box stays on the screen.
constexpr std::size_t kNamesShown = 10;

// Steps other than login and version loading get the asset index wording, which fits because those
// three are the bounded ones in RunSteps. A further bounded step needs a name of its own here.
std::string StepTimedOutText(LaunchStep step, std::chrono::milliseconds limit) {
    const char* name = step == LaunchStep::kLogIn         ? "登录账号"
                       : step == LaunchStep::kLoadVersion ? "获取版本文件"
                                                          : "获取资源索引";
    // Whole minutes are written as minutes, all else as seconds: 120000 ms becomes "2 分钟", 90000
    // ms stays "90 秒". The cast drops fractions, so 1500 ms reads as 1 second.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    const std::string duration = seconds >= 60 && seconds % 60 == 0
                                     ? std::to_string(seconds / 60) + " 分钟"
                                     : std::to_string(seconds) + " 秒";
    return std::string("启动已停止：“") + name + "”这一步在 " + duration +
           "内没有完成，服务器响应过慢或没有响应。请检查网络连接，或在设置的“下载源”中换一个"
           "下载源后再启动游戏。";
}

// Gives each failed file a line, with its reason where there is one, up to kNamesShown lines.
std::string FailedFilesText(const std::vector<FailedDownload>& failed) {
    std::string text = kDownloadIncompleteText;
    for (std::size_t i = 0; i < failed.size() && i < kNamesShown; ++i) {
        text += "\n" + failed[i].name;
        if (!failed[i].reason.empty()) {
            text += ": " + failed[i].reason;
        }
    }
    // The number is the total, not the rest: with 12 failed files, ten are named and the tail
    // reads "... (12)". Exactly ten files get no tail.
    if (failed.size() > kNamesShown) {
        text += "\n... (" + std::to_string(failed.size()) + ")";
    }
    return text + "\n" + kDownloadIncompleteAdvice;
}

// Who plays: the current account of the list, or with none left, the offline name of the
// settings.
Account PlayingAccount(const std::string& programFolder, const CLauncherConfig& settings) {
    AccountList accounts(programFolder);
    accounts.Load();
    // The list lives only for this call, so the account is handed back as a copy, not as the
    // pointer into it.
    if (const Account* current = accounts.Current()) {
        return *current;
    }
    return OfflineAccount(settings.UserName());
}

// The account's place in the list gets its renewed tokens. The list is read again: the
// account menu may have changed it meanwhile.
void KeepRenewedAccount(const std::string& programFolder, const Account& account,
                        const Account& renewed) {
    AccountList accounts(programFolder);
    accounts.Load();
    // The search uses the account as it was before the renewal, since that is what the stored list
    // still holds. An account removed from the list meanwhile is not put back.
    if (const std::optional<std::size_t> index = accounts.IndexOf(account)) {
        accounts.Replace(*index, renewed);
        accounts.Save();
    }
}

// Covers only what each kind of account has; the agent options of a login server account are added
// by BuildGameCommand, which knows the program folder.
void PutAccount(const Account& account, LaunchArguments& arguments) {
    arguments.playerName = account.profileName;
    arguments.uuid = account.uuid;
    arguments.accessToken = account.accessToken;
    arguments.userType = UserTypeOf(account);
    arguments.userProperties = account.userProperties;
    arguments.xuid = account.xuid;
}

}  // namespace

// The listener is kept by reference and must outlive the launch. The selection and the environment
// are taken by value, so later changes by the caller do not reach a running launch.
LaunchProcedure::LaunchProcedure(LaunchListener& listener, CancelFlag& cancel,
                                 LaunchSelection selection, LaunchData& data,
                                 LaunchEnvironment environment)
    : listener_(listener),
      cancel_(cancel),
      selection_(std::move(selection)),
      data_(data),
      environment_(std::move(environment)) {}

// Destroying a std::thread that is still joinable ends the program. After a normal Run both
// threads are joined already and this does nothing; it matters when Run was left by an exception.
LaunchProcedure::~LaunchProcedure() {
    JoinBackgroundWork();
}

LaunchOutcome LaunchProcedure::Run() {
    const LaunchOutcome outcome = RunSteps();
    // The lock goes first, so a launch waiting for this game folder need not wait for the side
    // threads too. After RunGame it is already released and the reset does nothing.
    gameFilesLock_.reset();
    // Joined before the last report, so no thread of this launch is still at work once the
    // listener hears Ended. Ended can therefore come late when a ping or refresh is slow.
    JoinBackgroundWork();
    Report(launch_events::Ended{outcome});
    return outcome;
}

LaunchOutcome LaunchProcedure::RunSteps() {
    struct Entry {
        // Empty for a step that runs without being announced to the listener.
        std::optional<LaunchStep> step;
        Step run;
        // Steps that only wait for servers are bounded as a whole; the download shows its
        // own progress and limits, and the game is the user's.
        bool bounded = false;
    };
    // Later entries rely on earlier ones: LogIn reads the game folder that LockGameFiles locks,
    // LoadVersion supplies the descriptor that tells ChooseJavaRuntime which Java is needed, and
    // the file list needs both the version and the asset index. Check what a step reads before
    // moving it.
    static constexpr Entry kSteps[] = {
        {LaunchStep::kCheckJava, &LaunchProcedure::CheckJava},
        {std::nullopt, &LaunchProcedure::CheckSelection},
        {std::nullopt, &LaunchProcedure::CountLaunch},
        {LaunchStep::kLogIn, &LaunchProcedure::LogIn, true},
        {std::nullopt, &LaunchProcedure::LockGameFiles},
        {LaunchStep::kLoadVersion, &LaunchProcedure::LoadVersion, true},
        {std::nullopt, &LaunchProcedure::ChooseJavaRuntime},
        {LaunchStep::kLoadAssets, &LaunchProcedure::LoadAssets, true},
        {LaunchStep::kListMissingFiles, &LaunchProcedure::ListMissingFiles},
        {LaunchStep::kDownload, &LaunchProcedure::DownloadMissingFiles},
        {std::nullopt, &LaunchProcedure::BuildGameCommand},
        {LaunchStep::kPrepareInstance, &LaunchProcedure::PrepareInstanceFolder},
        {std::nullopt, &LaunchProcedure::PlaceGameFiles},
        {LaunchStep::kRunGame, &LaunchProcedure::RunGame},
    };
    for (const Entry& entry : kSteps) {
        // Once the game runs it is the user's; before that a cancel ends the launch.
        if (cancel_.IsCancelled()) {
            return LaunchOutcome::kCancelled;
        }
        if (entry.step) {
            Report(launch_events::StepStarted{*entry.step});
        }
        if (!entry.bounded) {
            // Unbounded steps end only by themselves or by a cancel they notice; a cancel they
            // miss is caught at the top of the next round.
            if (const std::optional<LaunchOutcome> end = (this->*entry.run)()) {
                return *end;
            }
            continue;
        }
        std::optional<LaunchOutcome> end;
        bool expired = false;
        {
            // The deadline lives only in this block, so each bounded step gets the full limit for
            // itself and none of it runs on into the next step.
            const StepDeadline deadline(cancel_, environment_.stepTimeLimit);
            end = (this->*entry.run)();
            expired = deadline.Expired();
        }
        // A step that ran out of time may come back as cancelled, or empty if it finished all the
        // same; both are reported as a timeout, so the player does not see a cancel nobody asked
        // for. Any other outcome, such as kLoginFailed, names its own cause and stands.
        if (expired && (!end || *end == LaunchOutcome::kCancelled)) {
            // Reading the step without a test relies on each bounded entry of the table having
            // one.
            return Fail(LaunchOutcome::kStepTimedOut,
                        StepTimedOutText(*entry.step, environment_.stepTimeLimit),
                        Severity::kError);
        }
        if (end) {
            return *end;
        }
    }
    // RunGame, the last entry, returns an outcome on each of its paths, so the loop does not
    // normally run out to here.
    return LaunchOutcome::kGameEnded;
}

std::optional<LaunchOutcome> LaunchProcedure::CheckJava() {
    // An automatic choice is made once the version's needs are known, and can fetch a
    // runtime; a Java the player chose needs one registered, as it always did.
    if (LoadSettings().IsJavaAutomatic()) {
        return std::nullopt;
    }
    // Only whether a Java is found counts here. The path and version are dropped, and
    // ChooseJavaRuntime takes the player's choice from the settings.
    std::string path;
    std::string version;
    if (FindJava(path, version, environment_.javaRoots)) {
        return std::nullopt;
    }
    Report(launch_events::JavaMissing{});
    return LaunchOutcome::kNoJava;
}

std::optional<LaunchOutcome> LaunchProcedure::CheckSelection() {
    // Ends without a message box: the outcome in the Ended event is all the window gets.
    if (selection_.instanceVersion.empty()) {
        return LaunchOutcome::kNoInstance;
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::CountLaunch() {
    // The thread has its own copy of the endpoints and touches no member, so the steps can go on
    // beside it. It is not given the cancel flag, so a cancelled launch still waits for it in
    // JoinBackgroundWork.
    ping_ = std::thread([endpoints = environment_.endpoints] { PingLaunchGame(endpoints); });
    return std::nullopt;
}

// Takes one of three ways: an offline account is used as it is, an account of another host or
// service goes through RenewAccount, and one of the built-in host logs in with what is stored in
// the program folder. Each way that lets the launch go on sets playingAccount_.
std::optional<LaunchOutcome> LaunchProcedure::LogIn() {
    const CLauncherConfig settings = LoadSettings();
    // The files of this launch live in the game folder read here.
    gamePath_ = settings.GamePath();
    source_ = settings.GetDownloadSource();
    const Account account = PlayingAccount(environment_.programFolder, settings);
    if (account.kind == AccountKind::kOffline) {
        playingAccount_ = account;
        return std::nullopt;
    }
    if (!account.UsesBuiltInHost()) {
        return RenewAccount(account);
    }
    std::string error;
    if (Login(&error, environment_.endpoints, environment_.programFolder, &cancel_.Flag())) {
        // The login kept its fresh tokens beside the settings.
        playingAccount_ = PlayingAccount(environment_.programFolder, LoadSettings());
        return std::nullopt;
    }
    // Asked before the error is looked at, because a login broken off by a cancel fails too and
    // would otherwise be shown as a wrong login.
    if (cancel_.IsCancelled()) {
        return LaunchOutcome::kCancelled;
    }
    // A password that can no longer be read is told apart, so the window can ask for it.
    const LaunchOutcome outcome = error == kPasswordUnreadable ? LaunchOutcome::kStoredPasswordLost
                                                               : LaunchOutcome::kLoginFailed;
    return Fail(outcome, kLoginFailedPrefix + error, Severity::kWarning);
}

// Gets fresh tokens for a Microsoft or login server account. The order after the request matters:
// store the new tokens, then look for a cancel, then for a refusal, and only then for other
// failures.
std::optional<LaunchOutcome> LaunchProcedure::RenewAccount(const Account& account) {
    std::optional<Account> renewed;
    std::string error;
    bool refused = false;
    if (account.kind == AccountKind::kMicrosoft) {
        // Tokens that are still good are used without asking the service, so such a launch does
        // not depend on its answer.
        if (!NeedsRenewal(account)) {
            playingAccount_ = account;
            return std::nullopt;
        }
        MicrosoftLogin login(environment_.endpoints.accounts, &cancel_.Flag());
        renewed = login.Renew(account);
        error = login.Error().text;
        refused = login.Error().failure == MicrosoftFailure::kLoginExpired;
    } else {
        LoginServerClient client(&cancel_.Flag());
        renewed = client.Revalidate(account);
        error = client.Error().text;
        refused = client.Error().failure == LoginServerFailure::kLoginExpired;
    }
    // A renewal may have revoked the old tokens: the new ones are kept at once, whatever
    // happens next in this launch.
    if (renewed) {
        KeepRenewedAccount(environment_.programFolder, account, *renewed);
    }
    if (cancel_.IsCancelled()) {
        return LaunchOutcome::kCancelled;
    }
    // The window asks the user to log in again; no message of its own is needed.
    if (refused) {
        return LaunchOutcome::kLoginExpired;
    }
    if (!renewed) {
        return Fail(LaunchOutcome::kLoginFailed, kLoginFailedPrefix + error, Severity::kWarning);
    }
    // A login server account also needs the agent file, which BuildGameCommand later names in the
    // agent options. It is fetched after the tokens are stored, so a failure here does not lose
    // them.
    if (account.kind == AccountKind::kLoginServer &&
        !EnsureAgent(environment_.programFolder, environment_.endpoints, source_, error,
                     &cancel_.Flag())) {
        if (cancel_.IsCancelled()) {
            return LaunchOutcome::kCancelled;
        }
        return Fail(LaunchOutcome::kLoginFailed, kLoginFailedPrefix + error, Severity::kWarning);
    }
    // Set last, once nothing can fail any more, so a set playingAccount_ means the login is
    // complete.
    playingAccount_ = std::move(renewed);
    return std::nullopt;
}

// Tries the lock again and again instead of blocking on it, so a cancel is noticed while waiting.
// The step has no time limit: the wait lasts as long as the other launch holds the lock.
std::optional<LaunchOutcome> LaunchProcedure::LockGameFiles() {
    // How often a waiting launch looks whether the other one is done.
    constexpr std::chrono::milliseconds kLockPoll{200};
    const std::string lockFile = gamePath_ + "/.launch.lock";
    // The lock file can only be created in a folder that exists, and a fresh game folder may not
    // be there yet.
    MakeDirectories(lockFile);
    for (bool told = false;;) {
        auto lock =
            std::make_unique<platform::FileLock>(lockFile, platform::FileLock::Mode::kTryOnce);
        if (lock->Held()) {
            // Moved into the member so the lock outlives this step: it is held until RunGame or
            // the end of Run releases it.
            gameFilesLock_ = std::move(lock);
            return std::nullopt;
        }
        // A game folder where no lock can be made (read-only, say) is used as before.
        if (!lock->Busy()) {
            return std::nullopt;
        }
        // The wait is announced once, not on each round of the poll.
        if (!told) {
            Report(launch_events::StepStarted{LaunchStep::kWaitForOtherLaunch});
            told = true;
        }
        if (cancel_.WaitFor(kLockPoll)) {
            return LaunchOutcome::kCancelled;
        }
    }
}

// The result is the reason for a failure; empty means the version file is in place. Nothing is
// reported from here, so the caller can look for a cancel first and drop the text.
std::optional<std::string> LaunchProcedure::FetchListedVersionFile(const std::string& id) {
    const std::string manifestPath = VersionListPath(gamePath_, source_);
    std::optional<ManifestVersion> listed = ListedVersion(manifestPath, id);
    if (!listed) {
        // The list is fetched when the version picker opens; a launch from a fresh game
        // folder fetches it here.
        FetchVersionList({environment_.endpoints, manifestPath, {}, source_}, &cancel_.Flag());
        listed = ListedVersion(manifestPath, id);
    }
    if (!listed) {
        return "版本列表中没有版本 " + id + "，请在 “下载源” 中换一个下载源，或检查网络连接。";
    }
    const std::vector<std::string> urls =
        CandidateUrls(listed->url, source_, environment_.endpoints);
    // The list supplies an address and a SHA-1 for the version file; -1 stands where the other
    // calls pass a published size.
    if (!FetchPublishedFile(VersionDescriptorPath(gamePath_, id), urls, listed->sha1, -1,
                            transfer_limits::kVersionFile, environment_.retry, &cancel_.Flag())) {
        return "无法下载版本 " + id + " 的版本文件，请检查网络连接后再次启动游戏。";
    }
    return std::nullopt;
}

// Loads the version from disk if it can. Otherwise it walks up the chain of ancestors, fetches
// what is missing or cannot be parsed, and loads again.
std::optional<LaunchOutcome> LaunchProcedure::LoadPublishedVersion() {
    std::string failure;
    if (LoadVersionDescriptor(gamePath_, selection_.instanceVersion, data_.versionDescriptor,
                              &failure)) {
        return std::nullopt;
    }
    // The version and each missing ancestor come from the list, one generation at a time.
    std::string id = selection_.instanceVersion;
    // For a version A that inherits from B, the first round handles A and the second B, whose
    // empty inheritsFrom ends the loop. The limit of eight rounds also ends a chain that leads
    // back to itself.
    for (int generation = 0; generation < 8 && !id.empty(); ++generation) {
        // Fresh in each round, so no inheritsFrom from the generation before can be left in it.
        VersionDescriptor own;
        const auto text = ReadWholeFile(VersionDescriptorPath(gamePath_, id));
        if (!text || !ParseVersionDescriptor(*text, own)) {
            if (const auto reason = FetchListedVersionFile(id)) {
                if (cancel_.IsCancelled()) {
                    return LaunchOutcome::kCancelled;
                }
                return Fail(LaunchOutcome::kVersionUnreadable,
                            std::string(kLaunchDataFailed) + *reason, Severity::kError);
            }
            // The fetch leaves its result on disk, so the file is read again to learn the next
            // ancestor.
            const auto fetched = ReadWholeFile(VersionDescriptorPath(gamePath_, id));
            if (!fetched || !ParseVersionDescriptor(*fetched, own)) {
                // No message here: the load after the loop meets the same file and supplies the
                // failure text.
                break;
            }
        }
        id = own.inheritsFrom;
    }
    // The loop only puts files in place; this load fills the descriptor that the rest of the
    // launch uses.
    if (!LoadVersionDescriptor(gamePath_, selection_.instanceVersion, data_.versionDescriptor,
                               &failure)) {
        return Fail(LaunchOutcome::kVersionUnreadable, std::string(kLaunchDataFailed) + failure,
                    Severity::kError);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::LoadVersion() {
    if (source_ != DownloadSource::kMirror) {
        return LoadPublishedVersion();
    }
    // A version file that loads as it is starts the game at once; the mirror's copy is
    // fetched beside the launch for the next start. Without a usable copy the launch
    // waits for the mirror.
    if (LoadVersionDescriptor(gamePath_, selection_.instanceVersion, data_.versionDescriptor)) {
        return std::nullopt;
    }
    // No result is taken from the refresh; whether the load below succeeds decides if the launch
    // goes on.
    RefreshVersionFile(gamePath_, selection_.instanceVersion, environment_.endpoints, {},
                       &cancel_.Flag());
    if (cancel_.IsCancelled()) {
        return LaunchOutcome::kCancelled;
    }
    if (!LoadVersionDescriptor(gamePath_, selection_.instanceVersion, data_.versionDescriptor)) {
        return Fail(LaunchOutcome::kVersionUnreadable, kVersionUnreadableText, Severity::kError);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::ChooseJavaRuntime() {
    const CLauncherConfig settings = LoadSettings();
    if (!settings.IsJavaAutomatic()) {
        // The player's choice is taken as it stands, without comparing it with what the version
        // needs.
        javaPath_ = settings.JavaPath();
        javaVersion_ = settings.JavaVer();
        return std::nullopt;
    }
    const int required = RequiredJavaMajor(data_.versionDescriptor);
    JavaFactsCache facts(environment_.programFolder);
    const std::vector<JavaCandidate> installed = ListJavaWithFacts(environment_.javaRoots, facts);
    if (const std::optional<JavaCandidate> chosen = ChooseJava(installed, required)) {
        javaPath_ = chosen->path;
        javaVersion_ = chosen->version;
        return std::nullopt;
    }
    const std::string component = RuntimeComponentFor(data_.versionDescriptor);
    // The component name goes on to the runtime's install folder, so it is checked before a
    // download is even offered. An empty platform means there is no runtime to offer for this
    // machine.
    if (!IsSafeComponentName(component) || RuntimePlatform(environment_.host).empty()) {
        const std::string text = "这个版本需要 Java " + std::to_string(required) +
                                 ", 但本机没有合适的 Java, Mojang 也没有为这台电脑提供 (" +
                                 environment_.host.name + " " + environment_.host.arch +
                                 ")。\n请自行安装 Java " + std::to_string(required) +
                                 ", 然后在设置中选择它, 或保留 “自动选择”。";
        return Fail(LaunchOutcome::kNoJava, text, Severity::kWarning);
    }
    // Without the user's consent the launch ends here with an offer. The window starts a new
    // launch with fetchJava set, which comes back to this point and goes on to the install.
    if (!selection_.fetchJava) {
        Report(launch_events::JavaDownloadOffered{required, component});
        return LaunchOutcome::kJavaDownloadOffered;
    }
    return InstallJavaRuntime(required, component);
}

// Works down three levels: the index names a manifest for this platform and component, the
// manifest names the files, and the missing ones are downloaded. Java is set for the launch only
// after Finish has accepted the result.
std::optional<LaunchOutcome> LaunchProcedure::InstallJavaRuntime(int major,
                                                                 const std::string& component) {
    const Endpoints& endpoints = environment_.endpoints;
    const std::string wanted = "Java " + std::to_string(major) + " (" + component + ")";
    std::string index;
    for (const std::string& url : CandidateUrls(endpoints.JavaRuntimeIndexUrl(), source_, endpoints)) {
        // A body cut at the limit is no index, whatever it begins with.
        if (FetchToBuffer(index, transfer_limits::kJavaRuntimeIndex.maxBytes, url,
                          transfer_limits::kJavaRuntimeIndex.totalTime, &cancel_.Flag()) &&
            index.size() + 1 < std::size_t(transfer_limits::kJavaRuntimeIndex.maxBytes)) {
            break;
        }
        // Throws away a partial body, since the test below takes anything left in the buffer for a
        // complete index.
        index.clear();
    }
    // A cancel also leaves the index empty, so it has to be told apart before the failure message.
    if (cancel_.IsCancelled()) {
        return LaunchOutcome::kCancelled;
    }
    if (index.empty()) {
        return Fail(LaunchOutcome::kNoJava,
                    std::string(kJavaInstallFailed) + "无法获取 Mojang 的 Java 运行环境列表。\n" +
                        kJavaInstallAdvice,
                    Severity::kError);
    }
    const std::string platform = RuntimePlatform(environment_.host);
    const std::optional<RuntimeManifestRef> ref = FindRuntimeManifest(index, platform, component);
    if (!ref) {
        return Fail(LaunchOutcome::kNoJava,
                    "Mojang 没有为这台电脑 (" + platform + ") 提供 " + wanted +
                        "。\n请自行安装 Java " + std::to_string(major) + ", 然后在设置中选择它。",
                    Severity::kWarning);
    }
    RuntimeInstall install(OwnRuntimeFolder(environment_.programFolder), component);
    if (!FetchPublishedFile(install.ManifestPath(), CandidateUrls(ref->url, source_, endpoints),
                            ref->sha1, ref->size, transfer_limits::kJavaRuntimeIndex,
                            environment_.retry, &cancel_.Flag())) {
        if (cancel_.IsCancelled()) {
            return LaunchOutcome::kCancelled;
        }
        return Fail(LaunchOutcome::kNoJava,
                    std::string(kJavaInstallFailed) + wanted + " 的文件清单无法下载。\n" +
                        kJavaInstallAdvice,
                    Severity::kError);
    }
    std::string failure;
    // A manifest that cannot be read back goes to the parser as empty text, so there is one
    // failure path instead of two.
    const auto files =
        ParseRuntimeManifest(ReadWholeFile(install.ManifestPath()).value_or(""), failure);
    if (!files) {
        return Fail(LaunchOutcome::kNoJava, std::string(kJavaInstallFailed) + wanted + ": " + failure,
                    Severity::kError);
    }
    // Empty when the files are already in place, say from an earlier try. No download is reported
    // then, but Finish still runs.
    const DownloadList missing = install.MissingFiles(*files, source_, endpoints);
    if (!missing.empty()) {
        const launch_events::DownloadEnded end =
            RunReportedDownload(missing, listener_, cancel_, environment_.retry);
        if (end.result == kDownloadIncomplete) {
            return Fail(LaunchOutcome::kFilesStillMissing, FailedFilesText(end.failed),
                        Severity::kError);
        }
        // Complete and incomplete are dealt with by now, so what is left is a download that was
        // cancelled.
        if (end.result != kDownloadComplete) {
            return LaunchOutcome::kCancelledInDownload;
        }
    }
    if (!install.Finish(*files, failure)) {
        return Fail(LaunchOutcome::kNoJava,
                    std::string(kJavaInstallFailed) + wanted + ": " + failure + "\n" +
                        kJavaInstallAdvice,
                    Severity::kError);
    }
    javaPath_ = install.JavaPath();
    javaVersion_ = ref->versionName;
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::LoadAssets() {
    const VersionDescriptor& descriptor = data_.versionDescriptor;
    data_.assetIndexName = descriptor.AssetIndexName();
    // The launch data is handed in from outside and may hold values of an earlier launch; objects
    // and kind are emptied so nothing of them mixes with this version's.
    data_.assetObjects.clear();
    data_.assetKind = {};
    if (source_ != DownloadSource::kMirror) {
        // The index Mojang names with its SHA-1: the local copy is checked, a changed or
        // missing one fetched.
        if (!data_.assetIndexName.empty() && !descriptor.assetIndex.url.empty()) {
            // The result of the fetch is not tested. After the check for a cancel, what
            // LoadAssetIndex can read decides whether the launch goes on.
            FetchPublishedFile(AssetIndexPath(gamePath_, data_.assetIndexName),
                               CandidateUrls(descriptor.assetIndex.url, source_,
                                             environment_.endpoints),
                               descriptor.assetIndex.sha1, descriptor.assetIndex.size,
                               transfer_limits::kAssetIndex, environment_.retry, &cancel_.Flag());
        }
        if (cancel_.IsCancelled()) {
            return LaunchOutcome::kCancelled;
        }
        // A version that names no asset index passes with an empty object list instead of failing.
        if (!data_.assetIndexName.empty() &&
            !LoadAssetIndex(gamePath_, data_.assetIndexName, data_.assetObjects,
                            &data_.assetKind)) {
            return Fail(LaunchOutcome::kAssetsUnreadable, kAssetsUnreadableText, Severity::kError);
        }
        return std::nullopt;
    }
    // With the mirror the local index is tried first, and the launch waits for a fetch only when
    // that one cannot be loaded.
    if (!data_.assetIndexName.empty() &&
        !LoadAssetIndex(gamePath_, data_.assetIndexName, data_.assetObjects, &data_.assetKind)) {
        RefreshAssetIndexFile(gamePath_, data_.assetIndexName, environment_.endpoints, {},
                              &cancel_.Flag());
        if (cancel_.IsCancelled()) {
            return LaunchOutcome::kCancelled;
        }
        if (!LoadAssetIndex(gamePath_, data_.assetIndexName, data_.assetObjects,
                            &data_.assetKind)) {
            return Fail(LaunchOutcome::kAssetsUnreadable, kAssetsUnreadableText, Severity::kError);
        }
    }
    // Both files are in use now; the refresh replaces them whole, for the next start. The
    // launch's cancel (the program quits) ends it too.
    refresh_ = std::thread([gamePath = gamePath_, version = selection_.instanceVersion,
                            index = data_.assetIndexName, endpoints = environment_.endpoints,
                            cancel = &cancel_.Flag()] {
        // Works on copies of the folder, version, index name and endpoints, so it shares no member
        // with the steps running beside it. Only the cancel flag is shared, and it must stay alive
        // until the thread is joined.
        RefreshVersionFile(gamePath, version, endpoints, {}, cancel);
        if (!index.empty()) {
            RefreshAssetIndexFile(gamePath, index, endpoints, {}, cancel);
        }
    });
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::ListMissingFiles() {
    std::string failure;
    const LaunchFiles files{gamePath_,          selection_.instanceVersion, data_.versionDescriptor,
                            data_.assetObjects, data_.assetKind,          source_};
    // An empty list counts as success and means nothing has to be fetched. A false result means
    // the list could not be made, and the failure text says why.
    if (!BuildDownloadList(files, environment_.endpoints, data_.downloadList, failure,
                           environment_.host)) {
        return Fail(LaunchOutcome::kFilesRefused, kLaunchDataFailed + failure, Severity::kError);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::DownloadMissingFiles() {
    // With nothing to fetch the listener hears of the step but gets no DownloadStarted or
    // DownloadEnded.
    if (data_.downloadList.empty()) {
        return std::nullopt;
    }
    const launch_events::DownloadEnded end =
        RunReportedDownload(data_.downloadList, listener_, cancel_, environment_.retry);
    if (end.result == kDownloadComplete) {
        return std::nullopt;
    }
    if (end.result == kDownloadIncomplete) {
        // The game would start without its files and fail in ways the user cannot place.
        return Fail(LaunchOutcome::kFilesStillMissing, FailedFilesText(end.failed),
                    Severity::kError);
    }
    return LaunchOutcome::kCancelledInDownload;
}

std::optional<LaunchOutcome> LaunchProcedure::BuildGameCommand() {
    // Read afresh: the login above may have changed the account's part of the file.
    const CLauncherConfig settings = LoadSettings();
    gamePath_ = settings.GamePath();
    LaunchArguments arguments;
    arguments.descriptor = data_.versionDescriptor;
    arguments.javaPath = javaPath_;
    arguments.gameFolder = gamePath_;
    arguments.instanceName = selection_.instanceName;
    // LogIn sets playingAccount_ on each path that reaches this step, so the account used is the
    // one that was logged in, even if the user picked another in the menu meanwhile. The list is
    // asked only when it is unset.
    const Account account =
        playingAccount_ ? *playingAccount_ : PlayingAccount(environment_.programFolder, settings);
    PutAccount(account, arguments);
    if (account.kind == AccountKind::kLoginServer && !account.UsesBuiltInHost()) {
        arguments.agentOptions = AgentOptions(AgentPath(environment_.programFolder), account);
    }
    const VersionDescriptor& descriptor = data_.versionDescriptor;
    // Only these two kinds of index have the game read assets by name from a folder; for the
    // others the field keeps its default.
    if (data_.assetKind.isVirtual || data_.assetKind.mapToResources) {
        arguments.gameAssetsFolder =
            GameAssetsFolder(gamePath_, data_.assetIndexName, data_.assetKind,
                             InstanceFolder(gamePath_, selection_.instanceName));
    }
    // The file is looked for first, so the command line does not point the game at a logging
    // configuration that is not there.
    if (!descriptor.loggingFileId.empty() &&
        FileExists(LogConfigPath(gamePath_, descriptor.loggingFileId))) {
        arguments.logConfigPath = LogConfigPath(gamePath_, descriptor.loggingFileId);
    }
    // Kept beside the command line because RunGame hands it to the process reader and the crash
    // diagnosis, where the token has to be recognised to be masked.
    accessToken_ = arguments.accessToken;
    // The setting is text: anything but exactly "true" leaves the log hidden.
    showLog_ = settings.IsShowCmd() == "true";
    commandLine_ = BuildCommandLine(arguments, settings, environment_.host);
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::PrepareInstanceFolder() {
    // The name comes from a hand-editable file and becomes a folder the game writes into.
    if (!IsSafeInstanceName(selection_.instanceName)) {
        return Fail(LaunchOutcome::kInstanceNameUnsafe,
                    kInstanceNameUnsafeText + selection_.instanceName, Severity::kError);
    }
    // The slash at the end is needed, as file names such as options.txt are appended directly.
    workingFolder_ = InstanceFolder(gamePath_, selection_.instanceName) + "/";
    MakeDirectories(workingFolder_);
    // A folder the game cannot write to (read-only, full disk) would let it start and fail
    // out of sight; the player is told which folder and why instead.
    if (const std::optional<std::string> reason = ReplaceGameOutputLog(workingFolder_)) {
        return Fail(LaunchOutcome::kGameNotStarted,
                    std::string(kInstanceFolderUnwritable) + "\n" +
                        platform::NormalizePath(workingFolder_) + "\n原因: " + *reason + "\n" +
                        kInstanceFolderAdvice,
                    Severity::kError);
    }
    // A new instance starts in Chinese; an existing options file keeps the user's choice.
    platform::WriteNewFile(workingFolder_ + "options.txt", "lang:zh_CN", 0644);
    return std::nullopt;
}

// Runs after the download, because it unpacks natives from library archives that must be on disk
// by then.
std::optional<LaunchOutcome> LaunchProcedure::PlaceGameFiles() {
    const VersionDescriptor& descriptor = data_.versionDescriptor;
    std::string failure;
    const std::vector<LibraryFile> libraries = ResolveLibraries(
        descriptor, gamePath_, environment_.host, source_, environment_.endpoints);
    // The natives folder goes by the version's id, not the instance's name, so two instances of
    // one version share it. It is filled before RunGame gives up the lock on the game folder.
    if (!ExtractNatives(libraries, NativesFolder(gamePath_, descriptor.id), failure,
                        &cancel_.Flag())) {
        return Fail(LaunchOutcome::kFilesStillMissing, kLaunchDataFailed + failure,
                    Severity::kError);
    }
    // The first condition skips this with the mirror as source: no named assets are placed then
    // and the step still succeeds.
    if (source_ != DownloadSource::kMirror &&
        !PlaceNamedAssets(gamePath_, data_.assetIndexName, data_.assetObjects, data_.assetKind,
                          InstanceFolder(gamePath_, selection_.instanceName), failure)) {
        return Fail(LaunchOutcome::kFilesStillMissing, kLaunchDataFailed + failure,
                    Severity::kError);
    }
    return std::nullopt;
}

std::optional<LaunchOutcome> LaunchProcedure::RunGame() {
    // Every file of this start is in place and checked: another launch may go on.
    gameFilesLock_.reset();
    // With version 17 and path /usr/bin/java this gives "Java 17 (/usr/bin/java)"; without a known
    // version, the path alone. The text goes into the first line of the log and into the crash
    // diagnosis.
    const std::string java = javaVersion_.empty() ? javaPath_ : "Java " + javaVersion_ + " (" + javaPath_ + ")";
    const GameRun run{commandLine_, workingFolder_, showLog_, accessToken_,
                      "使用 " + java + " 启动游戏\n"};
    // Blocks until the game has ended. The listener is passed along, so events about the running
    // game can go out during the call.
    const std::optional<GameEnd> end = RunGameProcess(run, listener_);
    if (!end) {
        return LaunchOutcome::kGameNotStarted;
    }
    // The files the game left behind are read here, on the launch thread, after its end.
    const GameSetup setup{workingFolder_, environment_.programFolder, selection_.instanceVersion,
                          accessToken_, java};
    // Nothing comes back for an end that is no crash. A crash is told by its event alone; the
    // outcome is kGameEnded either way.
    if (std::optional<CrashDiagnosis> crash = DiagnoseGameEnd(*end, setup)) {
        Report(launch_events::GameCrashed{std::move(*crash)});
    }
    return LaunchOutcome::kGameEnded;
}

// Reports the message and hands the outcome back, so a step can do both in one return statement.
// Call it only when the step ends there, since a launch shows at most one message.
LaunchOutcome LaunchProcedure::Fail(LaunchOutcome outcome, const std::string& text,
                                    Severity severity) {
    Report(launch_events::UserMessage{text, severity});
    return outcome;
}

// Reads the file anew on each call, so a step sees what the login or the settings window has saved
// since the last one. Keep the returned copy when several values must fit together.
CLauncherConfig LaunchProcedure::LoadSettings() const {
    CLauncherConfig settings(environment_.programFolder);
    settings.Load();
    return settings;
}

void LaunchProcedure::JoinBackgroundWork() {
    // Joining a thread that never started or was already joined throws, hence the test. It lets
    // Run and the destructor both call this, and covers refresh_, which is started only with the
    // mirror as source.
    for (std::thread* work : {&ping_, &refresh_}) {
        if (work->joinable()) {
            work->join();
        }
    }
}
