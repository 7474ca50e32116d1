#pragma once

#include "ui/WindowImplBase.h"

// A pop-up menu from a skin whose buttons are the items. Clicking an item posts the
// menu's click message to the owner with the item's name (a std::string payload) and
// closes the menu; a click elsewhere closes it too. GUI thread only.
class CMenuWnd : public WindowImplBase {
public:
    CMenuWnd(QString skinFile, unsigned clickMessage, int skinResource = 134);

    QString GetWindowClassName() const override { return "VlMenuWnd"; }
    QString GetSkinFile() const override { return skinFile_; }
    int GetSkinResource() const override { return skinResource_; }

    // Creates the menu owned by owner and shows it with its top-left at point (screen
    // coordinates).
    bool Init(CWindowWnd& owner, const QPoint& point);

    void Notify(TNotifyUI& msg) override;

private:
    QString skinFile_;
    unsigned clickMessage_;
    int skinResource_;
};
