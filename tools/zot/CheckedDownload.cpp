#include "tools/zot/CheckedDownload.h"

#include <chrono>
#include <thread>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/net/ResumableTransfer.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kTries = 3;
constexpr std::chrono::seconds kPauseAfterFailure{1};

bool HasContent(const std::string& path, std::uint64_t size, const std::string& sha1) {
    return platform::FileSize(path) == size && FileSha1(path) == sha1;
}

}  // namespace

std::string DownloadChecked(const std::string& url, const std::string& target, std::uint64_t size,
                            const std::string& sha1) {
    if (HasContent(target, size, sha1)) {
        return {};
    }
    const std::string partial = target + ".tmp";
    std::string reason;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // A partial file as long as the file or longer can only be complete or wrong.
        if (platform::FileSize(partial).value_or(0) >= size && !HasContent(partial, size, sha1)) {
            platform::RemoveAll(partial);
        }
        DownloadEntry entry;
        entry.name = target;
        entry.path = target;
        entry.url = url;
        // The catalogue's size: a longer body is not this mod, and must not fill the disk.
        entry.size = std::int64_t(size);
        TransferState state;
        TransferOutcome outcome{TransferOutcome::kComplete, {}};
        if (!HasContent(partial, size, sha1)) {
            ResumableTransfer transfer(entry, state);
            reason = transfer.Open();
            if (!reason.empty()) {
                return reason;
            }
            outcome = transfer.Finish(curl_easy_perform(transfer.Handle()));
        }
        if (outcome.kind == TransferOutcome::kComplete) {
            if (HasContent(partial, size, sha1)) {
                return platform::ReplacePath(partial, target) ? std::string()
                                                              : "无法写入文件 " + target;
            }
            platform::RemoveAll(partial);
            return "下载的文件大小或 SHA-1 不符: " + url;
        }
        reason = outcome.reason;
        // Neither costs a pause: the next attempt starts the file from its beginning.
        if (outcome.kind != TransferOutcome::kRestart &&
            outcome.kind != TransferOutcome::kPartialTooLong && attempt + 1 < kTries) {
            std::this_thread::sleep_for(kPauseAfterFailure);
        }
    }
    return reason + ": " + url;
}
