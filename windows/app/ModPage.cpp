/*
 * Fills the mod list and the detail panel and runs the mod tool for the instance given to
 * SetInstance. Refresh picks a view from the check box, empties the list and refills it: installed
 * records are taken over as a whole once the worker has ended, while the catalogue's worker posts
 * one message per row to the frame. installedView_ tells which of the two record vectors a row
 * index refers to, so FillRow, ShowDetails, Add and Delete consult it before they index.
 */
#include "windows/app/ModPage.h"

#include "launcher/mods/ModTool.h"
#include "ui/CButtonUI.h"
#include "ui/CCheckBoxUI.h"
#include "ui/CHorizontalLayoutUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListContainerElementUI.h"
#include "ui/CListUI.h"
#include "ui/CVerticalLayoutUI.h"
#include "ui/WindowImplBase.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CLoadingWnd.h"

namespace {

// The mark covers the lower right corner of the 39 by 39 button that BuildRow makes: 27 to 39 is
// 12 pixels each way. FillRow sets it as the normal image, apart from the mod's own icon, which is
// the background image.
constexpr const char* kInstalledMark = "file='image\\ModInstalled.png' dest='27,27,39,39'";
constexpr const char* kNotInstalledMark = "file='image\\ModNotInstalled.png' dest='27,27,39,39'";
// Indexed by the kind given to ShowPlaceholder, so the order matters: both views post 1 while they
// load, and Refresh ends with 0 or 2.
constexpr const char* kPlaceholderTexts[] = {"不支持Mod", "加载Mod中...", "没安装Mod"};

// Each name is followed by two spaces, the last one included; no authors give an empty text.
std::string Authors(const std::vector<std::string>& authors) {
    std::string text;
    for (const std::string& author : authors) {
        text += author + "  ";
    }
    return text;
}

}  // namespace

// The controls are looked up once and kept as plain pointers, so they must exist before the page
// is made and stay for as long as it is used.
ModPage::ModPage(WindowImplBase& frame, CLoadingWnd& loading, std::string programFolder,
                 std::string catalogueUrl)
    : frame_(frame),
      loading_(loading),
      programFolder_(std::move(programFolder)),
      catalogueUrl_(std::move(catalogueUrl)),
      modList_(frame.FindControl<CListUI>("List_Mod")),
      installedOnlyBox_(frame.FindControl<CCheckBoxUI>("CB_IsInstanll")),
      listArea_(frame.FindControl<CContainerUI>("VL_ModList")),
      listChild_(frame.FindControl<CContainerUI>("VL_ModListChild")),
      infoArea_(frame.FindControl<CContainerUI>("VL_ModInfo")),
      infoChild_(frame.FindControl<CContainerUI>("VL_ModInfoChild")),
      nameLabel_(frame.FindControl<CLabelUI>("LB_ModName")),
      authorLabel_(frame.FindControl<CLabelUI>("LB_ModAuthor")),
      installedLabel_(frame.FindControl<CLabelUI>("LB_Installed")) {
    // Both callbacks hold the page's address, so the page must outlive the list's use of them.
    modList_->SetRowBuilder([this] { return BuildRow(); },
                            [this](CControlUI& row, int index) { FillRow(row, index); });
}

// Only Refresh asks the box; everything else goes by installedView_, since the box may already
// differ from what the list holds.
bool ModPage::ShowsInstalled() const {
    return installedOnlyBox_->IsSelected();
}

void ModPage::SetInstance(std::string name, std::string version) {
    instanceName_ = std::move(name);
    instanceVersion_ = std::move(version);
}

// The result is read after RunWhileBusy returns; the reference captures here and in the callers
// rely on the worker being done by then. A command that never ran counts as failed.
bool ModPage::RunTool(const std::function<bool()>& command) {
    bool succeeded = false;
    loading_.RunWhileBusy([&](const std::atomic<int>&) { succeeded = command(); });
    return succeeded;
}

// The worker gets copies of the name and version, so a SetInstance cannot change the strings while
// it reads them.
bool ModPage::PrepareTool() {
    return RunTool([name = instanceName_, version = instanceVersion_, this] {
        return ModToolInit(name, version, catalogueUrl_, programFolder_);
    });
}

// The closing messages queue behind those the refresh posted itself, so the loading text is
// followed by the final state. Kind 2 or 0 shows only when the list ended empty, because
// ShowPlaceholder ignores the kind when there are rows.
void ModPage::Refresh() {
    if (ShowsInstalled()) {
        RefreshInstalled();
        PostMessage(frame_, WM_MOD_PLACEHOLDER, 2);
    } else {
        RefreshCatalogue();
        PostMessage(frame_, WM_MOD_PLACEHOLDER, 0);
    }
    PostMessage(frame_, WM_MOD_SELECT_FIRST);
}

void ModPage::RefreshCatalogue() {
    installedView_ = false;
    // The rows go before the records, so no row is left that refers to a cleared record.
    modList_->SetRowCount(0);
    modCatalogue_.clear();
    PostMessage(frame_, WM_MOD_PLACEHOLDER, 1);
    // The list has no rows while the worker fills the catalogue; it posts the rows after.
    loading_.RunWhileBusy(
        [this, name = instanceName_, version = instanceVersion_](const std::atomic<int>&) {
            // This result is not looked at; the match below alone decides whether rows are posted.
            ModToolList(name, programFolder_);
            if (ModToolMatchList(name, version, modCatalogue_, programFolder_)) {
                // The catalogue is complete before the first row is posted, and the indexes go out
                // in ascending order, which AppendCatalogueRow depends on. The worker leaves the
                // list control to the GUI thread.
                for (std::size_t index = 0; index < modCatalogue_.size(); ++index) {
                    PostMessage(frame_, WM_MOD_ROW, std::intptr_t(index));
                }
                // Queued ahead of the placeholder message that ends Refresh, which shows the
                // details only if a row is selected by then.
                PostMessage(frame_, WM_MOD_SELECT_FIRST);
            }
        });
}

void ModPage::RefreshInstalled() {
    installedView_ = true;
    modList_->SetRowCount(0);
    installedMods_.clear();
    PostMessage(frame_, WM_MOD_PLACEHOLDER, 1);
    // The worker fills a local vector, and installedMods_ takes it over only on success; a failed
    // run or an empty instance name leaves the view empty.
    std::vector<InstalledMod> listed;
    if (!instanceName_.empty() && RunTool([&, name = instanceName_] {
            return ModToolListInstalled(name, listed, programFolder_);
        })) {
        installedMods_ = std::move(listed);
        modList_->SetRowCount(int(installedMods_.size()));
        PostMessage(frame_, WM_MOD_SELECT_FIRST);
    }
}

// Grows the list by one row. With 3 rows, only index 3 passes, and only if the catalogue has a
// fourth record.
void ModPage::AppendCatalogueRow(int index) {
    // Rows arrive in order; one that is not the next (a refresh came between) is dropped.
    if (!installedView_ && index >= 0 && std::size_t(index) < modCatalogue_.size() &&
        index == modList_->GetCount()) {
        modList_->SetRowCount(index + 1);
    }
}

void ModPage::SelectFirst() {
    if (modList_->GetCount() > 0) {
        modList_->SelectItem(0);
    }
}

// Goes by the rows and the selection at the time of the call. Each placeholder is made when first
// needed and afterwards only shown or hidden.
void ModPage::ShowPlaceholder(int kind) {
    const bool hasRows = modList_->GetCount() > 0;
    if (hasRows) {
        listChild_->SetVisible(true);
        if (noModPlaceholder_ != nullptr) {
            noModPlaceholder_->SetVisible(false);
        }
    } else {
        listChild_->SetVisible(false);
        if (noModPlaceholder_ == nullptr) {
            noModPlaceholder_ = Placeholder(*listArea_, "VL_NOMOD", "Container_NOMOD", "");
            noModPlaceholder_->SetAttribute("bkcolor", "#FFE3DB9A");
            // Child 1 is the label because Placeholder adds top, label and bottom in that order;
            // the info placeholder below relies on the same order.
            noModText_ = dynamic_cast<CLabelUI*>(noModPlaceholder_->Children()[1]);
            noModText_->SetName("TEXT_NOMOD");
        }
        // A kind outside this range keeps the text set before.
        if (kind >= 0 && kind <= 2) {
            noModText_->SetText(kPlaceholderTexts[kind]);
        }
        noModPlaceholder_->SetVisible(true);
    }
    const bool detailsShown = hasRows && modList_->GetCurSel() >= 0;
    infoChild_->SetVisible(detailsShown);
    if (noInfoPlaceholder_ == nullptr && !detailsShown) {
        noInfoPlaceholder_ =
            Placeholder(*infoArea_, "VL_NOMODINFO", "Container_NOMODINFO", "无Mod信息");
        dynamic_cast<CLabelUI*>(noInfoPlaceholder_->Children()[1])->SetName("TEXT_NOMODINFO");
    }
    if (noInfoPlaceholder_ != nullptr) {
        noInfoPlaceholder_->SetVisible(!detailsShown);
    }
}

CContainerUI* ModPage::Placeholder(CContainerUI& parent, const char* name, const char* prefix,
                                   const char* text) {
    auto* placeholder = new CVerticalLayoutUI;
    placeholder->SetName(name);
    auto* top = new CContainerUI;
    top->SetName(std::string(prefix) + "TOP");
    auto* label = new CLabelUI;
    label->SetAttribute("align", "center");
    label->SetText(text);
    auto* bottom = new CContainerUI;
    bottom->SetName(std::string(prefix) + "BOTTOM");
    placeholder->Add(top);
    placeholder->Add(label);
    placeholder->Add(bottom);
    parent.Add(placeholder);
    return placeholder;
}

// The height is the icon plus the inset above and below: 39 + 3 + 3 = 45. FillRow finds the icon
// and label by the names set here, so both places must change together.
CControlUI* ModPage::BuildRow() const {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(45);
    auto* layout = new CHorizontalLayoutUI;
    layout->SetAttribute("childpadding", "10");
    layout->SetAttribute("inset", "3,3,3,3");
    auto* icon = new CButtonUI;
    icon->SetName("MODICON");
    icon->SetFixedWidth(39);
    icon->SetFixedHeight(39);
    auto* label = new CLabelUI;
    label->SetName("MODID");
    layout->Add(icon);
    layout->Add(label);
    row->Add(layout);
    return row;
}

void ModPage::FillRow(CControlUI& row, int index) const {
    auto* icon = dynamic_cast<CButtonUI*>(row.findChild<QWidget*>("MODICON"));
    auto* label = dynamic_cast<CLabelUI*>(row.findChild<QWidget*>("MODID"));
    if (icon == nullptr || label == nullptr || index < 0) {
        return;
    }
    std::string id;
    std::string iconName;
    bool installed = true;
    if (installedView_ && std::size_t(index) < installedMods_.size()) {
        id = installedMods_[std::size_t(index)].id;
        iconName = installedMods_[std::size_t(index)].icon;
    } else if (!installedView_ && std::size_t(index) < modCatalogue_.size()) {
        const CatalogueMod& mod = modCatalogue_[std::size_t(index)];
        id = mod.id;
        iconName = mod.icon;
        installed = mod.IsInstalled();
    }
    const std::string iconFile = IconFile(iconName);
    // Without an icon file the background is set to nothing, so a refilled row does not keep the
    // icon of the mod it showed before.
    icon->SetBkImage(iconFile.empty() ? "" : "file='" + iconFile + "' dest='2,2,37,37'");
    icon->SetAttribute("normalimage", installed ? kInstalledMark : kNotInstalledMark);
    label->SetText(id);
}

std::string ModPage::IconFile(const std::string& icon) const {
    return ModIconFile(instanceName_, icon, programFolder_);
}

// An index that has no record in the current view leaves the panel unchanged. Records of the
// installed view count as installed without a check.
void ModPage::ShowDetails(int index) {
    if (index < 0) {
        return;
    }
    std::string id;
    std::vector<std::string> authors;
    bool installed = true;
    if (installedView_) {
        if (std::size_t(index) >= installedMods_.size()) {
            return;
        }
        id = installedMods_[std::size_t(index)].id;
        authors = installedMods_[std::size_t(index)].authors;
    } else {
        if (std::size_t(index) >= modCatalogue_.size()) {
            return;
        }
        id = modCatalogue_[std::size_t(index)].id;
        authors = modCatalogue_[std::size_t(index)].authors;
        installed = modCatalogue_[std::size_t(index)].IsInstalled();
    }
    nameLabel_->SetText(id);
    nameLabel_->SetAttribute("tooltip", QString::fromStdString(id));
    const std::string authorText = Authors(authors);
    authorLabel_->SetText(authorText);
    authorLabel_->SetAttribute("tooltip", QString::fromStdString(authorText));
    installedLabel_->SetText(installed ? "Yes" : "No");
}

// The index is always one into the catalogue. In the installed view the same number would mean
// another mod, so only the record changes there, not the row or the label.
void ModPage::MarkInstalled(int index, bool installed) {
    if (index < 0 || std::size_t(index) >= modCatalogue_.size()) {
        return;
    }
    modCatalogue_[std::size_t(index)].installed = installed ? "true" : "false";
    if (!installedView_) {
        modList_->RefreshRow(index);
        installedLabel_->SetText(installed ? "Yes" : "No");
    }
}

void ModPage::Add() {
    const int index = modList_->GetCurSel();
    if (installedView_ || index < 0 || std::size_t(index) >= modCatalogue_.size() ||
        modCatalogue_[std::size_t(index)].IsInstalled()) {
        return;
    }
    // Copies, so the worker does not depend on members that may change while it runs.
    const std::string name = instanceName_;
    const std::string id = modCatalogue_[std::size_t(index)].id;
    if (id.empty() || name.empty()) {
        return;
    }
    loading_.RunWhileBusy([&](const std::atomic<int>&) {
        // This runs on the worker, so success is posted to the frame with the row's index instead
        // of being marked here. The tool's list is renewed whether or not the install succeeded.
        if (ModToolInstall(name, id, programFolder_)) {
            PostMessage(frame_, WM_MOD_INSTALLED, index);
        }
        ModToolList(name, programFolder_);
    });
}

// Works in both views; nothing on the page changes unless the tool reports the removal done.
void ModPage::Delete() {
    const int index = modList_->GetCurSel();
    const std::size_t count = installedView_ ? installedMods_.size() : modCatalogue_.size();
    if (index < 0 || std::size_t(index) >= count) {
        return;
    }
    const std::string name = instanceName_;
    const std::string id = installedView_ ? installedMods_[std::size_t(index)].id
                                          : modCatalogue_[std::size_t(index)].id;
    if (id.empty() || name.empty() ||
        !RunTool([&] { return ModToolUninstall(name, id, programFolder_); })) {
        return;
    }
    if (installedView_) {
        // Record and row leave together, so the indexes still match while the list is read again.
        installedMods_.erase(installedMods_.begin() + index);
        modList_->RemoveRow(index);
        std::vector<InstalledMod> listed;
        RunTool([&] { return ModToolListInstalled(name, listed, programFolder_); });
        installedMods_ = std::move(listed);
        modList_->SetRowCount(int(installedMods_.size()));
        // After the new listing, an index may stand for a different record, so each row is filled
        // anew.
        for (int row = 0; row < modList_->GetCount(); ++row) {
            modList_->RefreshRow(row);
        }
    } else {
        MarkInstalled(index, false);
        RunTool([&] { return ModToolList(name, programFolder_); });
    }
}
