#pragma once

#include <string>
#include <vector>

#include "common/ProgramFolder.h"
#include "launcher/loader/LoaderKind.h"
#include "launcher/loader/LoaderVersions.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/Endpoints.h"
#include "ui/WindowImplBase.h"
#include "windows/dialogs/CLoadingWnd.h"

class CComboUI;
class CEditUI;
class CLabelUI;

// The modal dialog that creates an instance: it refreshes the local version list from the
// download source the settings choose, on a worker while a busy indicator shows, proposes
// the newest release, lets the user pick another in the version picker, and registers the
// instance on "确定". A mod loader may be chosen too: its versions for the chosen game
// version are fetched behind the busy indicator (newest stable first), and "确定" installs
// the loader the same way before the instance, whose version is then the loader's. A
// name, version or loader it cannot use keeps it open with the reason under the fields.
// GUI thread only.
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
    // Fills the loader version list for the chosen loader and game version.
    void LoadLoaderVersions();
    // Installs the chosen loader; the version id the instance gets, or empty (told).
    std::string InstallChosenLoader();
    void CreateInstance();
    void ShowHint(const std::string& text);
    LoaderKind ChosenLoader() const;

    const std::string programFolder_;
    const VersionListSource listSource_;
    VersionManifest manifest_;
    CEditUI* nameEdit_ = nullptr;
    CEditUI* versionEdit_ = nullptr;
    CComboUI* loaderCombo_ = nullptr;
    CComboUI* loaderVersionCombo_ = nullptr;
    CLabelUI* hint_ = nullptr;
    // The versions the loader version list shows, in its order.
    std::vector<LoaderVersion> loaderVersions_;
    // The name the dialog itself put in the name field; a field still holding it (or
    // empty) takes the next picked version, one the player typed in is kept.
    std::string proposedName_;
    CLoadingWnd loading_;
    std::string instanceName_;
};
