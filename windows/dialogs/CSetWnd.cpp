/*
 * Shows the launcher's stored settings in a dialog, lets the player change them and writes them
 * back. InitWindow finds the controls and lists the Java runtimes, windowinit fills in the stored
 * values and starts a background listing, and that thread's result returns as a posted message.
 * Save checks the account if the genuine box is ticked, then stores what ReadControls collects.
 * Two rules hold it together: row i of the Java combo is javaList_[i], and busy_ is set around
 * each RunWhileBusy call, because messages are still handled during it.
 */
#include "windows/dialogs/CSetWnd.h"

#include <QDir>
#include <QFileDialog>
#include <algorithm>

#include "launcher/account/Authentication.h"
#include "launcher/java/JavaFactsCache.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "ui/CCheckBoxUI.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CMessageDialog.h"

namespace {

// A notice to show once the dialog is up; private to this window.
constexpr unsigned kShowNotice = 0x400 + 151;
// The runtimes as a close look at each found them (payload: std::vector<JavaCandidate>).
constexpr unsigned kJavaListed = 0x400 + 152;

bool SameRuntimes(const std::vector<JavaCandidate>& a, const std::vector<JavaCandidate>& b) {
    // The form of std::equal with both ends also compares the lengths. Order counts: the same
    // runtimes listed in another order are taken as different.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const JavaCandidate& x, const JavaCandidate& y) {
                          return x.path == y.path && x.version == y.version &&
                                 x.architecture == y.architecture;
                      });
}

// Runtimes on Linux are executables named "java"; only those are offered.
std::optional<std::string> ChooseJavaWithQt(CWindowWnd& owner) {
    QFileDialog dialog(owner.Widget());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("java (java)");
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    // Qt's own dialog, since a desktop's may show files the filter leaves out.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ChooseFolderWithQt(CWindowWnd& owner) {
    const QString folder = QFileDialog::getExistingDirectory(owner.Widget(), QString(), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder.toStdString();
}

// The version in the "release" file of the runtime whose java executable is given (links
// followed); empty when there is none.
std::string RuntimeVersion(const std::string& javaPath) {
    // Links have to be resolved before going up two levels. If /usr/bin/java links to
    // /usr/lib/jvm/x/bin/java, the folder looked at is /usr/lib/jvm/x; from the link itself it
    // would be /usr.
    const std::string executable = platform::RealPath(javaPath).value_or(javaPath);
    std::vector<JavaCandidate> found;
    ListJava(found, {platform::NormalizePath(executable + "/../..")});
    return found.empty() ? std::string() : found.front().version;
}

CSetWnd::Chooser& JavaChooser() {
    // Empty until SetChoosers stores something, and an empty chooser means that the Qt dialog is
    // used.
    static CSetWnd::Chooser chooser;
    return chooser;
}

CSetWnd::Chooser& FolderChooser() {
    static CSetWnd::Chooser chooser;
    return chooser;
}

}  // namespace

void CSetWnd::SetChoosers(Chooser javaChooser, Chooser folderChooser) {
    JavaChooser() = std::move(javaChooser);
    FolderChooser() = std::move(folderChooser);
}

void CSetWnd::InitWindow() {
    userNameEdit_ = FindControl<CEditUI>("Ed_UserName");
    passwordEdit_ = FindControl<CEditUI>("Ed_Pwd");
    genuineBox_ = FindControl<CCheckBoxUI>("CB_IsGenuine");
    javaCombo_ = FindControl<CComboUI>("CBox_JavaPath");
    javaVersionLabel_ = FindControl<CLabelUI>("LB_JavaVer");
    gamePathEdit_ = FindControl<CEditUI>("Ed_GamePath");
    memoryMinEdit_ = FindControl<CEditUI>("Ed_JVMMemoryMin");
    memoryMaxEdit_ = FindControl<CEditUI>("Ed_JVMMemoryMax");
    autoMemoryBox_ = FindControl<CCheckBoxUI>("CB_IsAutoMallocMemory");
    launchParametersEdit_ = FindControl<CEditUI>("Ed_LaunchParameters");
    showCmdBox_ = FindControl<CCheckBoxUI>("CB_IsShowCmd");
    downloadSourceCombo_ = FindControl<CComboUI>("CBox_DownloadSource");
    // The rows follow the order of AllDownloadSources, so a row number is also an index into it;
    // ShowStoredSettings and ReadControls both depend on that.
    for (const DownloadSource source : AllDownloadSources()) {
        downloadSourceCombo_->AddItem(std::string(DownloadSourceLabel(source)));
    }
    loading_.CreateFor(*this);
    CLauncherConfig settings(programFolder_);
    settings.Load();
    // The list has to be there before windowinit, when ShowStoredSettings looks up the stored path
    // in it.
    FillJavaList(settings.JavaPath());
}

void CSetWnd::FillJavaList(const std::string& keptPath) {
    std::vector<JavaCandidate> found;
    ListJava(found, javaRoots_);
    ShowJavaList(std::move(found), keptPath);
}

CSetWnd::~CSetWnd() {
    // The lister posts to this window through its pointer, so it must end before the window goes.
    // It has no cancel flag: destruction waits until the listing is complete.
    if (javaLister_.joinable()) {
        javaLister_.join();
    }
}

void CSetWnd::ShowJavaList(std::vector<JavaCandidate> found, const std::string& keptPath) {
    javaCombo_->RemoveAll();
    // Copied before found is moved from in the next step. shownRuntimes_ keeps the plain listing,
    // which ShowListedJava compares with the next one, while javaList_ holds what JavaChoices
    // makes of it for the combo.
    shownRuntimes_ = found;
    javaList_ = JavaChoices(std::move(found), keptPath);
    for (const JavaCandidate& java : javaList_) {
        javaCombo_->AddItem(JavaChoiceLabel(java));
    }
}

std::string CSetWnd::ChosenJavaPath() const {
    const int index = javaCombo_->GetCurSel();
    // No selection gives a negative index; that and an index past the list both yield an empty
    // path, which TestJava treats as nothing chosen.
    if (index < 0 || std::size_t(index) >= javaList_.size()) {
        return {};
    }
    return javaList_[std::size_t(index)].path;
}

void CSetWnd::ListJavaInTheBackground() {
    // A finished thread stays joinable until it is joined, which only the destructor does, so the
    // background listing runs at most once per window.
    if (javaLister_.joinable()) {
        return;
    }
    // The roots and the folder are captured as copies, so the thread reads no member of the
    // window; it needs the pointer only to post the result.
    javaLister_ = std::thread([this, roots = javaRoots_, folder = programFolder_] {
        JavaFactsCache facts(folder);
        PostMessage(*this, kJavaListed, 0, MakePayload(ListJavaWithFacts(roots, facts)));
    });
}

void CSetWnd::ShowListedJava(std::vector<JavaCandidate> found) {
    // The usual case: every runtime has a release file, and the list stays as it is.
    if (SameRuntimes(found, shownRuntimes_)) {
        return;
    }
    // Read before ShowJavaList, which empties the combo and with it the selection. The player may
    // have chosen another runtime since the listing began, and that choice is looked up again in
    // the new list.
    const std::string chosen = ChosenJavaPath();
    ShowJavaList(std::move(found), chosen);
    if (const auto index = SelectedJava(javaList_, chosen)) {
        SelectJava(*index);
    }
}

void CSetWnd::Notify(TNotifyUI& msg) {
    // During the account check only the check may end the busy state; keys still arrive.
    if (busy_ || msg.pSender == nullptr) {
        return;
    }
    const std::string name = msg.pSender->GetName();
    if (msg.sType == "windowinit") {
        ShowStoredSettings();
    } else if (msg.sType == "selectchanged") {
        if (msg.pSender == autoMemoryBox_) {
            memoryMinEdit_->setEnabled(!autoMemoryBox_->IsSelected());
            memoryMaxEdit_->setEnabled(!autoMemoryBox_->IsSelected());
        } else if (msg.pSender == genuineBox_) {
            passwordEdit_->setEnabled(genuineBox_->IsSelected());
        }
    } else if (msg.sType == "itemselect" && msg.pSender == javaCombo_) {
        // A negative wParam turns into a huge index here, which is why the condition below tests
        // wParam itself as well.
        const auto index = std::size_t(msg.wParam);
        if (msg.wParam >= 0 && index < javaList_.size()) {
            javaVersionLabel_->SetText(javaList_[index].version);
            javaCombo_->setToolTip(QString::fromStdString(JavaChoiceLabel(javaList_[index])));
        }
    } else if (msg.sType == "click") {
        if (name == "Btn_Close") {
            Close(8);
        } else if (name == "Btn_Cancel") {
            Close(2);
        } else if (name == "Btn_JavaPathReset") {
            BrowseForJava();
        } else if (name == "Btn_SelectGamePath") {
            BrowseForGameFolder();
        } else if (name == "Btn_DefaultGamePath") {
            gamePathEdit_->SetText(DefaultGamePath(programFolder_));
        } else if (name == "Btn_JavaTest") {
            TestJava();
        } else if (name == "Btn_Ok") {
            Save();
        }
    }
}

void CSetWnd::OnSystemClose() {
    // A close request can arrive while RunWhileBusy is still on the stack; TestJava and Save go on
    // using the controls after it returns, so the request is ignored.
    if (!busy_) {
        Close(8);
    }
}

std::intptr_t CSetWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id == kJavaListed) {
        handled = true;
        if (auto* found = message.PayloadAs<std::vector<JavaCandidate>>()) {
            ShowListedJava(std::move(*found));
        }
        return 0;
    }
    if (message.id == kShowNotice) {
        handled = true;
        // Not once the dialog has closed: the notice was about what it showed.
        const std::string* text = message.PayloadAs<std::string>();
        if (text != nullptr && Widget() != nullptr && Widget()->isVisible()) {
            Warn(*text);
        }
        return 0;
    }
    return WindowImplBase::HandleMessage(message, handled);
}

void CSetWnd::ShowStoredSettings() {
    std::string notice;
    const SettingsForm form = ReadSettingsForm(programFolder_, notice);
    if (const auto index = SelectedJava(javaList_, form.javaPath)) {
        javaCombo_->SelectItem(int(*index));
    }
    gamePathEdit_->SetText(form.gamePath);
    memoryMinEdit_->SetText(form.jvmMemoryMin);
    memoryMaxEdit_->SetText(form.jvmMemoryMax);
    launchParametersEdit_->SetText(form.launchParameters);
    // Comes after the Java row is selected, because an itemselect notification writes to this
    // label too and the stored version is the one to show.
    javaVersionLabel_->SetText(form.javaVersion);
    autoMemoryBox_->Selected(form.isAutoMallocMemory);
    showCmdBox_->Selected(form.isShowCmd);
    userNameEdit_->SetText(form.userName);
    passwordEdit_->SetText(form.password);
    genuineBox_->Selected(form.isGenuine);
    const auto& sources = AllDownloadSources();
    // The position found is the row to select: the first source gives 0, the third gives 2. A
    // source that is not in the list would give sources.size(), one past the last row.
    downloadSourceCombo_->SelectItem(
        int(std::find(sources.begin(), sources.end(), form.downloadSource) - sources.begin()));
    // Set from the form directly, so the fields match the boxes whether or not Selected leads to a
    // selectchanged notification.
    memoryMinEdit_->setEnabled(!form.isAutoMallocMemory);
    memoryMaxEdit_->setEnabled(!form.isAutoMallocMemory);
    passwordEdit_->setEnabled(form.isGenuine);
    // Told once the dialog is on the screen, above it.
    if (!notice.empty()) {
        PostMessage(*this, kShowNotice, 0, MakePayload(notice));
    }
    // Runtimes without a release file are asked for their version, which starts them.
    ListJavaInTheBackground();
}

void CSetWnd::SelectJava(std::size_t index) {
    // The index must be below javaList_.size() and the combo must already show that list: the
    // tooltip below reads the entry without a check.
    javaCombo_->SelectItem(int(index));
    javaCombo_->setToolTip(QString::fromStdString(JavaChoiceLabel(javaList_[index])));
}

void CSetWnd::BrowseForJava() {
    const std::optional<std::string> path =
        JavaChooser() ? JavaChooser()(*this) : ChooseJavaWithQt(*this);
    if (!path) {
        return;
    }
    // The entry and its row are added together to keep their positions equal. With 3 entries the
    // new one gets index 3, which is size() - 1 after the push. shownRuntimes_ is left alone,
    // since this runtime came from the player and not from a listing.
    javaList_.push_back({*path, "", 0, ""});
    javaCombo_->AddItem(*path);
    SelectJava(javaList_.size() - 1);
    javaVersionLabel_->SetText("");
}

void CSetWnd::BrowseForGameFolder() {
    const std::optional<std::string> folder =
        FolderChooser() ? FolderChooser()(*this) : ChooseFolderWithQt(*this);
    if (folder) {
        gamePathEdit_->SetText(GamePathInFolder(*folder));
    }
}

// Looks for runtimes again and tests the one the player chose; only with none chosen does
// it take the first one found.
void CSetWnd::TestJava() {
    // Taken as a copy on the GUI thread: the worker must not read the combo, and a kJavaListed
    // message handled during the wait can rebuild the list, since HandleMessage does not look at
    // busy_.
    const std::string chosen = ChosenJavaPath();
    // The runtimes are looked for again on disk, behind the busy indicator.
    std::vector<JavaCandidate> found;
    std::string chosenVersion;
    bool chosenExists = false;
    busy_ = true;
    // The worker may write to these locals by reference because RunWhileBusy returns only once the
    // work has ended; they are read after that.
    loading_.RunWhileBusy([&](const std::atomic<int>&) {
        JavaFactsCache facts(programFolder_);
        found = ListJavaWithFacts(javaRoots_, facts);
        if (!chosen.empty() && chosen != kAutomaticJava) {
            chosenVersion = RuntimeVersion(chosen);
            chosenExists = platform::PathExists(chosen);
        }
    });
    busy_ = false;
    ShowJavaList(std::move(found), chosen);
    if (chosen.empty() || chosen == kAutomaticJava) {
        // An automatic choice is handled like no choice: the first row is selected, no version is
        // shown and neither warning below applies.
        SelectJava(0);
        javaVersionLabel_->SetText("");
        return;
    }
    const std::size_t index = SelectedJava(javaList_, chosen).value_or(0);
    JavaCandidate& java = javaList_[index];
    // A version from the listing takes precedence, and the one from the release file only fills a
    // gap. It is written into the list entry before SelectJava, so that the tooltip is built from
    // the completed entry.
    if (java.version.empty()) {
        java.version = chosenVersion;
    }
    SelectJava(index);
    javaVersionLabel_->SetText(java.version);
    // A missing executable is reported first and alone, since the advice about an unreadable
    // version would not help with a file that is gone.
    if (!chosenExists) {
        Warn("找不到所选的 Java：" + chosen + "\n请点 “浏览” 重新选择，或在列表中选择另一个。");
    } else if (java.version.empty()) {
        Warn("无法读出所选 Java 的版本（它的文件夹里没有 release 文件）：" + chosen +
             "\n启动游戏时仍会使用它；如果游戏无法启动，请选择另一个 Java。");
    }
}

SettingsForm CSetWnd::ReadControls() const {
    SettingsForm form;
    form.userName = userNameEdit_->GetText();
    form.password = passwordEdit_->GetText();
    form.isGenuine = genuineBox_->IsSelected();
    form.javaPath = ChosenJavaPath();
    form.javaVersion = javaVersionLabel_->GetText();
    form.gamePath = gamePathEdit_->GetText();
    form.jvmMemoryMin = memoryMinEdit_->GetText();
    form.jvmMemoryMax = memoryMaxEdit_->GetText();
    form.isAutoMallocMemory = autoMemoryBox_->IsSelected();
    form.launchParameters = launchParametersEdit_->GetText();
    form.isShowCmd = showCmdBox_->IsSelected();
    const auto& sources = AllDownloadSources();
    const int source = downloadSourceCombo_->GetCurSel();
    // With no row selected the form keeps the download source it was constructed with.
    if (source >= 0 && std::size_t(source) < sources.size()) {
        form.downloadSource = sources[std::size_t(source)];
    }
    return form;
}

std::optional<std::string> CSetWnd::CheckAccount() {
    // Both texts are copied before the worker starts, because the controls belong to the GUI
    // thread.
    const std::string userName = userNameEdit_->GetText();
    const std::string password = passwordEdit_->GetText();
    bool loggedIn = false;
    std::string error;
    busy_ = true;
    loading_.RunWhileBusy([&](const std::atomic<int>&) {
        loggedIn =
            LoginWith(userName, password, &error, endpoints_, SettingsFilePath(programFolder_));
    });
    busy_ = false;
    // The result is a failure, not a success: no value means the login worked. An error with an
    // empty text still counts as a failure, because Save tests whether there is a value.
    if (loggedIn) {
        return std::nullopt;
    }
    return error;
}

void CSetWnd::Save() {
    // The account is checked before anything is written, so a failed login leaves the stored
    // settings as they were and the dialog open for another try.
    if (genuineBox_->IsSelected()) {
        if (const std::optional<std::string> failure = CheckAccount()) {
            Warn(*failure);
            return;
        }
    }
    // No value means that everything was stored. Any notice other than kSecretsNotStored leaves
    // the dialog open with the player's input still in it.
    const std::optional<std::string> notice = SaveSettingsForm(ReadControls(), programFolder_);
    if (!notice) {
        Close(1);
        return;
    }
    // The warning is modal and owned by this window, so it has to be answered before the dialog
    // may close below.
    Warn(*notice);
    // Everything but the password was written: the caller reloads the settings.
    if (*notice == kSecretsNotStored) {
        Close(1);
    }
}

void CSetWnd::Warn(const std::string& text) {
    ShowMessageDialog(this, text, MB_ICONEXCLAMATION, "提示", false);
}
