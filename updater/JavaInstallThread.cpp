#include "updater/JavaInstallThread.h"

#include "launcher/java/JavaDiscovery.h"
#include "launcher/net/TransferLimits.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "updater/PackageArchive.h"
#include "updater/PartialDownload.h"

namespace {

constexpr const char* kRuntimeArchiveFile = "Java.zip";

bool UnpackRuntime(const std::string& archivePath, const std::string& runtimeFolder) {
    if (!IsReadableArchive(archivePath)) {
        return false;
    }
    PackageArchive archive(archivePath);
    bool ok = archive.EntryCount() > 0;
    for (int i = 0; i < archive.EntryCount(); ++i) {
        const auto entry = archive.ReadEntry(i);
        ok = entry && (entry->relative.empty() || archive.ExtractCurrent(*entry, runtimeFolder)) &&
             ok;
    }
    return ok;
}

}  // namespace

void JavaInstallThread(UpdaterJob& job) {
    const std::string& folder = job.settings.targetFolder;
    if (folder.empty()) {
        return;
    }
    const std::string archive = folder + kRuntimeArchiveFile;
    const std::string url = job.settings.endpoints.JavaRuntimeArchiveUrl(job.settings.bitness);
    const DownloadOutcome outcome =
        DownloadToPartialFile(job, url, archive, transfer_limits::kJavaRuntimePackage,
                              {JavaRuntimeKind(job.settings.bitness), "", ""});
    if (outcome == DownloadOutcome::kEnded) {
        return;
    }
    if (outcome == DownloadOutcome::kNotVerified) {
        job.receiver->PostText(kJavaFailedText);
        return;
    }
    job.receiver->PostText(kJavaInstallingText);
    if (!UnpackRuntime(archive, OwnRuntimeFolder(folder))) {
        job.receiver->PostText(kJavaFailedText);
        return;
    }
    platform::RemoveAll(archive);
    job.receiver->PostText(kJavaInstalledText);
}
