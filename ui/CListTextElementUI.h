#pragma once

#include "ui/CControlUI.h"
#include "ui/CListElementUI.h"

// A row of texts, one per header column, from the list's callback.
class CListTextElementUI : public CControlUI, public CListElementUI {
public:
    QString GetClass() const override { return "ListTextElementUI"; }
    // The row's texts, column after column, as a screen reader reads them.
    std::string AccessibleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
