/*
 * Finds out whether a newer launcher exists and hands over to the separate updater program. A
 * reply passes from FetchNewerLauncherVersion through ReadVersionReply and IsNewerVersion, and
 * only a version that survives both reaches the player's question. On a yes, StartUpdater launches
 * the updater with one argument and asks the host to quit. A missing Java runtime takes the same
 * way out with another argument. UpdaterHost supplies the questions, warnings and quitting, so no
 * window code is needed here.
 */
#include "launcher/update/UpdaterHandOff.h"

#include "common/DiagnosticLog.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"

namespace {

// The version file is tiny; a longer reply is no version text.
constexpr std::size_t kReplyCapacity = 255;
constexpr std::size_t kLongestVersion = 229;
// The check runs while the launcher starts, so a slow server must not hold it up for long.
constexpr std::chrono::seconds kVersionCheckTimeLimit{5};

// Takes the leading digits of each dotted part and ignores the rest of it: "1.12b" gives 1, 12. A
// part without leading digits counts as 0, so "1..2" gives 1, 0, 2 and an empty text gives a
// single 0.
std::vector<unsigned long long> VersionParts(std::string_view text) {
    std::vector<unsigned long long> parts;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        unsigned long long value = 0;
        for (std::size_t i = 0; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
            // Saturates instead of wrapping, so a huge part still counts as huge.
            value = value > 1'000'000'000'000ULL ? value : value * 10 + (part[i] - '0');
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

// Compares number by number, not as text, so "1.10" is newer than "1.9". Missing parts count as 0,
// which makes "1.2" and "1.2.0" equal, and equal is not newer.
bool IsNewerVersion(std::string_view remote, std::string_view own) {
    const std::vector<unsigned long long> theirs = VersionParts(remote);
    const std::vector<unsigned long long> ours = VersionParts(own);
    for (std::size_t i = 0; i < theirs.size() || i < ours.size(); ++i) {
        const unsigned long long a = i < theirs.size() ? theirs[i] : 0;
        const unsigned long long b = i < ours.size() ? ours[i] : 0;
        if (a != b) {
            return a > b;
        }
    }
    return false;
}

// Blanks and line ends are dropped at the end only: "1.4.2\r\n" becomes "1.4.2", while a leading
// blank refuses the reply. Allowing only digits and dots turns away an HTML error page, and
// matters because the text later goes into the question and the updater's argument.
std::optional<std::string> ReadVersionReply(std::string_view body) {
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ' ||
                             body.back() == '\t')) {
        body.remove_suffix(1);
    }
    if (body.empty() || body.size() > kLongestVersion) {
        return std::nullopt;
    }
    for (const char c : body) {
        if ((c < '0' || c > '9') && c != '.') {
            return std::nullopt;
        }
    }
    return std::string(body);
}

std::optional<std::string> FetchNewerLauncherVersion(const Endpoints& endpoints,
                                                     std::string_view ownVersion,
                                                     const std::atomic<int>* cancel) {
    std::string body;
    // A failed request, an unusable reply and a version that is not newer all end in nothing, so
    // callers cannot tell them apart.
    if (!FetchToBuffer(body, kReplyCapacity, endpoints.LauncherVersionUrl(), kVersionCheckTimeLimit,
                       cancel)) {
        return std::nullopt;
    }
    std::optional<std::string> version = ReadVersionReply(body);
    if (!version || !IsNewerVersion(*version, ownVersion)) {
        return std::nullopt;
    }
    return version;
}

// The folder must already end with a separator: "C:/VL/" gives "C:/VL/Update".
std::string UpdaterProgram(const std::string& programFolder) { return programFolder + "Update"; }

// Program and argument are quoted separately, so a folder name with blanks does not split the
// command line in the wrong place.
std::string UpdaterCommandLine(const std::string& argument, const std::string& programFolder) {
    return platform::QuoteArgument(UpdaterProgram(programFolder)) + " " +
           platform::QuoteArgument(argument);
}

void StartUpdater(UpdaterHost& host, const std::string& argument,
                  const std::string& programFolder) {
    platform::Process::StartError error;
    if (!platform::StartDetached(UpdaterCommandLine(argument, programFolder), programFolder,
                                 &error)) {
        DiagnosticLog::Instance().Write(DiagnosticLog::kError, "CreateProcess fail,errorcode = %d %s",
                                        error.code, error.text.c_str());
        host.Warn(kUpdaterFailed, kHintCaption);
    }
    // Reached after a failed start too, once the warning has been shown.
    host.Quit();
}

void CheckForLauncherUpdate(UpdaterHost& host, const Endpoints& endpoints,
                            const std::string& programFolder) {
    if (const std::optional<std::string> version = FetchNewerLauncherVersion(endpoints)) {
        OfferLauncherUpdate(host, *version, programFolder);
    }
}

void OfferLauncherUpdate(UpdaterHost& host, const std::string& version,
                         const std::string& programFolder) {
    std::string question = kUpdateQuestionFormat;
    // kUpdateQuestionFormat must contain "%s"; without it find returns npos and replace throws
    // std::out_of_range.
    question.replace(question.find("%s"), 2, version);
    if (host.Ask(question, kUpdateCaption)) {
        StartUpdater(host, "Update:" + version, programFolder);
    }
}

bool EnsureJavaRuntime(UpdaterHost& host, const std::vector<std::string>& javaRoots,
                       const std::string& programFolder) {
    std::string path;
    std::string version;
    // Only the result counts here; the path and version found are discarded.
    if (FindJava(path, version, javaRoots)) {
        return false;
    }
    OfferJavaInstall(host, programFolder);
    // True means that Java was missing and the offer was made, whatever the player answered.
    return true;
}

void OfferJavaInstall(UpdaterHost& host, const std::string& programFolder) {
    if (host.Ask(kNoJavaQuestion, kHintCaption)) {
        StartUpdater(host, kJavaInstallerArgument, programFolder);
    }
}
