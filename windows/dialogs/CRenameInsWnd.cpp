/*
 * Asks for a new instance name and renames the instance when the name passes the check.
 * SetInstanceName has to come before ShowFor, because the windowinit notification fills the field
 * from newName_; OK then leads to Rename, which closes the dialog with 1 only on success.
 */
#include "windows/dialogs/CRenameInsWnd.h"

#include "launcher/store/InstanceFolders.h"
#include "launcher/store/InstanceNameCheck.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"

CRenameInsWnd::CRenameInsWnd(std::string programFolder)
    : programFolder_(std::move(programFolder)) {}

void CRenameInsWnd::SetInstanceName(const std::string& name) {
    oldName_ = name;
    newName_ = name;
}

int CRenameInsWnd::ShowFor(CWindowWnd& owner) {
    if (!Create(&owner, "实例名称")) {
        return 8;
    }
    CenterWindow();
    return ShowModal();
}

void CRenameInsWnd::InitWindow() {
    nameEdit_ = FindControl<CEditUI>("Ed_InstanceName");
    hint_ = FindControl<CLabelUI>("LB_Hint");
}

void CRenameInsWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        nameEdit_->SetText(newName_);
    } else if (msg.sType == "textchanged" && msg.pSender == nameEdit_) {
        // The reason shown belongs to the name that was refused, so it goes as soon as the text
        // changes.
        hint_->SetText({});
    } else if (msg.sType == "click" && msg.pSender->GetName() == "Btn_Ok") {
        Rename();
    } else {
        WindowImplBase::Notify(msg);
    }
}

void CRenameInsWnd::Rename() {
    const std::string name = nameEdit_->GetText();
    if (const std::string problem = InstanceNameProblem(name, oldName_, programFolder_);
        !problem.empty()) {
        hint_->SetText(problem);
        return;
    }
    if (!RenameInstance(oldName_, name, programFolder_)) {
        hint_->SetText(kInstanceNotRenamed);
        return;
    }
    // Set only after the folder was renamed: until then GetNewName still returns the old name.
    newName_ = name;
    Close(1);
}
