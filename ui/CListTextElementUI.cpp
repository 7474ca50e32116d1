/*
 * Draws one list row as text cells. The row stores no text: on each paint it asks the list's
 * callback for every column, using its current index_, so a row given another index shows the
 * right item after a repaint.
 */
#include "ui/CListTextElementUI.h"

#include <QPainter>

#include "ui/CListUI.h"

void CListTextElementUI::paintEvent(QPaintEvent* event) {
    PaintRowBackground(*this);
    CControlUI::paintEvent(event);
    if (list_ == nullptr) {
        return;
    }
    QPainter painter(this);
    painter.setPen(textColour_);
    if (IListCallbackUI* callback = list_->GetTextCallback()) {
        int column = 0;
        for (const auto& [left, width] : list_->Columns()) {
            const QString text =
                QString::fromStdString(callback->GetItemText(this, index_, column++));
            // Four pixels stay free on each side: a column at 50, 100 wide, draws from 54 with a
            // width of 92.
            painter.drawText(QRect(left + 4, 0, width - 8, height()), int(list_->ItemAlignment()),
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, width - 8));
        }
    }
}

std::string CListTextElementUI::AccessibleText() const {
    std::string text;
    IListCallbackUI* callback = list_ != nullptr ? list_->GetTextCallback() : nullptr;
    if (callback == nullptr) {
        return text;
    }
    // GetItemText takes a non-const row, so this const method has to cast.
    auto* row = const_cast<CListTextElementUI*>(this);
    for (int column = 0; column < int(list_->Columns().size()); ++column) {
        const std::string cell = callback->GetItemText(row, index_, column);
        if (!cell.empty()) {
            // Empty cells add no separator: "a", "", "b" reads "a b".
            text += (text.empty() ? "" : " ") + cell;
        }
    }
    return text;
}

void CListTextElementUI::mousePressEvent(QMouseEvent*) {
    Pressed(false);
}

void CListTextElementUI::mouseDoubleClickEvent(QMouseEvent*) {
    Pressed(true);
}

void CListTextElementUI::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void CListTextElementUI::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}
