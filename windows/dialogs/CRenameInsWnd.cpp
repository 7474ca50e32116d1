#include "windows/dialogs/CRenameInsWnd.h"

#include "launcher/store/InstanceFolders.h"
#include "ui/CEditUI.h"

CRenameInsWnd::CRenameInsWnd(std::string programFolder)
    : programFolder_(std::move(programFolder)) {}

void CRenameInsWnd::SetInstanceName(const std::string& name) {
    oldName_ = name;
    newName_ = name;
}

int CRenameInsWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "游戏实例")) {
        return 8;
    }
    CenterWindow();
    return ShowModal();
}

void CRenameInsWnd::InitWindow() {
    nameEdit_ = FindControl<CEditUI>("Ed_InstanceName");
}

void CRenameInsWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        nameEdit_->SetText(newName_);
    } else if (msg.sType == "click" && msg.pSender->GetName() == "Btn_Ok") {
        Rename();
    } else {
        WindowImplBase::Notify(msg);
    }
}

void CRenameInsWnd::Rename() {
    const std::string name = nameEdit_->GetText();
    if (name.empty()) {
        return;
    }
    newName_ = name;
    if (RenameInstance(oldName_, newName_, programFolder_)) {
        Close(1);
    }
}
