/*
 * Runs the add-instance dialog from its opening to the registered instance. The settings are read
 * at construction to fix the download source and the list's path; the list itself is loaded by a
 * message posted once the window is initialised. The picked game version and the chosen loader
 * then drive the loader version list, which is rebuilt when either changes. Fetching and
 * installing go through loading_.RunWhileBusy, which returns only after its worker has ended, so
 * the lambdas may capture locals by reference. loaderVersions_ and the loader version combo keep
 * one order, so an index in the combo finds the version to install.
 */
#include "windows/dialogs/CAddInstanceWnd.h"

#include "launcher/java/JavaFactsCache.h"
#include "launcher/java/JavaSelection.h"
#include "launcher/loader/LoaderInstall.h"
#include "launcher/meta/VersionFilter.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"
#include "launcher/store/InstanceNameCheck.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

constexpr std::chrono::milliseconds kFetchPause{1000};

constexpr const char* kNoVersionList =
    "无法加载版本列表，请检查网络连接，然后点 “...” 再点 “刷新” 重试。";

// Told when no entry of the loader version list is selected at the moment of installing.
constexpr const char* kNoLoaderVersion = "请选择加载器版本；列表为空时请换一个游戏版本或加载器。";

// The version list of the source the settings choose, kept in their game folder.
VersionListSource ListSourceOf(Endpoints endpoints, const std::string& programFolder) {
    CLauncherConfig config(programFolder);
    config.Load();
    const DownloadSource source = config.GetDownloadSource();
    return {std::move(endpoints), VersionListPath(config.GamePath(), source), kFetchPause, source};
}

// The newest version the picker shows at first, so the proposal is one the player can see
// there (Mojang's list starts with a snapshot); any version when the list has none.
const ManifestVersion& ProposedVersion(const VersionManifest& manifest) {
    // Matching gives indices into manifest.versions: {2, 5} proposes versions[2], and an empty
    // result falls back to versions[0]. The manifest must therefore hold at least one version,
    // which LoadVersionList checks first.
    const std::vector<int> shown = VersionFilter().Matching(manifest.versions);
    return manifest.versions[shown.empty() ? 0 : std::size_t(shown.front())];
}

}  // namespace

// The parameter is moved into programFolder_, so ListSourceOf has to read the member. This relies
// on programFolder_ being declared before listSource_.
CAddInstanceWnd::CAddInstanceWnd(Endpoints endpoints, std::string programFolder)
    : programFolder_(std::move(programFolder)),
      listSource_(ListSourceOf(std::move(endpoints), programFolder_)) {}

int CAddInstanceWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "添加游戏实例")) {
        // A window that could not be created gives the same result as one that was closed.
        return 8;
    }
    CenterWindow();
    return ShowModal();
}

void CAddInstanceWnd::InitWindow() {
    nameEdit_ = FindControl<CEditUI>("Ed_InstanceName");
    versionEdit_ = FindControl<CEditUI>("Ed_Version");
    loaderCombo_ = FindControl<CComboUI>("CBox_Loader");
    loaderVersionCombo_ = FindControl<CComboUI>("CBox_LoaderVersion");
    hint_ = FindControl<CLabelUI>("LB_Hint");
    // The combo takes the order of AllLoaderKinds, and ChosenLoader maps a position back through
    // the same list.
    for (const LoaderKind kind : AllLoaderKinds()) {
        loaderCombo_->AddItem(std::string(LoaderName(kind)));
    }
    loaderCombo_->SelectItem(0);
    loaderVersionCombo_->setEnabled(false);
    // The result may be ignored: without an indicator window RunWhileBusy still runs the work on a
    // thread and waits for it.
    loading_.CreateFor(*this);
}

std::intptr_t CAddInstanceWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id == WM_ADDINSTANCE_LOAD) {
        handled = true;
        LoadVersionList();
        return 0;
    }
    return WindowImplBase::HandleMessage(message, handled);
}

void CAddInstanceWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        // Posted, not called: LoadVersionList waits in a nested event loop, which would keep this
        // notification from returning until the fetch ended.
        PostMessage(*this, WM_ADDINSTANCE_LOAD);
        return;
    }
    // A new name answers a reason about the name; the missing version list stays told.
    if (msg.sType == "textchanged" && msg.pSender == nameEdit_ &&
        !versionEdit_->GetText().empty()) {
        ShowHint({});
        return;
    }
    if (msg.sType == "itemselect" && msg.pSender == loaderCombo_) {
        LoadLoaderVersions();
        return;
    }
    // Selections in the loader version combo end here too; its index is read only when installing.
    if (msg.sType != "click") {
        return;
    }
    const std::string name = msg.pSender->GetName();
    if (name == "Btn_SelectVersion") {
        PickVersion();
    } else if (name == "Btn_OK") {
        CreateInstance();
    } else {
        WindowImplBase::Notify(msg);
    }
}

void CAddInstanceWnd::LoadVersionList() {
    // The worker fills a local, so manifest_ stays untouched while the GUI thread's nested loop
    // still handles events. The file is read whatever the fetch reported, so a list saved there
    // earlier can still serve.
    VersionManifest fetched;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        FetchVersionList(listSource_, &cancel);
        LoadVersionManifest(listSource_.localPath, fetched);
    });
    manifest_ = std::move(fetched);
    if (manifest_.versions.empty()) {
        ShowHint(kNoVersionList);
        return;
    }
    versionEdit_->SetText(ProposedVersion(manifest_).id);
}

void CAddInstanceWnd::PickVersion() {
    CVersionWnd picker(manifest_, listSource_);
    if (picker.ShowFor(*this) != 1) {
        return;
    }
    const std::string& version = picker.GetSelectedVersion();
    versionEdit_->SetText(version);
    const std::string typed = nameEdit_->GetText();
    // With an empty name, picking 1.20.1 names the instance "1.20.1" and a later pick of 1.21
    // renames it; a typed "Survival" matches neither test and stays.
    if (typed.empty() || typed == proposedName_) {
        proposedName_ = version;
        nameEdit_->SetText(version);
    }
    // Cleared before the loader versions load, since that step may put its own reason here.
    ShowHint({});
    LoadLoaderVersions();
}

LoaderKind CAddInstanceWnd::ChosenLoader() const {
    const int index = loaderCombo_->GetCurSel();
    const auto& kinds = AllLoaderKinds();
    // No selection (a negative index) or one past the list counts as no loader.
    return index >= 0 && std::size_t(index) < kinds.size() ? kinds[std::size_t(index)]
                                                             : LoaderKind::kNone;
}

void CAddInstanceWnd::LoadLoaderVersions() {
    // Both lists are emptied before any early return, so after a failed fetch InstallChosenLoader
    // finds nothing to select rather than a version meant for another game.
    loaderVersions_.clear();
    loaderVersionCombo_->RemoveAll();
    const LoaderKind kind = ChosenLoader();
    const std::string game = versionEdit_->GetText();
    loaderVersionCombo_->setEnabled(kind != LoaderKind::kNone);
    if (kind == LoaderKind::kNone || game.empty()) {
        return;
    }
    std::vector<LoaderVersion> versions;
    std::string failure;
    bool listed = false;
    const DownloadSource source = listSource_.source;
    const Endpoints& endpoints = listSource_.endpoints;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        listed = FetchLoaderVersions(kind, game, source, endpoints, versions, failure, &cancel);
    });
    // A failed fetch brings its own reason; a fetch that succeeds with no versions is told apart
    // further down.
    if (!listed) {
        ShowHint(failure);
        return;
    }
    loaderVersions_ = std::move(versions);
    for (const LoaderVersion& version : loaderVersions_) {
        // Forge's builds repeat the game version ("1.20.1-47.4.10"), which the field above
        // already shows.
        const std::string prefix = game + "-";
        // For game 1.20.1, "1.20.1-47.4.10" is shown as "47.4.10", while a version without that
        // prefix is shown whole. Only the label is cut: loaderVersions_ keeps the full string,
        // which the install needs.
        const std::string shown = version.version.compare(0, prefix.size(), prefix) == 0
                                      ? version.version.substr(prefix.size())
                                      : version.version;
        loaderVersionCombo_->AddItem(version.stable ? shown : shown + " (测试版)");
    }
    if (loaderVersions_.empty()) {
        ShowHint("没有适用于 " + game + " 的 " + std::string(LoaderName(kind)) +
                 "，请选择其他游戏版本或加载器。");
        return;
    }
    loaderVersionCombo_->SelectItem(0);
    ShowHint({});
}

std::string CAddInstanceWnd::InstallChosenLoader() {
    const int index = loaderVersionCombo_->GetCurSel();
    // Also covers a list left empty by a failed or fruitless fetch.
    if (index < 0 || std::size_t(index) >= loaderVersions_.size()) {
        ShowHint(kNoLoaderVersion);
        return {};
    }
    // The settings are read again, so the game folder and Java choice are those saved now, while
    // source and endpoints stay those the lists came from.
    CLauncherConfig config(programFolder_);
    config.Load();
    LoaderInstallContext context;
    context.gamePath = config.GamePath();
    // "/games/mc//" becomes "/games/mc"; the size test keeps a lone "/" from becoming empty.
    while (context.gamePath.size() > 1 && context.gamePath.back() == '/') {
        context.gamePath.pop_back();
    }
    context.source = listSource_.source;
    context.endpoints = listSource_.endpoints;
    const bool automaticJava = config.IsJavaAutomatic();
    context.javaPath = config.JavaPath();
    // The controls are read here, on the GUI thread, before the worker starts.
    const LoaderChoice choice{ChosenLoader(), versionEdit_->GetText(),
                              loaderVersions_[std::size_t(index)].version};
    std::optional<std::string> installed;
    std::string failure;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        // The flag lives inside RunWhileBusy, so this pointer is valid only until that call
        // returns.
        context.cancel = &cancel;
        // Java is searched for on the worker because the window must keep responding. The newest
        // one found replaces the configured path, which becomes empty when there is none.
        if (automaticJava) {
            JavaFactsCache facts(programFolder_);
            const auto newest = NewestJava(ListJavaWithFacts(DefaultJavaRoots(programFolder_), facts));
            context.javaPath = newest ? newest->path : std::string();
        }
        installed = InstallLoader(choice, context, failure);
    });
    if (!installed) {
        ShowHint(failure);
        return {};
    }
    return *installed;
}

void CAddInstanceWnd::CreateInstance() {
    const std::string name = nameEdit_->GetText();
    // An empty problem means the name can be used. Name and version are checked before the loader,
    // so a bad name is told without waiting for an installation.
    if (const std::string problem = InstanceNameProblem(name, {}, programFolder_);
        !problem.empty()) {
        ShowHint(problem);
        return;
    }
    // Without a version list the version stays empty, and an instance without a version
    // could never start.
    const std::string version = versionEdit_->GetText();
    if (version.empty()) {
        ShowHint(kNoVersionList);
        return;
    }
    std::string instanceVersion = version;
    if (ChosenLoader() != LoaderKind::kNone) {
        instanceVersion = InstallChosenLoader();
        // InstallChosenLoader has already shown the reason.
        if (instanceVersion.empty()) {
            return;
        }
    }
    if (!AddInstance(name, instanceVersion, programFolder_)) {
        ShowHint(kInstanceNotSaved);
        return;
    }
    // Set only once the instance is registered, and before closing, because the caller reads it on
    // result 1.
    instanceName_ = name;
    Close(1);
}

void CAddInstanceWnd::ShowHint(const std::string& text) {
    hint_->SetText(text);
}
