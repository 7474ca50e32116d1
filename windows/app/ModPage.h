#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/mods/ModCatalogue.h"

class CCheckBoxUI;
class CLoadingWnd;
class WindowImplBase;
class CControlUI;
class CContainerUI;
class CLabelUI;
class CListUI;

// The main window's mod page: the catalogue of mods for the current instance's Forge
// version (each marked installed or not) or, with "显示已安装" ticked, the installed mods;
// a detail panel for the selected mod and buttons that install or remove it through the
// mod tool. Lists are shown through built-on-demand rows, so a long catalogue costs a
// screenful of controls. GUI thread; every run of the mod tool happens on a worker while
// the main window waits busy.
class ModPage {
public:
    // The page's controls live in frame, which receives the page's messages; programFolder
    // holds the mod tool, catalogueUrl is the mod catalogue's address.
    ModPage(WindowImplBase& frame, CLoadingWnd& loading, std::string programFolder,
            std::string catalogueUrl);

    // The instance the page shows (name and version; empty: none).
    void SetInstance(std::string name, std::string version);
    // Readies the mod tool for the instance; false when it cannot (no Forge version, no
    // tool, no instance).
    bool PrepareTool();
    // Rebuilds the view that the check box chooses.
    void Refresh();
    void SelectFirst();
    // Shows the list, or the list's placeholder with the text for kind 0, 1 or 2.
    void ShowPlaceholder(int kind);
    void AppendCatalogueRow(int index);
    void MarkInstalled(int index, bool installed);
    void ShowDetails(int index);
    // Installs the selected catalogue mod ("安装", or Enter on its row); nothing for an
    // installed one or in the installed view.
    void Add();
    void Delete();

private:
    bool ShowsInstalled() const;
    void RefreshCatalogue();
    void RefreshInstalled();
    CControlUI* BuildRow() const;
    void FillRow(CControlUI& row, int index) const;
    std::string IconFile(const std::string& icon) const;
    CContainerUI* Placeholder(CContainerUI& parent, const char* name, const char* prefix,
                              const char* text);

    // Runs a mod tool command on a worker behind the busy indicator.
    bool RunTool(const std::function<bool()>& command);

    WindowImplBase& frame_;
    CLoadingWnd& loading_;
    const std::string programFolder_;
    const std::string catalogueUrl_;
    std::string instanceName_;
    std::string instanceVersion_;
    CListUI* modList_;
    CCheckBoxUI* installedOnlyBox_;
    CContainerUI* listArea_;
    CContainerUI* listChild_;
    CContainerUI* infoArea_;
    CContainerUI* infoChild_;
    CLabelUI* nameLabel_;
    CLabelUI* authorLabel_;
    CLabelUI* installedLabel_;
    CContainerUI* noModPlaceholder_ = nullptr;
    CLabelUI* noModText_ = nullptr;
    CContainerUI* noInfoPlaceholder_ = nullptr;

    // What the list shows: the installed view's records or the catalogue's. Workers write
    // them only while the window waits for them.
    bool installedView_ = false;
    std::vector<CatalogueMod> modCatalogue_;
    std::vector<InstalledMod> installedMods_;
};
