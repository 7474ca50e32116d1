#pragma once

#include <QScrollBar>

#include "ui/CListElementUI.h"
#include "ui/CListHeaderUI.h"
#include "ui/CVerticalLayoutUI.h"
#include "ui/IListCallbackUI.h"

// A list: an optional header, then rows (each of its own fixed height, or the list's
// "itemheight"), scrolled by the wheel, the touchpad and an optional vertical scroll bar.
// Only the rows in view are shown and laid out, so appending a row and scrolling cost the
// same however long the list is. Selecting a row notifies "itemselect" (wParam = index), a
// click "itemclick", a double click "itemdbclick"; the notifications come from the list.
class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    QString GetClass() const override { return "ListUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    void SetManager(CPaintManagerUI* manager) override;

    void SetTextCallback(IListCallbackUI* callback) { callback_ = callback; }
    IListCallbackUI* GetTextCallback() const { return callback_; }
    CListHeaderUI* GetHeader() const;

    // Adds a row (owned by the list) and returns its index.
    int AddRow(CControlUI* row);
    // Removes and deletes rows; safe from the rows' own notifications.
    bool RemoveRow(int index);
    void RemoveAllRows();
    int GetCount() const { return int(rows_.size()); }
    CControlUI* GetRow(int index) const;
    int GetCurSel() const { return current_; }
    bool SelectItem(int index);
    // Scrolls the least that brings the row fully into view.
    void EnsureVisible(int index);
    int ScrollPosition() const { return scroll_; }
    // The left and width of each header column, in the list's coordinates.
    std::vector<std::pair<int, int>> Columns() const;

    const QColor& ItemColour() const { return itemColour_; }
    const QColor& HotColour() const { return hotColour_; }
    const QColor& SelectedColour() const { return selectedColour_; }
    Qt::Alignment ItemAlignment() const { return itemAlign_; }

protected:
    void LayoutChildren(const QRect& area) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CListElementUI;
    void RowPressed(CListElementUI* row, bool doubleClick);
    int RowHeight(const CControlUI* row) const;
    int ContentHeight() const { return tops_.empty() ? 0 : tops_.back(); }
    void ScrollTo(int position);
    // Shows and places the rows that meet the view, hides the ones that left it.
    void UpdateShownRows();
    void DetachRow(CControlUI* row);

    QWidget* canvas_;  // holds the rows in view
    // Holds the other rows, hidden: Qt looks through a widget's children for the one under
    // the mouse whenever one is shown or hidden, so the view keeps only its few.
    QWidget* stash_;
    QScrollBar* scrollBar_;
    bool wantsScrollBar_ = false;
    std::vector<CControlUI*> rows_;
    std::vector<int> tops_{0};         // tops_[i]: row i's top in the canvas; the last: the end
    std::pair<int, int> shown_{0, 0};  // the rows now shown, first and one past the last
    QRect view_;                       // where rows show, in the list's coordinates
    IListCallbackUI* callback_ = nullptr;
    int itemHeight_ = 25;
    int current_ = -1;
    int scroll_ = 0;
    int wheelRemainder_ = 0;
    QColor itemColour_;
    QColor hotColour_{0xE8, 0xF0, 0xF8};
    QColor selectedColour_{0xCF, 0xE3, 0xF7};
    Qt::Alignment itemAlign_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool headerHidden_ = false;
};
