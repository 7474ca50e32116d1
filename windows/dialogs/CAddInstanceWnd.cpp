#include "windows/dialogs/CAddInstanceWnd.h"

#include "launcher/meta/VersionListFetch.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"
#include "ui/CEditUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

constexpr std::chrono::milliseconds kFetchPause{1000};

std::string GamePathOf(const std::string& programFolder) {
    CLauncherConfig config(programFolder);
    config.Load();
    return config.GamePath();
}

}  // namespace

CAddInstanceWnd::CAddInstanceWnd(Endpoints endpoints, std::string programFolder)
    : endpoints_(std::move(endpoints)),
      programFolder_(std::move(programFolder)),
      manifestPath_(VersionListPath(GamePathOf(programFolder_))) {}

int CAddInstanceWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "添加游戏实例")) {
        return 8;
    }
    CenterWindow();
    return ShowModal();
}

void CAddInstanceWnd::InitWindow() {
    nameEdit_ = FindControl<CEditUI>("Ed_InstanceName");
    versionEdit_ = FindControl<CEditUI>("Ed_Version");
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
        PostMessage(*this, WM_ADDINSTANCE_LOAD);
        return;
    }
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
    VersionManifest fetched;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        FetchVersionList(endpoints_, manifestPath_, kFetchPause, &cancel);
        LoadVersionManifest(manifestPath_, fetched);
    });
    manifest_ = std::move(fetched);
    if (!manifest_.versions.empty()) {
        versionEdit_->SetText(manifest_.versions.front().id);
    }
}

void CAddInstanceWnd::PickVersion() {
    CVersionWnd picker(manifest_, {endpoints_, manifestPath_, kFetchPause});
    if (picker.ShowFor(*this) == 1) {
        versionEdit_->SetText(picker.GetSelectedVersion());
        nameEdit_->SetText(picker.GetSelectedVersion());
    }
}

void CAddInstanceWnd::CreateInstance() {
    const std::string name = nameEdit_->GetText();
    if (name.empty()) {
        return;
    }
    // The version may be empty when no version list could be read.
    const std::string version = versionEdit_->GetText();
    // A taken name, a name whose folder would lie outside "Instance" and a registry that
    // cannot be written all keep the dialog open, so the user can choose another name.
    if (AddInstance(name, version, programFolder_)) {
        instanceName_ = name;
        Close(1);
    }
}
