/*
 * Paints the list's row background before the layout's own painting, so that lies on top, and
 * passes presses and double clicks to the list through Pressed.
 */
#include "ui/CListContainerElementUI.h"

#include "ui/CListUI.h"

void CListContainerElementUI::paintEvent(QPaintEvent* event) {
    PaintRowBackground(*this);
    CHorizontalLayoutUI::paintEvent(event);
}

void CListContainerElementUI::mousePressEvent(QMouseEvent*) {
    Pressed(false);
}

void CListContainerElementUI::mouseDoubleClickEvent(QMouseEvent*) {
    Pressed(true);
}

void CListContainerElementUI::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void CListContainerElementUI::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}
