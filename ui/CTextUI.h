#pragma once

#include "ui/CLabelUI.h"

// Text that a caption drag must not start on (otherwise a label).
class CTextUI : public CLabelUI {
public:
    QString GetClass() const override { return "TextUI"; }
};
