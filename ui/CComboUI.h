#pragma once

#include <QComboBox>

#include "ui/CLabelUI.h"

// A drop-down choice on Qt's combo box; choosing an item notifies "itemselect" with its
// index.
class CComboUI : public CLabelUI {
public:
    CComboUI();
    QString GetClass() const override { return "ComboUI"; }

    void AddItem(const std::string& text);
    void RemoveAll();
    int GetCount() const { return box_->count(); }
    int GetCurSel() const { return box_->currentIndex(); }
    bool SelectItem(int index);
    std::string GetItemText(int index) const;
    std::string GetText() const override;
    void SetPos(const QRect& rect) override;
    QComboBox* Box() { return box_; }

private:
    QComboBox* box_;
};
