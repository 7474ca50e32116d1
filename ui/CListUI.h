#pragma once

#include "ui/CContainerUI.h"
#include "ui/CLabelUI.h"

class CListUI;

// Supplies the cell texts of text rows, so a list can show data it does not hold.
class IListCallbackUI {
public:
    virtual ~IListCallbackUI() = default;
    virtual std::string GetItemText(CControlUI* row, int index, int column) = 0;
};

// One column title of a list header; its width is the column's width.
class CListHeaderItemUI : public CLabelUI {
public:
    QString GetClass() const override { return "ListHeaderItemUI"; }
};

// The row of column titles at the top of a list.
class CListHeaderUI : public CHorizontalLayoutUI {
public:
    QString GetClass() const override { return "ListHeaderUI"; }
};

// What every list row shares: its index, selection and the clicks that reach the list.
class CListElementUI {
public:
    virtual ~CListElementUI() = default;
    int GetIndex() const { return index_; }
    bool IsSelected() const { return selected_; }

protected:
    friend class CListUI;
    void Pressed(bool doubleClick);
    int index_ = -1;
    bool selected_ = false;
    CListUI* list_ = nullptr;
};

// A row of texts, one per header column, from the list's callback.
class CListTextElementUI : public CControlUI, public CListElementUI {
public:
    QString GetClass() const override { return "ListTextElementUI"; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A row that holds controls of its own, laid out side by side.
class CListContainerElementUI : public CHorizontalLayoutUI, public CListElementUI {
public:
    QString GetClass() const override { return "ListContainerElementUI"; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A list: an optional header, then rows of one height, scrolled with the wheel. Selecting
// a row notifies "itemselect" (wParam = index), a click "itemclick", a double click
// "itemdbclick"; the notifications come from the list.
class CListUI : public CVerticalLayoutUI {
public:
    QString GetClass() const override { return "ListUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetTextCallback(IListCallbackUI* callback) { callback_ = callback; }
    IListCallbackUI* GetTextCallback() const { return callback_; }
    CListHeaderUI* GetHeader() const;

    // Adds a row (owned by the list) and returns its index.
    int AddRow(CControlUI* row);
    void RemoveAllRows();
    int GetCount() const { return int(rows_.size()); }
    CControlUI* GetRow(int index) const;
    int GetCurSel() const { return current_; }
    bool SelectItem(int index);
    // The left and width of each header column, in the list's coordinates.
    std::vector<std::pair<int, int>> Columns() const;

    QColor selectedColour{0xCF, 0xE3, 0xF7};
    QColor hotColour{0xE8, 0xF0, 0xF8};

protected:
    void LayoutChildren(const QRect& area) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class CListElementUI;
    void RowPressed(CListElementUI* row, bool doubleClick);

    std::vector<CControlUI*> rows_;
    IListCallbackUI* callback_ = nullptr;
    int itemHeight_ = 25;
    int current_ = -1;
    int scroll_ = 0;
};
