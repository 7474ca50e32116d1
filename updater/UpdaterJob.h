#pragma once

#include <chrono>
#include <string>

#include "launcher/net/Endpoints.h"
#include "launcher/net/ResumableTransfer.h"
#include "updater/UpdaterReceiver.h"

// Where and how the updater works; the program takes BuiltIn, tests hand in their own.
struct UpdaterSettings {
    Endpoints endpoints;
    std::string publicKey;     // the maker's raw Ed25519 key; empty: no file is trusted
    std::string targetFolder;  // the launcher's folder, ending with "/"
    int bitness = 64;          // which Java runtime to fetch
    // The launcher version installed now; no older one is installed over it.
    std::string runningVersion = kLauncherVersion;
    // How long each unpacked entry's status text stays before the next, after a download
    // and when the package was already complete, so the user can follow the steps.
    std::chrono::milliseconds entryPause{100};
    std::chrono::milliseconds entryPauseWhenComplete{1000};

    // The mirror and key this build was configured with, the current folder (the launcher
    // starts the updater in its own folder) and the machine's bitness.
    static UpdaterSettings BuiltIn();
};

// One run of a worker. The window owns it: the worker reads the settings and the version
// and reports through the receiver; any thread may set transfer.cancelRequested, which
// ends a running transfer promptly, also one that receives nothing.
struct UpdaterJob {
    UpdaterSettings settings;
    std::string version;
    UpdaterReceiver* receiver = nullptr;
    TransferState transfer;

    bool Cancelled() const { return transfer.cancelRequested != 0; }
};

// How a worker ended: the window offers to open the launcher again after a failure, since
// the launcher quit when it started the updater.
enum class WorkerEnd {
    kInstalled,
    kFailed,     // the last text says what failed
    kCancelled,  // the window is closing
};

// The updater's texts.
inline constexpr const char* kUpdateDoneText = "更新完毕";
inline constexpr const char* kUpdateNotVerifiedText = "更新文件校验失败";
inline constexpr const char* kUpdateIncompleteFormat =
    "更新失败, %d个文件无法写入, 已保留原来的版本";
inline constexpr const char* kUpdateUnreadableText = "更新失败, 更新文件已损坏";
inline constexpr const char* kUpdateKeptOldText = "更新失败, 已保留原来的版本";
// Filled with the reason in the user's words; without one the parenthesis is left off.
inline constexpr const char* kUpdateDownloadFailedText = "更新失败, 无法下载更新文件";
inline constexpr const char* kUpdateRecoveryFailedText = "上次更新未完成且无法还原, 请重新安装";
inline constexpr const char* kJavaInstallingText = "正在安装JAVA...";
inline constexpr const char* kJavaInstalledText = "JAVA安装成功";
inline constexpr const char* kJavaFailedText = "JAVA安装失败";
inline constexpr const char* kJavaDownloadFailedText = "JAVA安装失败, 无法下载安装包";
inline constexpr const char* kNoFolderText = "无法确定启动器所在的文件夹";

// The text of a failed download: what failed, then why when that is known.
inline std::string DownloadFailedText(const char* what, const std::string& reason) {
    return reason.empty() ? std::string(what) : std::string(what) + " (" + reason + ")";
}
