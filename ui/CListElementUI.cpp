#include "ui/CListElementUI.h"

#include <QPainter>

#include "ui/CListUI.h"

void CListElementUI::Pressed(bool doubleClick) {
    if (list_ != nullptr) {
        list_->RowPressed(this, doubleClick);
    }
}

void CListElementUI::PaintRowBackground(QWidget& row) const {
    if (list_ == nullptr) {
        return;
    }
    const QColor& colour = selected_ ? list_->SelectedColour()
                           : hot_    ? list_->HotColour()
                                     : list_->ItemColour();
    if (colour.isValid() && colour.alpha() != 0) {
        QPainter(&row).fillRect(row.rect(), colour);
    }
}
