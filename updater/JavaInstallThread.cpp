/*
 * Installs a Java runtime below the target folder as one sequential worker that tells the window
 * its state through job.receiver. An interrupted earlier switch is settled first, then the archive
 * is downloaded and checked against its signed statement, unpacked into a staging folder and moved
 * into place by SwitchToStaged. Each failure posts a text before returning kFailed, while a
 * cancelled download returns silently. Cancellation is not looked at once unpacking begins.
 */
#include "updater/JavaInstallThread.h"

#include <algorithm>
#include <vector>

#include "launcher/java/JavaDiscovery.h"
#include "launcher/net/TransferLimits.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "updater/InstallSwitch.h"
#include "updater/PackageArchive.h"
#include "updater/PartialDownload.h"

namespace {

constexpr const char* kRuntimeArchiveFile = "Java.zip";

// Unpacks beside the runtime folder and switches over at once, so an interrupted install
// leaves the runtime that was there (or none), never a runtime of two versions.
bool UnpackRuntime(const std::string& archivePath, const std::string& runtimeFolder) {
    UnpackLimits limits;
    limits.maxItemBytes = std::uint64_t(transfer_limits::kJavaRuntimePackage);
    limits.maxTotalBytes = 4 * std::uint64_t(transfer_limits::kJavaRuntimePackage);
    if (!IsReadableArchive(archivePath, limits)) {
        return false;
    }
    const std::string stage = runtimeFolder + kStageFolder;
    platform::RemoveAll(stage);
    std::vector<std::string> files;
    bool ok = true;
    {
        PackageArchive archive(archivePath);
        ok = archive.EntryCount() > 0;
        for (int i = 0; i < archive.EntryCount(); ++i) {
            const auto entry = archive.ReadEntry(i);
            // An entry with an empty relative path has no usable place below the folder and is
            // skipped. An unreadable or unwritable entry fails the whole install, though the loop
            // runs on.
            if (!entry || (!entry->relative.empty() && !archive.ExtractCurrent(*entry, stage))) {
                ok = false;
            } else if (!entry->relative.empty() && !entry->folder &&
                       std::find(files.begin(), files.end(), entry->relative) == files.end()) {
                // A name stored twice is listed once: the later entry has already replaced the
                // earlier one in staging, and a second move would find no staged file and roll the
                // switch back.
                files.push_back(entry->relative);
            }
        }
    }
    if (!ok) {
        platform::RemoveAll(stage);
        return false;
    }
    // Folder entries are not in the list, so folders without files disappear with the staging
    // folder.
    return SwitchToStaged(runtimeFolder, files);
}

}  // namespace

WorkerEnd JavaInstallThread(UpdaterJob& job) {
    const std::string& folder = job.settings.targetFolder;
    if (folder.empty()) {
        job.receiver->PostText(kNoFolderText);
        return WorkerEnd::kFailed;
    }
    // This must come before the unpacking, because SwitchToStaged refuses to start while an old
    // journal exists.
    if (!RecoverInterruptedSwitch(OwnRuntimeFolder(folder))) {
        job.receiver->PostText(kJavaFailedText);
        return WorkerEnd::kFailed;
    }
    const std::string archive = folder + kRuntimeArchiveFile;
    const std::string url = job.settings.endpoints.JavaRuntimeArchiveUrl(job.settings.bitness);
    std::string failureReason;
    const DownloadOutcome outcome =
        DownloadToPartialFile(job, url, archive, transfer_limits::kJavaRuntimePackage,
                              {JavaRuntimeKind(job.settings.bitness), "", ""}, failureReason);
    if (outcome == DownloadOutcome::kCancelled) {
        return WorkerEnd::kCancelled;
    }
    if (outcome == DownloadOutcome::kFailed) {
        job.receiver->PostText(DownloadFailedText(kJavaDownloadFailedText, failureReason));
        return WorkerEnd::kFailed;
    }
    // The partial file is already deleted here, so another run downloads from zero.
    if (outcome == DownloadOutcome::kNotVerified) {
        job.receiver->PostText(kJavaFailedText);
        return WorkerEnd::kFailed;
    }
    job.receiver->PostText(kJavaInstallingText);
    if (!UnpackRuntime(archive, OwnRuntimeFolder(folder))) {
        job.receiver->PostText(kJavaFailedText);
        return WorkerEnd::kFailed;
    }
    platform::RemoveAll(archive);
    job.receiver->PostText(kJavaInstalledText);
    return WorkerEnd::kInstalled;
}
