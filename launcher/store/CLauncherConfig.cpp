/*
 * Holds the launcher's settings as members and moves them between memory and one section of the
 * settings file. The constructor only works out the path; Load fills the members, replacing some
 * empty values with defaults, and Save writes them back. The user name and password pass through
 * matching conversions on both ways.
 */
#include "launcher/store/CLauncherConfig.h"

#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/net/SizeText.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "VlCfg";
}

// The parameter has been moved from by the time file_ is set, so the path is built from the
// member; programFolder_ must therefore be declared before file_.
CLauncherConfig::CLauncherConfig(std::string programFolder)
    : programFolder_(std::move(programFolder)), file_(SettingsFilePath(programFolder_)) {}

std::string CLauncherConfig::OversizedFileText() const {
    if (!platform::IsProfileTooLarge(file_)) {
        return {};
    }
    // If the size cannot be read, the message shows "0B".
    const auto size = platform::FileSize(file_).value_or(0);
    return "设置文件 " + file_ + " 有 " + AmountText(std::int64_t(size)) +
           "，远大于启动器写入的大小，可能已损坏。启动器这次不读取也不改动它，将使用默认设置运行，"
           "设置的修改也无法保存。请删除或修复这个文件后重新启动。";
}

void CLauncherConfig::Load() {
    const auto read = [this](const char* key, const char* defaultValue) {
        return platform::GetPrivateProfileString(kSection, key, defaultValue, file_);
    };
    userName_ = DecodeText(read("UserName", ""));
    // Covers a missing key as well as a stored empty name; the next Save then writes the
    // replacement.
    if (userName_.empty()) {
        userName_ = "Player";
    }
    const auto pwd = RevealText(
        platform::GetPrivateProfileString(kSection, "PWD", "", file_, platform::kProfileNoLimit));
    pwd_ = pwd.value_or("");
    // Tells a stored password that could not be revealed from one that is simply empty, as pwd_ is
    // empty in both cases.
    pwdLost_ = !pwd.has_value();
    isGenuine_ = read("IsGenuine", "false");
    javaPath_ = read("JavaPath", "");
    gamePath_ = read("GamePath", "");
    if (gamePath_.empty()) {
        // Appended without a separator, so programFolder_ has to end with one.
        gamePath_ = programFolder_ + ".minecraft/";
    }
    jvmMemoryMin_ = read("JVMMemoryMin", "512");
    jvmMemoryMax_ = read("JVMMemoryMax", "1024");
    launchParameters_ = read("LaunchParameters", "");
    javaVer_ = read("JavaVer", "");
    // Without a Java the player chose, each launch takes the one its version needs.
    if (javaPath_.empty()) {
        javaPath_ = kAutomaticJava;
    }
    isAutoMallocMemory_ = read("IsAutoMallocMemory", "true");
    isShowCmd_ = read("IsShowCmd", "false");
    downloadSource_ = DownloadSourceFromSetting(read("DownloadSource", ""));
}

bool CLauncherConfig::IsJavaAutomatic() const {
    return javaPath_ == kAutomaticJava;
}

bool CLauncherConfig::Save() const {
    bool ok = true;
    const auto write = [this, &ok](const char* key, const std::string& value) {
        // The write comes before "&& ok", so one failed key does not keep the others from being
        // written.
        ok = platform::WritePrivateProfileString(kSection, key, value, file_) && ok;
    };
    write("UserName", EncodeText(userName_));
    // A password that cannot be protected (no key can be read right now) is never stored in
    // clear text, and the protected value already stored stays: it opens again once the
    // key can be read.
    if (const auto pwd = ProtectText(pwd_)) {
        write("PWD", *pwd);
    } else {
        ok = false;
    }
    write("IsGenuine", isGenuine_);
    write("JavaPath", javaPath_);
    write("GamePath", gamePath_);
    write("JVMMemoryMin", jvmMemoryMin_);
    write("JVMMemoryMax", jvmMemoryMax_);
    write("LaunchParameters", launchParameters_);
    write("JavaVer", javaVer_);
    write("IsAutoMallocMemory", isAutoMallocMemory_);
    write("IsShowCmd", isShowCmd_);
    write("DownloadSource", std::string(DownloadSourceSetting(downloadSource_)));
    return ok;
}
