#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/java/JavaDiscovery.h"
#include "launcher/net/Endpoints.h"
#include "launcher/store/SettingsForm.h"
#include "ui/WindowImplBase.h"
#include "windows/dialogs/CLoadingWnd.h"

class CCheckBoxUI;
class CComboUI;
class CEditUI;
class CLabelUI;

// The modal settings dialog: shows the stored settings, lets the user pick a Java runtime
// (found on the machine or browsed for) and the game folder, checks the account with the
// authentication service when online login is ticked, and writes everything on "确定".
// Ends with 1 once the settings were written, 2 (Cancel) or 8 (close button) otherwise.
// The user is told when the stored password cannot be read back, and when the password
// or the settings could not be stored. GUI thread; the account check runs on a worker
// that the dialog joins before it goes on.
class CSetWnd : public WindowImplBase {
public:
    // Asks the user for a file or folder; nullopt when the chooser was cancelled.
    using Chooser = std::function<std::optional<std::string>(CWindowWnd& owner)>;

    // The dialog reads and writes the settings of programFolder, checks accounts with the
    // service of endpoints and looks for Java runtimes in javaRoots.
    CSetWnd(std::string programFolder, Endpoints endpoints, std::vector<std::string> javaRoots)
        : programFolder_(std::move(programFolder)),
          endpoints_(std::move(endpoints)),
          javaRoots_(std::move(javaRoots)) {}

    ~CSetWnd() override;

    QString GetWindowClassName() const override { return "VlSetWnd"; }
    QString GetSkinFile() const override { return "xmls\\SetWnd_dlg.xml"; }
    void Notify(TNotifyUI& msg) override;

    // Replaces the Java and game-folder choosers (Qt's file dialogs) for tests; an empty
    // function restores Qt's.
    static void SetChoosers(Chooser javaChooser, Chooser folderChooser);

    // The runtimes the Java list offers, in list order.
    const std::vector<JavaCandidate>& JavaList() const { return javaList_; }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override;

private:
    // Lists the runtimes found, and keptPath after them when discovery does not find it;
    // FillJavaList looks for them on disk first.
    void FillJavaList(const std::string& keptPath);
    void ShowJavaList(std::vector<JavaCandidate> found, const std::string& keptPath);
    void ShowStoredSettings();
    // Lists the runtimes on a worker, asking those without a release file for their
    // version, and shows what it found (keeping the choice) once it differs from the list.
    void ListJavaInTheBackground();
    void ShowListedJava(std::vector<JavaCandidate> found);
    // The path of the runtime chosen in the list (kAutomaticJava for the automatic choice);
    // empty when none is.
    std::string ChosenJavaPath() const;
    void BrowseForJava();
    void BrowseForGameFolder();
    void TestJava();
    void Save();
    // The account check on a worker while the dialog stays responsive; the text to show
    // when it failed.
    std::optional<std::string> CheckAccount();
    SettingsForm ReadControls() const;
    void SelectJava(std::size_t index);
    void Warn(const std::string& text);

    const std::string programFolder_;
    const Endpoints endpoints_;
    const std::vector<std::string> javaRoots_;
    // The runtimes the list shows, as discovery found them.
    std::vector<JavaCandidate> shownRuntimes_;
    // Looks at each runtime closely once the dialog is up; joined when the dialog goes.
    std::thread javaLister_;
    CEditUI* userNameEdit_ = nullptr;
    CEditUI* passwordEdit_ = nullptr;
    CCheckBoxUI* genuineBox_ = nullptr;
    CComboUI* javaCombo_ = nullptr;
    CLabelUI* javaVersionLabel_ = nullptr;
    CEditUI* gamePathEdit_ = nullptr;
    CEditUI* memoryMinEdit_ = nullptr;
    CEditUI* memoryMaxEdit_ = nullptr;
    CCheckBoxUI* autoMemoryBox_ = nullptr;
    CEditUI* launchParametersEdit_ = nullptr;
    CCheckBoxUI* showCmdBox_ = nullptr;
    CComboUI* downloadSourceCombo_ = nullptr;
    CLoadingWnd loading_;
    std::vector<JavaCandidate> javaList_;
    bool busy_ = false;
};
