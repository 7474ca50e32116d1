#pragma once

#include <string>

class CControlUI;

// Supplies the cell texts of text rows, so a list can show data it does not hold.
class IListCallbackUI {
public:
    virtual ~IListCallbackUI() = default;
    virtual std::string GetItemText(CControlUI* row, int index, int column) = 0;
};
