#include "updater/UpdateThread.h"

#include <thread>

#include "common/DiagnosticLog.h"
#include "launcher/net/TransferLimits.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "updater/PackageArchive.h"
#include "updater/PartialDownload.h"

namespace {

constexpr std::size_t kStatusTextUnits = 254;
constexpr const char* kPackageFile = "Update.zip";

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

void UpdateThread(UpdaterJob& job) {
    const std::string& folder = job.settings.targetFolder;
    if (folder.empty()) {
        return;
    }
    const std::string package = folder + kPackageFile;
    const std::string url = job.settings.endpoints.LauncherPackageUrl(PercentEncode(job.version));
    const DownloadOutcome outcome =
        DownloadToPartialFile(job, url, package, transfer_limits::kUpdatePackage);
    if (outcome == DownloadOutcome::kEnded) {
        return;
    }
    if (outcome == DownloadOutcome::kNotVerified) {
        job.receiver->PostText(kUpdateNotVerifiedText);
        return;
    }
    // A damaged package would leave the launcher half old and half new: nothing of it is
    // unpacked.
    if (!IsReadableArchive(package)) {
        platform::RemoveAll(package);
        job.receiver->PostText(kUpdateUnreadableText);
        return;
    }
    const bool downloadedNow = outcome == DownloadOutcome::kDownloaded;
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
            // still unpacks every entry, so the folder ends up whole.
            if (!job.Cancelled()) {
                std::this_thread::sleep_for(downloadedNow ? job.settings.entryPause
                                                          : job.settings.entryPauseWhenComplete);
            }
            // A name of nothing but separators and ".." steps names no file.
            if (!entry->relative.empty() && !archive.ExtractCurrent(*entry, folder)) {
                DiagnosticLog::Instance().Write(DiagnosticLog::kError, "cannot write %s%s",
                                                folder.c_str(), entry->relative.c_str());
                ++failed;
            }
        }
    }
    platform::RemoveAll(package);
    job.receiver->PostText(failed == 0 ? std::string(kUpdateDoneText) : IncompleteText(failed));
}
