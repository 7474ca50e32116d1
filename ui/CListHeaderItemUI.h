#pragma once

#include "ui/CLabelUI.h"

// One column title of a list header; its width is the column's width.
class CListHeaderItemUI : public CLabelUI {
public:
    QString GetClass() const override { return "ListHeaderItemUI"; }
};
