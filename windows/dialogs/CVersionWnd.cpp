#include "windows/dialogs/CVersionWnd.h"

#include <algorithm>

#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CListTextElementUI.h"
#include "ui/CListUI.h"
#include "windows/LauncherMessages.h"

CVersionWnd::CVersionWnd(VersionManifest& manifest, VersionListSource source)
    : manifest_(manifest), source_(std::move(source)) {}

CVersionWnd::~CVersionWnd() = default;

int CVersionWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "选择版本")) {
        return 8;
    }
    CenterWindow();
    return ShowModal();
}

void CVersionWnd::InitWindow() {
    list_ = FindControl<CListUI>("List_Version");
    list_->SetTextCallback(this);
    list_->SetRowBuilder([] { return new CListTextElementUI; },
                         [](CControlUI& row, int) { row.update(); });
    search_ = FindControl<CEditUI>("Ed_Search");
    kinds_ = FindControl<CComboUI>("CBox_VersionKinds");
    for (const VersionFilter::Kinds kinds : AllVersionKinds()) {
        kinds_->AddItem(std::string(VersionKindsLabel(kinds)));
    }
    kinds_->SelectItem(0);
    loading_.CreateFor(*this);
}

std::string CVersionWnd::GetItemText(CControlUI*, int index, int column) {
    if (index < 0 || std::size_t(index) >= shown_.size()) {
        return {};
    }
    const ManifestVersion& version = manifest_.versions[std::size_t(shown_[std::size_t(index)])];
    switch (column) {
        case 0:
            return version.id;
        case 1:
            return VersionTypeLabel(version.type);
        case 2:
            return ReleaseDate(version.releaseTime);
        default:
            return {};
    }
}

void CVersionWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == "windowinit") {
        FillVersionList();
    } else if (msg.sType == "click" && name == "Btn_Close") {
        EndWith(8);
    } else if (msg.sType == "click" && name == "Btn_Cancel") {
        EndWith(2);
    } else if (msg.sType == "click" && name == "Btn_OK") {
        if (!selectedVersion_.empty()) {
            EndWith(1);
        }
    } else if (msg.sType == "click" && name == "Btn_Refresh") {
        Refresh();
    } else if (msg.sType == "textchanged" && msg.pSender == search_) {
        filter_.SetSearch(search_->GetText());
        ApplyFilter();
    } else if (msg.sType == "itemselect" && msg.pSender == kinds_) {
        const auto& all = AllVersionKinds();
        // Filling the choice selects its first entry, which is the filter's own start.
        if (msg.wParam >= 0 && std::size_t(msg.wParam) < all.size() &&
            all[std::size_t(msg.wParam)] != filter_.GetKinds()) {
            filter_.SetKinds(all[std::size_t(msg.wParam)]);
            ApplyFilter();
        }
    } else if (msg.sType == "itemselect" || msg.sType == "itemclick") {
        TakeSelection();
    } else if (msg.sType == "itemdbclick" || msg.sType == "itemactivate") {
        // A double click normally follows the click that chose the row; one that arrives
        // alone (assistive input, synthetic events) chooses it itself. Enter on the
        // selected row chooses it as well.
        TakeSelection();
        if (!selectedVersion_.empty()) {
            EndWith(1);
        }
    }
}

void CVersionWnd::TakeSelection() {
    const int current = list_->GetCurSel();
    if (current >= 0 && std::size_t(current) < shown_.size()) {
        selectedVersion_ = manifest_.versions[std::size_t(shown_[std::size_t(current)])].id;
    }
}

void CVersionWnd::OnSystemClose() {
    if (refreshing_) {
        // The fetch is stopped; the picker closes once its worker has ended.
        closeAfterRefresh_ = true;
        loading_.CancelWork();
        return;
    }
    EndWith(8);
}

void CVersionWnd::EndWith(int result) { Close(result); }

void CVersionWnd::Refresh() {
    VersionManifest fetched;
    refreshing_ = true;
    loading_.RunWhileBusy([&](const std::atomic<int>& cancel) {
        FetchVersionList(source_, &cancel);
        LoadVersionManifest(source_.localPath, fetched);
    });
    refreshing_ = false;
    if (closeAfterRefresh_) {
        EndWith(8);
        return;
    }
    manifest_ = std::move(fetched);
    FillVersionList();
}

void CVersionWnd::FillVersionList() {
    selectedVersion_.clear();
    ApplyFilter();
}

void CVersionWnd::ApplyFilter() {
    if (list_ == nullptr || refreshing_) {
        return;
    }
    // Rows are only made for what is in view, so even 900 versions show at once.
    shown_ = filter_.Matching(manifest_.versions);
    // Emptied first, so rows in view are filled again with their new versions.
    list_->SetRowCount(0);
    list_->SetRowCount(int(shown_.size()));
    const auto chosen = std::find_if(shown_.begin(), shown_.end(), [this](int position) {
        return manifest_.versions[std::size_t(position)].id == selectedVersion_;
    });
    if (selectedVersion_.empty() || chosen == shown_.end()) {
        // A version the list no longer shows is not taken by "确定".
        selectedVersion_.clear();
        return;
    }
    const int row = int(chosen - shown_.begin());
    list_->SelectItem(row);
    list_->EnsureVisible(row);
}

