#include "updater/UpdateThread.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "common/DiagnosticLog.h"
#include "launcher/net/TransferLimits.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "updater/InstallSwitch.h"
#include "updater/PackageArchive.h"
#include "updater/PartialDownload.h"

namespace {

constexpr std::size_t kStatusTextUnits = 254;
constexpr const char* kPackageFile = "Update.zip";
constexpr const char* kLauncherProgramFile = "Vorlane";

std::string IncompleteText(int failed) {
    return platform::ReplaceAll(kUpdateIncompleteFormat, "%d", std::to_string(failed));
}

}  // namespace

std::string EntryStatusText(const std::string& name, int number, int count, bool downloadedNow) {
    const std::string prefix = "正在解压文件";
    const std::string counts = std::string(downloadedNow ? " (" : "(") + std::to_string(number) +
                               "/" + std::to_string(count) + ")";
    const std::size_t used = platform::Utf16Length(prefix) + platform::Utf16Length(counts);
    return prefix + platform::CutToUtf16Units(name, kStatusTextUnits - used) + counts;
}

WorkerEnd UpdateThread(UpdaterJob& job) {
    const std::string& folder = job.settings.targetFolder;
    if (folder.empty()) {
        job.receiver->PostText(kNoFolderText);
        return WorkerEnd::kFailed;
    }
    // An update that a kill cut short is undone first, so this run starts from one whole
    // version.
    if (!RecoverInterruptedSwitch(folder)) {
        job.receiver->PostText(kUpdateRecoveryFailedText);
        return WorkerEnd::kFailed;
    }
    const std::string package = folder + kPackageFile;
    const std::string url = job.settings.endpoints.LauncherPackageUrl(PercentEncode(job.version));
    const PackageExpectation expected{kLauncherPackageKind, job.version,
                                      job.settings.runningVersion};
    std::string failureReason;
    const DownloadOutcome outcome = DownloadToPartialFile(
        job, url, package, transfer_limits::kUpdatePackage, expected, failureReason);
    if (outcome == DownloadOutcome::kCancelled) {
        return WorkerEnd::kCancelled;
    }
    if (outcome == DownloadOutcome::kFailed) {
        job.receiver->PostText(DownloadFailedText(kUpdateDownloadFailedText, failureReason));
        return WorkerEnd::kFailed;
    }
    if (outcome == DownloadOutcome::kNotVerified) {
        job.receiver->PostText(kUpdateNotVerifiedText);
        return WorkerEnd::kFailed;
    }
    if (!IsReadableArchive(package)) {
        platform::RemoveAll(package);
        job.receiver->PostText(kUpdateUnreadableText);
        return WorkerEnd::kFailed;
    }
    const bool downloadedNow = outcome == DownloadOutcome::kDownloaded;
    const std::string stage = folder + kStageFolder;
    platform::RemoveAll(stage);
    std::vector<std::string> files;
    int failed = 0;
    {
        PackageArchive archive(package);
        const int count = archive.EntryCount();
        for (int i = 0; i < count; ++i) {
            const auto entry = archive.ReadEntry(i);
            if (!entry) {
                ++failed;
                continue;
            }
            job.receiver->PostText(EntryStatusText(entry->name, i + 1, count, downloadedNow));
            // The pause only lets the user read the text; a closing window skips it and
            // still unpacks every entry, so the update ends up whole.
            if (!job.Cancelled()) {
                std::this_thread::sleep_for(downloadedNow ? job.settings.entryPause
                                                          : job.settings.entryPauseWhenComplete);
            }
            // A name of nothing but separators and ".." steps names no file.
            if (entry->relative.empty()) {
                continue;
            }
            if (!archive.ExtractCurrent(*entry, stage)) {
                DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot write %s%s",
                                                stage.c_str(), entry->relative.c_str());
                ++failed;
            } else if (!entry->folder &&
                       std::find(files.begin(), files.end(), entry->relative) == files.end()) {
                files.push_back(entry->relative);
            }
        }
    }
    platform::RemoveAll(package);
    // Nothing of a package that could not be unpacked whole (a full disk) is installed.
    if (failed > 0) {
        platform::RemoveAll(stage);
        job.receiver->PostText(IncompleteText(failed));
        return WorkerEnd::kFailed;
    }
    // The launcher moves in last: until it does, the old launcher starts, sees the update
    // still to do and offers it again, and the updater it starts undoes a cut-short switch.
    std::stable_partition(files.begin(), files.end(),
                          [](const std::string& name) { return name != kLauncherProgramFile; });
    if (!SwitchToStaged(folder, files)) {
        job.receiver->PostText(kUpdateKeptOldText);
        return WorkerEnd::kFailed;
    }
    job.receiver->PostText(kUpdateDoneText);
    return WorkerEnd::kInstalled;
}
