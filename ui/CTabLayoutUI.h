#pragma once

#include "ui/CContainerUI.h"

// Pages on top of each other; only the selected one shows.
class CTabLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "TabLayoutUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    bool SelectItem(int index);
    int GetCurSel() const { return current_; }

protected:
    void LayoutChildren(const QRect& area) override;

private:
    int current_ = 0;
};
