#pragma once

#include "ui/CHorizontalLayoutUI.h"
#include "ui/CListElementUI.h"

// A row that holds controls of its own, laid out side by side.
class CListContainerElementUI : public CHorizontalLayoutUI, public CListElementUI {
public:
    QString GetClass() const override { return "ListContainerElementUI"; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
