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
    QPainter painter(&row);
    if (colour.isValid() && colour.alpha() != 0) {
        painter.fillRect(row.rect(), colour);
    }
    // Row colours alone can lie close together; a dark bar and frame mark the selection
    // however the skin colours it.
    if (selected_) {
        const QColor mark(0x4A, 0x3F, 0x10);
        painter.fillRect(QRect(0, 0, 4, row.height()), mark);
        painter.setPen(QPen(mark, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(row.rect().adjusted(0, 0, -1, -1));
    }
}
