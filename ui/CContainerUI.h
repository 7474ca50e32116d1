#pragma once

#include <vector>

class QScrollBar;

#include "ui/CControlUI.h"

// A control holding child controls: each child fills the container's area less the inset
// (or takes its fixed size). Children are widgets of the container.
class CContainerUI : public CControlUI {
public:
    QString GetClass() const override { return "ContainerUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetManager(CPaintManagerUI* manager) override;

    // Takes ownership of child and shows it at the end.
    void Add(CControlUI* child);
    // Removes and deletes child; safe from a notification of child or of one inside it.
    bool Remove(CControlUI* child);
    void RemoveAll();
    const std::vector<CControlUI*>& Children() const { return children_; }
    void SetPos(const QRect& rect) override;

protected:
    // Lays the visible children out inside area (the container's own coordinates).
    virtual void LayoutChildren(const QRect& area);
    std::vector<CControlUI*> VisibleChildren() const;

    QMargins inset_;
    int childPadding_ = 0;

private:
    std::vector<CControlUI*> children_;
};

// Children stacked top to bottom: fixed heights first, the rest shares what is left.
class CVerticalLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "VerticalLayoutUI"; }

protected:
    void LayoutChildren(const QRect& area) override;
};

// Children side by side, left to right, sharing the width the same way.
class CHorizontalLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "HorizontalLayoutUI"; }

protected:
    void LayoutChildren(const QRect& area) override;
};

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

// Pages on top of each other; only the selected one shows.
class CTabLayoutUI : public CContainerUI {
public:
    QString GetClass() const override { return "TabLayoutUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    bool SelectItem(int index);
    int GetCurSel() const { return current_; }

protected:
    void LayoutChildren(const QRect& area) override;

private:
    int current_ = 0;
};
