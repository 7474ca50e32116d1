#pragma once

#include "ui/CContainerUI.h"

// Children stacked top to bottom: fixed heights first, the rest shares what is left.
class CVerticalLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "VerticalLayoutUI"; }

protected:
    void LayoutChildren(const QRect& area) override;
};
