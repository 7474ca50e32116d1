#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/java/JavaDiscovery.h"
#include "launcher/net/DownloadSource.h"

// The settings dialog's rules without the dialog: what its controls show, what the
// choosers put in, and what "确定" writes. The dialog copies control texts into a form and
// back; the account check (LoginWith, when online login is ticked) runs before SaveSettingsForm
// on the dialog's worker. Plain functions, callable from any thread.

// The texts and ticks of the dialog's controls.
struct SettingsForm {
    std::string userName;
    std::string password;
    bool isGenuine = false;
    std::string javaPath;
    std::string javaVersion;
    std::string gamePath;
    std::string jvmMemoryMin;
    std::string jvmMemoryMax;
    bool isAutoMallocMemory = false;
    std::string launchParameters;
    bool isShowCmd = false;
    DownloadSource downloadSource = DownloadSource::kAutomatic;
};

inline constexpr const char* kSettingsNotWritten = "设置文件无法写入,设置未能保存";
inline constexpr const char* kSecretsNotStored =
    "设置已保存,但密码无法加密保存(本机密钥缺失或无法读取),请重新输入密码后再保存";

// The form as the dialog opens, from the stored settings. notice receives a text to show
// when the stored password can no longer be read back (it shows as empty), else is cleared.
SettingsForm ReadSettingsForm(const std::string& programFolder, std::string& notice);

// Writes every setting from the form and creates the game folder (a folder that cannot be
// created is not an error: the settings are still written). Nothing when all was stored;
// otherwise the text to show: a password that cannot be protected is stored empty, never
// in clear, and a file that cannot be written keeps its earlier values.
std::optional<std::string> SaveSettingsForm(const SettingsForm& form,
                                            const std::string& programFolder = GetProgramFolder());

// The game folder for a folder the user chose: ".minecraft/" inside it.
std::string GamePathInFolder(const std::string& chosenFolder);
// The default game folder: ".minecraft/" in the launcher's own folder.
std::string DefaultGamePath(const std::string& programFolder = GetProgramFolder());

inline constexpr const char* kAutomaticJavaLabel = "自动选择 (每个游戏版本使用它需要的 Java)";

// The runtimes the Java list offers: the automatic choice (path kAutomaticJava), those
// found, then the stored path with an empty version when discovery does not find it (exact
// comparison), so it stays selectable.
std::vector<JavaCandidate> JavaChoices(std::vector<JavaCandidate> found,
                                       const std::string& storedPath);
// How the list shows a choice: its version and word size before its path, so runtimes
// that differ only deep in their folder names are told apart.
std::string JavaChoiceLabel(const JavaCandidate& choice);
// The index of the first choice whose path is the stored one.
std::optional<std::size_t> SelectedJava(const std::vector<JavaCandidate>& choices,
                                        const std::string& storedPath);
