#pragma once

#include "ui/CContainerUI.h"

class QScrollBar;

// Children in rows of cells, `columns` to a row (or as many cells of `itemsize` as fit),
// filled left to right; a child with a fixed width or height keeps it, centred across its
// cell, and a row is as high as its highest child. Rows beyond the bottom scroll with the
// wheel, the touchpad and an optional vertical scroll bar ("vscrollbar").
class CTileLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "TileLayoutUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    int ScrollPosition() const { return scroll_; }

protected:
    void LayoutChildren(const QRect& area) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int columns_ = 0;
    QSize itemSize_;
    QScrollBar* scrollBar_ = nullptr;  // with "vscrollbar" only
    int scroll_ = 0;
    int wheelRemainder_ = 0;
};
