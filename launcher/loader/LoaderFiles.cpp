/*
 * Brings a loader's libraries onto disk and then records the loader as a version descriptor. For
 * each library the code first settles which SHA-1 applies, the stated one or one published beside
 * an address, and that choice decides between a checked download and an unchecked one. It also
 * decides whether the path is reported as one that may run. Both public steps stop at the first
 * problem and leave a message for the user in failure. The cancel flag is polled between files,
 * addresses and attempts.
 */
#include "launcher/loader/LoaderFiles.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

constexpr std::chrono::seconds kChecksumTimeLimit{30};
// A ".sha1" file holds 40 hex digits, sometimes followed by the file's name.
constexpr std::size_t kMaxChecksumFileBytes = 256;

bool Cancelled(const std::atomic<int>* cancel) { return cancel != nullptr && cancel->load() != 0; }

bool IsHex40(const std::string& text) {
    if (text.size() != 40) {
        return false;
    }
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A file nobody states a checksum for: kept when it is there, else the first address that
// brings it whole, tried as often as the policy says.
bool FetchUnchecked(const LibraryFile& file, const LoaderInstallContext& context) {
    // An empty file counts as absent, so a zero-byte leftover is downloaded again.
    if (platform::FileSize(file.localPath).value_or(0) > 0) {
        return true;
    }
    if (!MakeDirectories(file.localPath)) {
        return false;
    }
    // A negative size means undeclared; the general cap then bounds both the bytes and the time
    // derived from them.
    const TransferLimit limit{file.size >= 0 ? file.size : transfer_limits::kUndeclaredGameFile,
                              transfer_limits::TimeFor(file.size >= 0
                                                           ? file.size
                                                           : transfer_limits::kUndeclaredGameFile)};
    std::chrono::milliseconds pause = context.retry.firstPause;
    // One attempt goes through all addresses before any pause. With 3 tries and 2 addresses that
    // is at most 6 downloads and 2 pauses, and even a tries value of 0 gives one round.
    for (int attempt = 1;; ++attempt) {
        for (const std::string& url : file.urls) {
            if (Cancelled(context.cancel)) {
                return false;
            }
            if (DownloadToFile(file.localPath, url, limit, context.cancel)) {
                return true;
            }
        }
        if (attempt >= context.retry.tries || Cancelled(context.cancel)) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = RetryPolicy::NextPause(pause);
    }
}

// Whether url lies below the maven at base and both are HTTPS: a digest from there is the
// loader's own word, which nobody on the way can change.
bool IsOnHttpsMaven(const std::string& url, const std::string& base) {
    static constexpr std::string_view kHttps = "https://";
    // The slash check keeps a longer host name from passing: a base ending in "maven.ab" does not
    // match a url going on with "maven.abc/x". The base must therefore come without a trailing
    // slash. An empty base fails the first test, so nothing qualifies.
    return base.size() > kHttps.size() && base.compare(0, kHttps.size(), kHttps) == 0 &&
           url.size() > base.size() && url.compare(0, base.size(), base) == 0 &&
           url[base.size()] == '/';
}

}  // namespace

std::string FetchMavenSha1(const std::string& url, const std::atomic<int>* cancel) {
    std::string text;
    if (!FetchToBuffer(text, kMaxChecksumFileBytes, url + ".sha1", kChecksumTimeLimit, cancel)) {
        return {};
    }
    // Cuts at the first whitespace, or takes the whole text if there is none. An error page or a
    // digest of another length fails the 40-digit test and counts as no checksum.
    const std::string digest = Lower(text.substr(0, text.find_first_of(" \t\r\n")));
    return IsHex40(digest) ? digest : std::string{};
}

// Takes the list by value because it fills in missing digests on its own copy.
bool FetchLoaderLibraries(std::vector<LibraryFile> files, const LoaderInstallContext& context,
                          std::string& failure, std::set<std::string>* checked,
                          const std::string& runnableMaven) {
    const std::string root = context.gamePath + "/libraries";
    for (LibraryFile& file : files) {
        if (Cancelled(context.cancel)) {
            failure = kLoaderInstallCancelled;
            return false;
        }
        if (file.urls.empty()) {
            continue;
        }
        // The path comes from the loader's metadata, so it is checked before any request or write
        // for this file.
        if (!platform::IsPathInside(file.localPath, root)) {
            failure = "加载器的库文件路径无效: " + file.fileName;
            return false;
        }
        file.sha1 = Lower(file.sha1);
        // A stated digest is enough to let the file run; the loop below is then skipped and leaves
        // this true.
        bool mayRun = !file.sha1.empty();
        for (auto url = file.urls.begin(); file.sha1.empty() && url != file.urls.end(); ++url) {
            file.sha1 = FetchMavenSha1(*url, context.cancel);
            // Judged on the address that supplied the digest. If the first has none and a mirror
            // answers, the file is still verified against it but stays out of checked.
            mayRun = !file.sha1.empty() && IsOnHttpsMaven(*url, runnableMaven);
        }
        const TransferLimit limit{
            file.size >= 0 ? file.size : transfer_limits::kUndeclaredGameFile,
            transfer_limits::TimeFor(file.size >= 0 ? file.size
                                                    : transfer_limits::kUndeclaredGameFile)};
        const bool fetched = file.sha1.empty()
                                 ? FetchUnchecked(file, context)
                                 : FetchPublishedFile(file.localPath, file.urls, file.sha1,
                                                      file.size, limit, context.retry,
                                                      context.cancel);
        if (!fetched) {
            // Cancellation also makes a fetch return false, so the flag is read again to avoid
            // blaming the network.
            failure = Cancelled(context.cancel)
                          ? kLoaderInstallCancelled
                          : "加载器的库文件 " + file.fileName +
                                " 无法下载或校验不符，请检查网络连接后再试，或在设置中换一个下载源。";
            return false;
        }
        if (checked != nullptr && mayRun) {
            // Stored normalized, so a lookup has to normalize its path in the same way.
            checked->insert(platform::NormalizePath(file.localPath));
        }
    }
    return true;
}

bool WriteLoaderVersionFile(const std::string& gamePath, const std::string& id,
                            const std::string& gameVersion, const std::string& text,
                            std::string& failure) {
    VersionDescriptor descriptor;
    std::string reason;
    // The id becomes part of a path, so it is tested first; when it is refused, nothing is parsed
    // and reason stays empty.
    if (!IsSafeFileId(id) || !ParseVersionDescriptor(text, descriptor, &reason)) {
        failure = "加载器的版本文件无效" + (reason.empty() ? std::string{} : ": " + reason);
        return false;
    }
    // Both checks come before any directory is made, so a rejected text leaves nothing on disk.
    if (descriptor.id != id || descriptor.inheritsFrom != gameVersion) {
        failure = "加载器的版本文件不属于游戏版本 " + gameVersion + ": " + descriptor.id;
        return false;
    }
    const std::string path = VersionDescriptorPath(gamePath, id);
    if (!MakeDirectories(path) || !platform::WriteFileAtomic(path, text, 0644)) {
        failure = "无法写入版本文件 " + path + "，请检查游戏文件夹是否可写。";
        return false;
    }
    return true;
}
