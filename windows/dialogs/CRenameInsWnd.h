#pragma once

#include <string>

#include "common/ProgramFolder.h"
#include "ui/WindowImplBase.h"

class CEditUI;
class CLabelUI;

// The modal dialog that renames an instance: it shows the current name, and on "确定"
// renames the instance's folder and its registry entry together, staying open with the
// reason under the field when the new name is empty, unchanged, taken or refused, or the
// folder cannot be renamed. GUI thread only.
class CRenameInsWnd : public WindowImplBase {
public:
    explicit CRenameInsWnd(std::string programFolder = GetProgramFolder());

    QString GetWindowClassName() const override { return "VlRenameInsWnd"; }
    QString GetSkinFile() const override { return "xmls\\RenameIns_dlg.xml"; }

    // The instance to rename; call before the dialog runs.
    void SetInstanceName(const std::string& name);

    // Creates the dialog owned by owner with its title, centres it and runs it: 1 when
    // the instance was renamed (read the name with GetNewName), 2 cancelled, 8 closed.
    int ShowFor(CWindowWnd& owner);

    const std::string& GetNewName() const { return newName_; }

protected:
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

private:
    void Rename();

    const std::string programFolder_;
    CEditUI* nameEdit_ = nullptr;
    CLabelUI* hint_ = nullptr;
    std::string oldName_;
    std::string newName_;
};
