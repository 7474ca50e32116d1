/*
 * Hands the list and the choice to a child combo box that fills the control. Qt's activated signal
 * fires only for a user's choice, so SelectItem sends "itemselect" itself for one made by code.
 */
#include "ui/CComboUI.h"

CComboUI::CComboUI() : box_(new QComboBox(this)) {
    QObject::connect(box_, &QComboBox::activated, this,
                     [this](int index) { Notify("itemselect", index); });
}

void CComboUI::AddItem(const std::string& text) {
    box_->addItem(QString::fromStdString(text));
}

void CComboUI::RemoveAll() {
    box_->clear();
}

bool CComboUI::SelectItem(int index) {
    // With three items, 0 to 2 pass; -1 or 3 changes and notifies nothing.
    if (index < 0 || index >= box_->count()) {
        return false;
    }
    box_->setCurrentIndex(index);
    Notify("itemselect", index);
    return true;
}

std::string CComboUI::GetItemText(int index) const {
    return box_->itemText(index).toStdString();
}

std::string CComboUI::GetText() const {
    return box_->currentText().toStdString();
}

void CComboUI::SetPos(const QRect& rect) {
    CLabelUI::SetPos(rect);
    box_->setFont(TextFont());
    box_->setGeometry(QRect(QPoint(), rect.size()));
}
