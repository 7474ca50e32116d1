#pragma once

#include "ui/COptionUI.h"

// An option that toggles on its own.
class CCheckBoxUI : public COptionUI {
public:
    QString GetClass() const override { return "CheckBoxUI"; }

protected:
    void Clicked() override;
};
