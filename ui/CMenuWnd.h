#pragma once

#include <QMetaObject>

#include "ui/WindowImplBase.h"

// A pop-up menu from a skin whose buttons are the items. Clicking an item posts the
// menu's click message to the owner with the item's name (a std::string payload) and its
// check state as wParam (1 for a selected option or check box, else 0), and closes the
// menu; a click elsewhere closes it too. Created with new and opened with Init, the menu
// frees itself once closed, or when its owner's window goes first. GUI thread only.
class CMenuWnd : public WindowImplBase {
public:
    CMenuWnd(QString skinFile, unsigned clickMessage, int skinResource = 134);
    ~CMenuWnd() override;

    QString GetWindowClassName() const override { return "VlMenuWnd"; }
    QString GetSkinFile() const override { return skinFile_; }
    int GetSkinResource() const override { return skinResource_; }
    WindowRole Role() const override { return WindowRole::kPopupMenu; }

    // Creates the menu owned by owner and shows it with its top-left at point (screen
    // coordinates), moved as little as needed to lie wholly on that screen's work area.
    // False (and the menu freed) when the skin fails.
    bool Init(CWindowWnd& owner, const QPoint& point);

    void Notify(TNotifyUI& msg) override;

protected:
    void OnSystemClose() override;
    // Up and Down move between the items, Home and End to the first and last, Enter
    // chooses the focused one, as in any menu.
    bool OnKey(int key) override;

private:
    void CloseAndFree(int result);
    void FreeLater();

    QString skinFile_;
    unsigned clickMessage_;
    int skinResource_;
    bool freeing_ = false;
    QMetaObject::Connection ownerGone_;
};
