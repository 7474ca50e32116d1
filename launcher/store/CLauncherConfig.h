#pragma once

#include <string>

#include "common/ProgramFolder.h"
#include "launcher/net/DownloadSource.h"

// The user's settings: section "VlCfg" of the settings file. Made fresh for each
// operation, loaded, read and discarded; only the settings dialog saves.
class CLauncherConfig {
public:
    explicit CLauncherConfig(std::string programFolder = GetProgramFolder());

    // Reads every key with its default; a missing Java path is discovered but not stored.
    // Never writes the file.
    void Load();

    // Writes the eleven keys from the fields; the secret is stored protected. False when a
    // write failed or the password could not be protected (it is then stored empty), so
    // the caller can tell the user.
    bool Save() const;

    // True when the stored password exists but can no longer be revealed (another
    // user's or machine's key, a lost key): PWD() is then empty and must not be sent.
    bool PWDUnreadable() const { return pwdLost_; }

    const std::string& File() const { return file_; }
    // What to tell the player at start when the settings file is too large to be read (it
    // is then neither read nor written); empty when it is not.
    std::string OversizedFileText() const;
    std::string UserName() const { return userName_; }
    std::string PWD() const { return pwd_; }
    std::string IsGenuine() const { return isGenuine_; }
    // A java executable, or kAutomaticJava: each launch chooses by the version's needs.
    std::string JavaPath() const { return javaPath_; }
    bool IsJavaAutomatic() const;
    std::string GamePath() const { return gamePath_; }
    std::string JVMMemoryMin() const { return jvmMemoryMin_; }
    std::string JVMMemoryMax() const { return jvmMemoryMax_; }
    std::string LaunchParameters() const { return launchParameters_; }
    std::string JavaVer() const { return javaVer_; }
    std::string IsAutoMallocMemory() const { return isAutoMallocMemory_; }
    std::string IsShowCmd() const { return isShowCmd_; }
    // Where the game's files come from; older settings files have no such key: automatic.
    DownloadSource GetDownloadSource() const { return downloadSource_; }

    void SetUserName(std::string value) { userName_ = std::move(value); }
    void SetPWD(std::string value) { pwd_ = std::move(value); }
    void SetIsGenuine(std::string value) { isGenuine_ = std::move(value); }
    void SetJavaPath(std::string value) { javaPath_ = std::move(value); }
    void SetGamePath(std::string value) { gamePath_ = std::move(value); }
    void SetJVMMemoryMin(std::string value) { jvmMemoryMin_ = std::move(value); }
    void SetJVMMemoryMax(std::string value) { jvmMemoryMax_ = std::move(value); }
    void SetLaunchParameters(std::string value) { launchParameters_ = std::move(value); }
    void SetJavaVer(std::string value) { javaVer_ = std::move(value); }
    void SetIsAutoMallocMemory(std::string value) { isAutoMallocMemory_ = std::move(value); }
    void SetIsShowCmd(std::string value) { isShowCmd_ = std::move(value); }
    void SetDownloadSource(DownloadSource value) { downloadSource_ = value; }

private:
    std::string programFolder_;
    std::string file_;
    std::string userName_;
    std::string pwd_;
    bool pwdLost_ = false;
    std::string isGenuine_;
    std::string javaPath_;
    std::string gamePath_;
    std::string jvmMemoryMin_;
    std::string jvmMemoryMax_;
    std::string launchParameters_;
    std::string javaVer_;
    std::string isAutoMallocMemory_;
    std::string isShowCmd_;
    DownloadSource downloadSource_ = DownloadSource::kAutomatic;
};
