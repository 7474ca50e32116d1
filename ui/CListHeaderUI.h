#pragma once

#include "ui/CHorizontalLayoutUI.h"

// The row of column titles at the top of a list.
class CListHeaderUI : public CHorizontalLayoutUI {
public:
    QString GetClass() const override { return "ListHeaderUI"; }
};
