#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/net/DownloadReceiver.h"

// How much a message for the user weighs; the windows pick the icon.
enum class Severity { kInformation, kWarning, kError };

// Where a launch stopped, so the window can follow up (for example reopen the settings
// when the stored password can no longer be read).
enum class LaunchOutcome {
    kNoJava,
    kJavaDownloadOffered,
    kNoInstance,
    kLoginFailed,
    kStoredPasswordLost,
    // The account's service refused its stored login: the user must log in again.
    kLoginExpired,
    kVersionUnreadable,
    kAssetsUnreadable,
    kFilesRefused,
    kCancelledInDownload,
    kFilesStillMissing,
    // A step that talks to servers did not end within its time limit.
    kStepTimedOut,
    kInstanceNameUnsafe,
    kGameNotStarted,
    kGameEnded,
    kCancelled,
};

// The steps of a launch, in the order they run.
enum class LaunchStep {
    kCheckJava,
    kLogIn,
    // Another launch (of this program or a second copy of it) is fetching files into the
    // same game folder: this one waits until it is done, then checks what it left.
    kWaitForOtherLaunch,
    kLoadVersion,
    kLoadAssets,
    kListMissingFiles,
    kDownload,
    kPrepareInstance,
    kRunGame,
};

// What a launch reports, as plain values. A launch reports in this order: steps, then at
// most two downloads (started, its progress, ended: a Java runtime the user agreed to
// fetch, then the game's files), then either one message (or that no Java is registered,
// or that one can be fetched) or the game (started, output, ended, and crashed when it
// did), and always Ended last.
namespace launch_events {

struct StepStarted {
    LaunchStep step;
};
// The missing files are being fetched; the user may cancel.
struct DownloadStarted {
    int fileCount;
};
// Entries done (in place or given up) of count.
struct DownloadIndex {
    int done;
    int count;
};
// One of the files in flight and the size its answer announced (-1: unknown).
struct DownloadFile {
    std::string name;
    int size;
};
// KiB received of KiB total of the file last named (total 0: not announced).
struct DownloadProgress {
    int receivedKiB;
    int totalKiB;
};
// Bytes of the whole download so far, and of the whole list (-1: the size of some entry is
// not known yet).
struct DownloadBytes {
    std::int64_t received;
    std::int64_t total;
};
// Bytes received by all transfers in the last second.
struct DownloadSpeed {
    int bytesPerSecond;
};
// A transfer failed and waits for attempt number attempt of tries.
struct DownloadRetrying {
    int attempt;
    int tries;
};
// The download is over: a DownloadResult and, for kDownloadIncomplete, the files given up
// and why, in list order.
struct DownloadEnded {
    int result;
    std::vector<FailedDownload> failed;
};
// No Java runtime is registered: the window offers to install one.
struct JavaMissing {};
// No installed Java fits the version, and Mojang publishes one that does: the window asks
// whether to fetch it, and starts the launch again with the user's consent.
struct JavaDownloadOffered {
    int major;
    std::string component;
};
// A message box for the user, OK only.
struct UserMessage {
    std::string text;
    Severity severity;
};
// The game runs: the main window hides; with showLog the log is emptied and shown.
struct GameStarted {
    bool showLog;
};
// A piece of the game's output with the access token masked; only while the log shows.
struct GameOutput {
    std::string text;
};
// The game's output has ended: the log hides (when it was shown) and the main window
// comes back.
struct GameEnded {
    bool logShown;
};
// The game crashed (after GameEnded): why, and what the crash window offers.
struct GameCrashed {
    CrashDiagnosis diagnosis;
};
// The launch's last report.
struct Ended {
    LaunchOutcome outcome;
};

}  // namespace launch_events

using LaunchEvent =
    std::variant<launch_events::StepStarted, launch_events::DownloadStarted,
                 launch_events::DownloadIndex, launch_events::DownloadFile,
                 launch_events::DownloadProgress, launch_events::DownloadBytes,
                 launch_events::DownloadSpeed, launch_events::DownloadRetrying,
                 launch_events::DownloadEnded, launch_events::JavaMissing,
                 launch_events::JavaDownloadOffered,
                 launch_events::UserMessage, launch_events::GameStarted, launch_events::GameOutput,
                 launch_events::GameEnded, launch_events::GameCrashed, launch_events::Ended>;

// Where a launch reports. Called on the launch's threads in the order above; an
// implementation hands the value on and returns at once, so nothing the user does (or
// does not do) holds the launch.
class LaunchListener {
public:
    virtual ~LaunchListener() = default;
    virtual void OnLaunchEvent(LaunchEvent event) = 0;
};
