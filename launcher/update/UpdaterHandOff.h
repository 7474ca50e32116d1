#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/net/Endpoints.h"

// The two hand-overs to the updater program: a newer launcher on the maker's server, and
// no Java runtime on the machine. Both run on the main window's thread and ask the user
// through the host; the updater is started in the launcher's folder and the launcher quits.

// What the hand-over needs from the main window.
class UpdaterHost {
public:
    virtual ~UpdaterHost() = default;
    // A question with OK and Cancel; true when the user pressed OK.
    virtual bool Ask(const std::string& text, const std::string& caption) = 0;
    // A warning with OK only; returns when the user has read it.
    virtual void Warn(const std::string& text, const std::string& caption) = 0;
    // Ends the launcher once control returns to its message loop.
    virtual void Quit() = 0;
};

inline constexpr const char* kUpdateQuestionFormat = "检测到新版本%s是否立即更新?";
inline constexpr const char* kUpdateCaption = "更新提示";
inline constexpr const char* kNoJavaQuestion = "未找到JAVA运行环境是否立即下载安装?";
inline constexpr const char* kUpdaterFailed = "启动Update.exe失败";
inline constexpr const char* kHintCaption = "提示";
inline constexpr const char* kJavaInstallerArgument = "DownLoadJava";

// True when the remote version is newer than the own one: both are read as numbers
// separated by dots and compared part by part, a missing part counting as 0 and each part
// read from its leading digits (none: 0), so "0.2" is newer than "0.1.3" and "0.1.10"
// newer than "0.1.9".
bool IsNewerVersion(std::string_view remote, std::string_view own);

// The version text of a reply of the version file: its body without trailing line breaks
// or blanks. Nothing when it is empty, longer than 229 bytes or anything but digits and
// dots (an error page, a captive portal): the text ends up on the updater's command line.
std::optional<std::string> ReadVersionReply(std::string_view body);

// The version on the maker's server when it is newer than the own; nothing when it is not
// or the server cannot be asked.
// The optional flag ends the request early.
std::optional<std::string> FetchNewerLauncherVersion(const Endpoints& endpoints,
                                                     std::string_view ownVersion = kLauncherVersion,
                                                     const std::atomic<int>* cancel = nullptr);

// The updater's path and the command line that starts it with one argument.
std::string UpdaterProgram(const std::string& programFolder = GetProgramFolder());
std::string UpdaterCommandLine(const std::string& argument,
                               const std::string& programFolder = GetProgramFolder());

// Starts the updater with the argument in the launcher's folder, warns when that fails,
// and quits the launcher in both cases.
void StartUpdater(UpdaterHost& host, const std::string& argument,
                  const std::string& programFolder = GetProgramFolder());

// Offers the newer launcher version and hands over to the updater when the user agrees.
void OfferLauncherUpdate(UpdaterHost& host, const std::string& version,
                         const std::string& programFolder = GetProgramFolder());

// Asks the maker's server, then offers a newer launcher as above.
void CheckForLauncherUpdate(UpdaterHost& host, const Endpoints& endpoints = Endpoints::BuiltIn(),
                            const std::string& programFolder = GetProgramFolder());

// Offers to install a Java runtime through the updater, which the launcher then hands over
// to when the user agrees.
void OfferJavaInstall(UpdaterHost& host, const std::string& programFolder = GetProgramFolder());

// False when a Java runtime is registered and the launch may go on. Otherwise offers to
// install one (through the updater) and returns true, whatever the user answered: the
// launch must not go on.
bool EnsureJavaRuntime(UpdaterHost& host,
                       const std::vector<std::string>& javaRoots = DefaultJavaRoots(),
                       const std::string& programFolder = GetProgramFolder());
