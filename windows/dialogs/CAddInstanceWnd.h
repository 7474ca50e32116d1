#pragma once

#include <string>

#include "common/ProgramFolder.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/Endpoints.h"
#include "ui/WindowImplBase.h"
#include "windows/dialogs/CLoadingWnd.h"

class CEditUI;
class CLabelUI;

// The modal dialog that creates an instance: it refreshes the local version list from the
// download source the settings choose, on a worker while a busy indicator shows, proposes
// the newest release, lets the user pick another in the version picker, and registers the
// instance on "确定". A name or version it cannot use keeps it open with the reason under
// the fields. GUI thread only.
class CAddInstanceWnd : public WindowImplBase {
public:
    explicit CAddInstanceWnd(Endpoints endpoints, std::string programFolder = GetProgramFolder());

    QString GetWindowClassName() const override { return "VlAddInstanceWnd"; }
    QString GetSkinFile() const override { return "xmls\\AddInstance_dlg.xml"; }

    // Creates the dialog owned by owner with its title, centres it and runs it: 1 when an
    // instance was added (read its name with GetInstanceName), 2 cancelled, 8 closed.
    int ShowFor(CWindowWnd& owner);

    const std::string& GetInstanceName() const { return instanceName_; }

    const VersionManifest& Manifest() const { return manifest_; }

protected:
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    void LoadVersionList();
    void PickVersion();
    void CreateInstance();
    void ShowHint(const std::string& text);

    const std::string programFolder_;
    const VersionListSource listSource_;
    VersionManifest manifest_;
    CEditUI* nameEdit_ = nullptr;
    CEditUI* versionEdit_ = nullptr;
    CLabelUI* hint_ = nullptr;
    // The name the dialog itself put in the name field; a field still holding it (or
    // empty) takes the next picked version, one the player typed in is kept.
    std::string proposedName_;
    CLoadingWnd loading_;
    std::string instanceName_;
};
