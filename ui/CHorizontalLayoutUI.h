#pragma once

#include "ui/CContainerUI.h"

// Children side by side, left to right, sharing the width the same way.
class CHorizontalLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "HorizontalLayoutUI"; }

protected:
    void LayoutChildren(const QRect& area) override;
};
