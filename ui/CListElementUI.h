#pragma once

class CListUI;
class QWidget;

// What every list row shares: its index, selection, the hot state under the mouse and the
// clicks that reach the list.
class CListElementUI {
public:
    virtual ~CListElementUI() = default;
    int GetIndex() const { return index_; }
    bool IsSelected() const { return selected_; }
    // Selects the row as a click would (for screen readers and keys).
    void Select() { Pressed(false); }

protected:
    friend class CListUI;
    void Pressed(bool doubleClick);
    // The row's background from the list's item colours.
    void PaintRowBackground(QWidget& row) const;
    int index_ = -1;
    // Changes whenever the list gives the row another item to show.
    int fill_ = 0;
    bool selected_ = false;
    bool hot_ = false;
    CListUI* list_ = nullptr;
};
