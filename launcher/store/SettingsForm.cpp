/*
 * Translates between the stored settings and the dialog's form, and builds the dialog's game
 * folder paths and Java list. Reading and saving each use a fresh config object, so nothing is
 * kept between calls. For the Java list, JavaChoices builds the entries, JavaChoiceLabel words
 * each one and SelectedJava finds the stored one again. The path links a stored setting to its
 * entry, so it must stay unchanged along the way.
 */
#include "launcher/store/SettingsForm.h"

#include "common/FileUtil.h"
#include "launcher/account/Authentication.h"
#include "launcher/account/ProtectedText.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/store/CLauncherConfig.h"

namespace {

// Ticks are stored as text, and ReadSettingsForm compares with exactly "true", so these spellings
// must match; another text, such as "True" or "1", reads as unticked.
const char* Tick(bool ticked) { return ticked ? "true" : "false"; }

}  // namespace

SettingsForm ReadSettingsForm(const std::string& programFolder, std::string& notice) {
    CLauncherConfig settings(programFolder);
    settings.Load();
    notice = settings.PWDUnreadable() ? kPasswordUnreadable : "";
    SettingsForm form;
    form.userName = settings.UserName();
    form.password = settings.PWD();
    form.isGenuine = settings.IsGenuine() == "true";
    form.javaPath = settings.JavaPath();
    form.javaVersion = settings.JavaVer();
    form.gamePath = settings.GamePath();
    form.jvmMemoryMin = settings.JVMMemoryMin();
    form.jvmMemoryMax = settings.JVMMemoryMax();
    form.isAutoMallocMemory = settings.IsAutoMallocMemory() == "true";
    form.launchParameters = settings.LaunchParameters();
    form.isShowCmd = settings.IsShowCmd() == "true";
    form.downloadSource = settings.GetDownloadSource();
    return form;
}

std::optional<std::string> SaveSettingsForm(const SettingsForm& form,
                                            const std::string& programFolder) {
    // Not loaded first: every key is written from the form.
    CLauncherConfig settings(programFolder);
    settings.SetUserName(form.userName);
    settings.SetPWD(form.password);
    settings.SetIsGenuine(Tick(form.isGenuine));
    settings.SetJavaPath(form.javaPath);
    settings.SetJavaVer(form.javaVersion);
    settings.SetGamePath(form.gamePath);
    settings.SetJVMMemoryMin(form.jvmMemoryMin);
    settings.SetJVMMemoryMax(form.jvmMemoryMax);
    settings.SetIsAutoMallocMemory(Tick(form.isAutoMallocMemory));
    settings.SetLaunchParameters(form.launchParameters);
    settings.SetIsShowCmd(Tick(form.isShowCmd));
    settings.SetDownloadSource(form.downloadSource);
    const bool stored = settings.Save();
    // Runs whether or not the save succeeded, which is why the result is held in a variable first.
    MakeDirectories(form.gamePath);
    if (stored) {
        return std::nullopt;
    }
    // Save gives one false for two causes, so the password is protected once more to tell them
    // apart: when that works, the file is taken to be the cause.
    return std::string(ProtectText(form.password) ? kSettingsNotWritten : kSecretsNotStored);
}

std::string GamePathInFolder(const std::string& chosenFolder) {
    // Either separator counts, so none is doubled: "D:/Games" and "D:/Games/" both give
    // "D:/Games/.minecraft/".
    const bool endsWithSeparator =
        !chosenFolder.empty() && (chosenFolder.back() == '/' || chosenFolder.back() == '\\');
    return chosenFolder + (endsWithSeparator ? "" : "/") + ".minecraft/";
}

std::string DefaultGamePath(const std::string& programFolder) {
    return programFolder + ".minecraft/";
}

std::vector<JavaCandidate> JavaChoices(std::vector<JavaCandidate> found,
                                       const std::string& storedPath) {
    // Goes in before the search below, so a stored kAutomaticJava is found in the list and not
    // appended a second time.
    found.insert(found.begin(), JavaCandidate{kAutomaticJava, "", 0, ""});
    if (!storedPath.empty() && !SelectedJava(found, storedPath)) {
        found.push_back({storedPath, "", 0, ""});
    }
    return found;
}

std::string JavaChoiceLabel(const JavaCandidate& choice) {
    if (choice.path == kAutomaticJava) {
        return kAutomaticJavaLabel;
    }
    // The entry JavaChoices appends for an undiscovered stored path has no version, so its path is
    // the whole label.
    if (choice.version.empty()) {
        return choice.path;
    }
    // An unknown architecture leaves the word size out instead of passing for 32 bits.
    const std::string bits = choice.architecture.empty()       ? ""
                             : Is64BitJava(choice.architecture) ? ", 64 位"
                                                                : ", 32 位";
    return "Java " + choice.version + bits + "  " + choice.path;
}

std::optional<std::size_t> SelectedJava(const std::vector<JavaCandidate>& choices,
                                        const std::string& storedPath) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].path == storedPath) {
            return i;
        }
    }
    return std::nullopt;
}
