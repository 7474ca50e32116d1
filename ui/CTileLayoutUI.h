#pragma once

#include "ui/CContainerUI.h"

class QScrollBar;

// Children in rows of cells, `columns` to a row (or as many cells of `itemsize` as fit),
// filled left to right; a child with a fixed width or height keeps it, centred across its
// cell, and a row is as high as its highest child. Rows beyond the bottom scroll with the
// wheel, the touchpad and an optional vertical scroll bar ("vscrollbar"). The keyboard
// moves the focus from tile to tile (arrow keys, Home/End, Page Up/Down) as in a radio
// group: the option it lands on is chosen. The focused tile is always scrolled into view.
class CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();
    QString GetClass() const override { return "TileLayoutUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    int ScrollPosition() const { return scroll_; }

protected:
    void LayoutChildren(const QRect& area) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The index of the tile the key leads to from the tile at index, or -1 for a key that
    // does not move.
    int TargetOf(int key, int index, int count, int tileHeight) const;
    void ScrollIntoView(const QWidget& tile);

    int columns_ = 0;
    QSize itemSize_;
    QScrollBar* scrollBar_ = nullptr;  // with "vscrollbar" only
    int scroll_ = 0;
    // The last layout: the tiles' area and how many stand in a row.
    QRect area_;
    int columnsShown_ = 1;
    int wheelRemainder_ = 0;
};
