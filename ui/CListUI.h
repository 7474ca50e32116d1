#pragma once

#include <QScrollBar>
#include <functional>

#include "ui/CListElementUI.h"
#include "ui/CListHeaderUI.h"
#include "ui/CVerticalLayoutUI.h"
#include "ui/IListCallbackUI.h"

// A list: an optional header, then rows (each of its own fixed height, or the list's
// "itemheight"), scrolled by the wheel, the touchpad and an optional vertical scroll bar.
// Only the rows in view are shown and laid out, so appending a row and scrolling cost the
// same however long the list is. Selecting a row notifies "itemselect" (wParam = index), a
// click "itemclick", a double click "itemdbclick"; the notifications come from the list.
//
// Long lists build their rows on demand instead of holding one control per row: the window
// gives a builder (makes an empty row, a list element, owned by the list), a filler (shows
// row index in a built row) and the row count. The list builds controls only for the rows in
// view and hands a row that leaves the view to the next one that enters it, so a list of
// thousands of rows holds a screenful of controls. Such rows are all "itemheight" high;
// GetRow is null for a row out of view. Small lists add their rows with AddRow instead.
//
// The list takes the keyboard focus: the arrow keys, Home/End and Page Up/Down select rows
// (notifying "itemselect"), and Enter on the selected row notifies "itemactivate" (wParam
// = index), as a double click chooses it.
class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    QString GetClass() const override { return "ListUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    void SetManager(CPaintManagerUI* manager) override;

    void SetTextCallback(IListCallbackUI* callback) { callback_ = callback; }
    IListCallbackUI* GetTextCallback() const { return callback_; }
    CListHeaderUI* GetHeader() const;

    using RowBuilder = std::function<CControlUI*()>;
    using RowFiller = std::function<void(CControlUI& row, int index)>;
    // Switches the list to rows built on demand, with no rows yet; drops the rows it had.
    // Empty functions switch it back to rows added one by one.
    void SetRowBuilder(RowBuilder build, RowFiller fill);
    // Sets how many rows a list with a row builder has: rows are added or dropped at the end.
    void SetRowCount(int count);
    // Fills row index again if it is built (its data changed).
    void RefreshRow(int index);

    // Adds a row (owned by the list) and returns its index; a list with a row builder
    // deletes the row and returns -1.
    int AddRow(CControlUI* row);
    // Removes rows (deletes added ones, keeps built ones for reuse); safe from the rows'
    // own notifications.
    bool RemoveRow(int index);
    void RemoveAllRows();
    int GetCount() const { return int(rows_.size()); }
    // The row's control; null for a row out of view in a list with a row builder.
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
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CListElementUI;
    void RowPressed(CListElementUI* row, bool doubleClick);
    // The row a navigation key moves the selection to; -1 for another key.
    int RowForKey(int key) const;
    int RowHeight(const CControlUI* row) const;
    int ContentHeight() const { return tops_.empty() ? 0 : tops_.back(); }
    void ScrollTo(int position);
    // Shows and places the rows that meet the view, hides the ones that left it.
    void UpdateShownRows();
    void DetachRow(CControlUI* row);
    // Makes row a row of this list, built or added, taking the presses of buttons inside it.
    void AdoptRow(CControlUI* row);
    // A row for index, from the spare rows or newly built, filled; null if none was built.
    CControlUI* BuiltRow(int index);
    // Takes a built row out of view and keeps it for another index.
    void SpareRow(int index);
    bool BuildsRows() const { return bool(buildRow_); }
    void RowsAdded();

    QWidget* canvas_;  // holds the rows in view
    // Holds the other rows, hidden: Qt looks through a widget's children for the one under
    // the mouse whenever one is shown or hidden, so the view keeps only its few.
    QWidget* stash_;
    QScrollBar* scrollBar_;
    bool wantsScrollBar_ = false;
    std::vector<CControlUI*> rows_;  // with a row builder: null for the rows not built
    RowBuilder buildRow_;
    RowFiller fillRow_;
    std::vector<CControlUI*> spareRows_;  // built rows out of view, in the stash
    int fills_ = 0;                       // counts rows given an index, to tell them apart
    std::vector<int> tops_{0};            // tops_[i]: row i's top in the canvas; the last: the end
    std::pair<int, int> shown_{0, 0};     // the rows now shown, first and one past the last
    QRect view_;                          // where rows show, in the list's coordinates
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
