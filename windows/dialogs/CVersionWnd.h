#pragma once

#include <string>
#include <vector>

#include "launcher/meta/VersionFilter.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "ui/IListCallbackUI.h"
#include "ui/WindowImplBase.h"
#include "windows/dialogs/CLoadingWnd.h"

class CComboUI;
class CEditUI;
class CListUI;

// The modal version picker of the add-instance dialog: lists the dialog's versions (id,
// type and release date) that its filter lets through (releases only at first; snapshots
// and old versions on request; those whose id holds what the search field says), all at
// once, and returns the id of the row the user chose (by mouse, or by keyboard: the list
// has the focus, the arrow keys move and Enter chooses). "刷新" fetches the list again
// from its source on a worker behind the busy indicator; a close request meanwhile
// cancels the fetch and closes the picker.
class CVersionWnd : public WindowImplBase, public IListCallbackUI {
public:
    // The picker shows manifest and replaces it with what a refresh fetched from source.
    CVersionWnd(VersionManifest& manifest, VersionListSource source);
    ~CVersionWnd() override;

    QString GetWindowClassName() const override { return "VlAddInstanceWnd"; }
    QString GetSkinFile() const override { return "xmls\\Version_dlg.xml"; }

    // Creates the picker owned by owner with its title, centres it and runs it: 1 when a
    // version was chosen (read it with GetSelectedVersion), 2 cancelled, 8 closed.
    int ShowFor(CWindowWnd& owner);

    const std::string& GetSelectedVersion() const { return selectedVersion_; }

    std::string GetItemText(CControlUI* row, int index, int column) override;

protected:
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnSystemClose() override;

private:
    void FillVersionList();
    // Shows the rows the filter now lets through, keeping the chosen version chosen when
    // it is one of them.
    void ApplyFilter();
    void TakeSelection();
    void EndWith(int result);
    void Refresh();

    VersionManifest& manifest_;
    const VersionListSource source_;
    CLoadingWnd loading_;
    bool refreshing_ = false;
    bool closeAfterRefresh_ = false;
    CListUI* list_ = nullptr;
    CEditUI* search_ = nullptr;
    CComboUI* kinds_ = nullptr;
    VersionFilter filter_;
    // The position in manifest_ of each row's version, for the rows the filter lets through.
    std::vector<int> shown_;
    std::string selectedVersion_;
};
