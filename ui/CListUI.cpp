/*
 * Keeps a list's rows, their positions, the selection and the scroll offset, and puts only the
 * rows in view on the canvas. Changes to rows or size end in ScrollTo, directly or through a new
 * layout; it clamps the offset, syncs the scroll bar and calls UpdateShownRows, which swaps rows
 * between canvas and stash. Rows come either from AddRow or from a builder, and BuildsRows decides
 * at each step whether a row is deleted or kept as a spare. Mouse and keyboard input meet in
 * SelectItem, which updates the state before it notifies.
 */
#include "ui/CListUI.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "ui/CButtonUI.h"
#include "ui/SafeDelete.h"

CListUI::CListUI()
    : canvas_(new QWidget(this)),
      stash_(new QWidget(this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setFocusPolicy(Qt::StrongFocus);
    canvas_->show();
    stash_->hide();
    scrollBar_->hide();
    // ScrollTo writes the value back to the bar with its signals blocked, so this connection does
    // not call itself again.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this,
                     [this](int value) { ScrollTo(value); });
}

bool CListUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "itemheight") {
        return AssignParsed(ParseIntIn(value, 1, 10000), itemHeight_);
    }
    if (name == "itembkcolor") {
        return AssignParsed(ParseColour(value), itemColour_);
    }
    if (name == "itemhotbkcolor") {
        return AssignParsed(ParseColour(value), hotColour_);
    }
    if (name == "itemselectedbkcolor") {
        return AssignParsed(ParseColour(value), selectedColour_);
    }
    if (name == "itemalign") {
        const Qt::Alignment horizontal = value == "center"  ? Qt::AlignHCenter
                                         : value == "right" ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        itemAlign_ = horizontal | Qt::AlignVCenter;
        return value == "center" || value == "right" || value == "left";
    }
    if (name == "header" || name == "vscrollbar") {
        const bool valid = name == "header" ? value == "hidden" || value == "visible"
                                            : value == "true" || value == "false";
        (name == "header" ? headerHidden_ : wantsScrollBar_) = value == "hidden" || value == "true";
        // Both attributes change the space left for rows, so the list is laid out again at its
        // present geometry.
        SetPos(geometry());
        return valid;
    }
    return CVerticalLayoutUI::SetAttribute(name, value);
}

void CListUI::SetManager(CPaintManagerUI* manager) {
    CVerticalLayoutUI::SetManager(manager);
    for (CControlUI* row : rows_) {
        if (row != nullptr) {
            row->SetManager(manager);
        }
    }
    // Spare rows have no slot in rows_, so the loop above misses them.
    for (CControlUI* row : spareRows_) {
        row->SetManager(manager);
    }
}

CListHeaderUI* CListUI::GetHeader() const {
    for (CControlUI* child : Children()) {
        if (auto* header = dynamic_cast<CListHeaderUI*>(child)) {
            return header;
        }
    }
    return nullptr;
}

int CListUI::RowHeight(const CControlUI* row) const {
    // Built rows take turns showing any index, so they share one height.
    if (BuildsRows() || row == nullptr || row->FixedSize().height() <= 0) {
        return itemHeight_;
    }
    return row->FixedSize().height();
}

// The row must also be a CListElementUI; BuiltRow tests this before calling. Buttons must already
// be inside the row, since the search for them runs once, here.
void CListUI::AdoptRow(CControlUI* row) {
    auto* element = dynamic_cast<CListElementUI*>(row);
    element->list_ = this;
    element->fill_ = ++fills_;
    row->SetManager(GetManager());
    // The row waits in the hidden stash until UpdateShownRows finds it in view and moves it to the
    // canvas.
    row->setParent(stash_);
    // Buttons keep the presses they get; a press on one inside the row (an icon) selects
    // the row as well. Other controls pass their presses on to the row.
    for (QWidget* inside : row->findChildren<QWidget*>()) {
        if (dynamic_cast<CButtonUI*>(inside) != nullptr) {
            inside->installEventFilter(this);
        }
    }
}

int CListUI::AddRow(CControlUI* row) {
    if (BuildsRows()) {
        DeleteWhenSafe(row);
        return -1;
    }
    AdoptRow(row);
    dynamic_cast<CListElementUI*>(row)->index_ = int(rows_.size());
    rows_.push_back(row);
    // tops_ holds one entry more than rows_, the last being the content's end. Adding rows 25 and
    // 40 high turns {0} into {0, 25} and then {0, 25, 65}.
    tops_.push_back(tops_.back() + RowHeight(row));
    RowsAdded();
    return int(rows_.size()) - 1;
}

void CListUI::RowsAdded() {
    // Only a scroll bar coming into view changes the layout; otherwise the new rows show
    // if they lie in view and nothing else moves.
    if (wantsScrollBar_ && scrollBar_->isHidden() && ContentHeight() > view_.height()) {
        SetPos(geometry());
    } else {
        ScrollTo(scroll_);
    }
}

void CListUI::SetRowBuilder(RowBuilder build, RowFiller fill) {
    // This has to run before buildRow_ changes: the old mode decides whether rows are deleted or
    // become spares. The old builder's spares are then dropped too, as the new filler may not know
    // their kind.
    RemoveAllRows();
    for (CControlUI* row : spareRows_) {
        DetachRow(row);
    }
    spareRows_.clear();
    buildRow_ = std::move(build);
    fillRow_ = std::move(fill);
}

void CListUI::SetRowCount(int count) {
    const int before = GetCount();
    if (!BuildsRows() || count < 0 || count == before) {
        return;
    }
    if (count > before) {
        // Growing adds only empty slots and positions; controls are built once their rows come
        // into view.
        rows_.resize(std::size_t(count), nullptr);
        for (int i = before; i < count; ++i) {
            tops_.push_back(tops_.back() + itemHeight_);
        }
        RowsAdded();
        return;
    }
    for (int i = count; i < before; ++i) {
        // Built rows past the new end must leave their slots before the resize below, or their
        // pointers would be lost.
        if (rows_[std::size_t(i)] != nullptr) {
            SpareRow(i);
        }
    }
    rows_.resize(std::size_t(count));
    tops_.resize(std::size_t(count) + 1);
    // A selection that falls off the end is cleared without an "itemselect".
    current_ = current_ < count ? current_ : -1;
    // Keeps the shown range inside rows_: {8, 14} with 10 rows left becomes {8, 10}.
    shown_ = {std::min(shown_.first, count), std::min(shown_.second, count)};
    SetPos(geometry());
}

void CListUI::RefreshRow(int index) {
    // A row that is not built needs nothing, because BuiltRow fills it when it comes into view.
    if (CControlUI* row = GetRow(index); row != nullptr && BuildsRows()) {
        fillRow_(*row, index);
        row->update();
    }
}

CControlUI* CListUI::BuiltRow(int index) {
    CControlUI* row = nullptr;
    if (!spareRows_.empty()) {
        row = spareRows_.back();
        spareRows_.pop_back();
    } else {
        row = buildRow_();
        // The cast also yields null when the builder returned null, and deleting null does
        // nothing.
        if (dynamic_cast<CListElementUI*>(row) == nullptr) {
            delete row;
            return nullptr;
        }
        AdoptRow(row);
    }
    auto* element = dynamic_cast<CListElementUI*>(row);
    // Index, selection and fill number are set before the filler runs, so it sees a row that
    // already stands for the new item. A reused row still carries the selected_ of its former
    // item, hence the fresh comparison with current_.
    element->index_ = index;
    element->selected_ = index == current_;
    element->fill_ = ++fills_;
    fillRow_(*row, index);
    rows_[std::size_t(index)] = row;
    return row;
}

// The slot must hold a built row. Index -1 tells RowPressed that the row shows no item at present.
void CListUI::SpareRow(int index) {
    CControlUI* row = rows_[std::size_t(index)];
    row->setParent(stash_);
    dynamic_cast<CListElementUI*>(row)->index_ = -1;
    rows_[std::size_t(index)] = nullptr;
    spareRows_.push_back(row);
}

void CListUI::DetachRow(CControlUI* row) {
    // With list_ null, Pressed and PaintRowBackground do nothing, so the row can no longer reach
    // the list while it awaits deletion.
    dynamic_cast<CListElementUI*>(row)->list_ = nullptr;
    row->SetManager(nullptr);
    DeleteWhenSafe(row);
}

bool CListUI::RemoveRow(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    if (BuildsRows()) {
        if (rows_[std::size_t(index)] != nullptr) {
            SpareRow(index);
        }
    } else {
        DetachRow(rows_[std::size_t(index)]);
    }
    rows_.erase(rows_.begin() + index);
    // Erases the removed row's end; its top stays and becomes the next row's top. With tops {0,
    // 25, 65, 90}, removing row 1 leaves {0, 25, 90}, and the loop recomputes the last entry as 25
    // + 25 = 50.
    tops_.erase(tops_.begin() + index + 1);
    for (std::size_t i = std::size_t(index); i < rows_.size(); ++i) {
        tops_[i + 1] = tops_[i] + RowHeight(rows_[i]);
        // For a slot not built the cast gives null, and BuiltRow sets the index later.
        if (auto* element = dynamic_cast<CListElementUI*>(rows_[i])) {
            element->index_ = int(i);
        }
    }
    // The selection stays with its item: removing row 2 turns 5 into 4, while removing the
    // selected row clears it without a notification.
    current_ = current_ == index ? -1 : current_ > index ? current_ - 1 : current_;
    // The rows after it moved up one place.
    if (index < shown_.first) {
        --shown_.first;
    }
    // Both ends move separately: from {3, 8}, removing row 5 gives {3, 7}, and removing row 1
    // gives {2, 7}.
    if (index < shown_.second) {
        --shown_.second;
    }
    SetPos(geometry());
    return true;
}

void CListUI::RemoveAllRows() {
    for (int i = 0; i < GetCount(); ++i) {
        if (!BuildsRows()) {
            DetachRow(rows_[std::size_t(i)]);
        } else if (rows_[std::size_t(i)] != nullptr) {
            SpareRow(i);
        }
    }
    // All state is reset before SetPos, so the layout it starts finds an empty list and no stale
    // range. Spares survive for the next SetRowCount.
    rows_.clear();
    tops_ = {0};
    shown_ = {0, 0};
    current_ = -1;
    scroll_ = 0;
    wheelRemainder_ = 0;
    SetPos(geometry());
}

CControlUI* CListUI::GetRow(int index) const {
    return index >= 0 && index < int(rows_.size()) ? rows_[std::size_t(index)] : nullptr;
}

bool CListUI::SelectItem(int index) {
    if (index < 0 || index >= int(rows_.size())) {
        return false;
    }
    // GetRow gives null both for no selection (-1) and for a selected row that is not built.
    if (CControlUI* previous = GetRow(current_)) {
        dynamic_cast<CListElementUI*>(previous)->selected_ = false;
        previous->update();
    }
    // Must precede EnsureVisible: scrolling may build the row, and BuiltRow takes its selected
    // state from current_.
    current_ = index;
    // A built row out of view is marked when it comes into view.
    if (CControlUI* row = GetRow(index)) {
        dynamic_cast<CListElementUI*>(row)->selected_ = true;
        row->update();
    }
    EnsureVisible(index);
    // Comes last because the handler may change the list; nothing here touches rows afterwards.
    // Choosing the current index again notifies again.
    Notify("itemselect", index);
    return true;
}

void CListUI::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    const int top = tops_[std::size_t(index)];
    const int bottom = tops_[std::size_t(index) + 1];
    if (top < scroll_) {
        ScrollTo(top);
    } else if (bottom > scroll_ + view_.height()) {
        // With a view 100 high at offset 50, a row from 150 to 175 scrolls to 75, which puts its
        // end at the view's bottom edge.
        ScrollTo(bottom - view_.height());
    }
}

std::vector<std::pair<int, int>> CListUI::Columns() const {
    std::vector<std::pair<int, int>> columns;
    if (CListHeaderUI* header = GetHeader()) {
        for (CControlUI* item : header->Children()) {
            columns.emplace_back(item->geometry().left(), item->geometry().width());
        }
    } else {
        // Without a header, a single column spans the whole canvas.
        columns.emplace_back(0, canvas_->width());
    }
    return columns;
}

void CListUI::LayoutChildren(const QRect& area) {
    int top = area.top();
    if (CListHeaderUI* header = GetHeader()) {
        if (headerHidden_ || !header->IsVisible()) {
            header->hide();
        } else {
            const int height =
                header->FixedSize().height() > 0 ? header->FixedSize().height() : itemHeight_;
            header->SetPos(QRect(area.left(), top, area.width(), height));
            header->show();
            top += height;
        }
    }
    // QRect's bottom() is top + height - 1, hence the + 1. A header taller than the area leaves a
    // height of 0, not a negative one.
    view_ = QRect(area.left(), top, area.width(), std::max(0, area.bottom() + 1 - top));
    const bool scrolls = ContentHeight() > view_.height();
    if (wantsScrollBar_ && scrolls) {
        const int width = scrollBar_->sizeHint().width();
        // The bar takes its width from the rows: a view 200 wide at x 0 with a bar of 16 shrinks
        // to 184, and the bar starts at 184.
        view_.setWidth(std::max(0, view_.width() - width));
        scrollBar_->setGeometry(view_.right() + 1, view_.top(), width, view_.height());
        scrollBar_->show();
    } else {
        scrollBar_->hide();
    }
    canvas_->setGeometry(view_);
    // The view may have grown or the content shrunk, so the old offset is clamped again and the
    // rows are placed anew.
    ScrollTo(scroll_);
}

void CListUI::ScrollTo(int position) {
    // Content 1000 high in a view of 300 scrolls from 0 to 700; content that fits gives 0, which
    // pins the offset to the top.
    const int limit = std::max(0, ContentHeight() - view_.height());
    scroll_ = std::clamp(position, 0, limit);
    {
        // Setting the range or value could emit valueChanged and re-enter ScrollTo before the rows
        // are updated.
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, limit);
        scrollBar_->setPageStep(std::max(1, view_.height()));
        scrollBar_->setSingleStep(itemHeight_);
        scrollBar_->setValue(scroll_);
    }
    UpdateShownRows();
}

void CListUI::UpdateShownRows() {
    const int count = int(rows_.size());
    // The first row whose bottom lies below the top of the view, and the first row that
    // starts below its bottom.
    const int first =
        int(std::upper_bound(tops_.begin() + 1, tops_.end(), scroll_) - tops_.begin()) - 1;
    // With tops {0, 25, 50, 75, 100}, offset 30 and a view 40 high, first is 1 (its end, 50, is
    // the first past 30) and last is 3 (75 is the first top at or past 70), so rows 1 and 2 show.
    const int last = int(
        std::lower_bound(tops_.begin(), tops_.end() - 1, scroll_ + view_.height()) - tops_.begin());
    const std::pair<int, int> wanted{std::min(first, count),
                                     std::clamp(last, std::min(first, count), count)};
    // Rows leaving the view go first, so their controls are already spare when the loop below
    // needs rows for the indexes coming in.
    for (int i = shown_.first; i < std::min(shown_.second, count); ++i) {
        if ((i < wanted.first || i >= wanted.second) && rows_[std::size_t(i)] != nullptr) {
            if (BuildsRows()) {
                SpareRow(i);
            } else {
                // An added row keeps its slot in rows_ and only changes parent.
                rows_[std::size_t(i)]->setParent(stash_);
            }
        }
    }
    for (int i = wanted.first; i < wanted.second; ++i) {
        CControlUI* row = rows_[std::size_t(i)];
        if (row == nullptr && BuildsRows()) {
            row = BuiltRow(i);
        }
        // The builder gave no usable row; the place stays blank and is tried again at the next
        // update.
        if (row == nullptr) {
            continue;
        }
        const QRect place(0, tops_[std::size_t(i)] - scroll_, view_.width(),
                          tops_[std::size_t(i) + 1] - tops_[std::size_t(i)]);
        if (row->parentWidget() != canvas_) {
            // setParent hides a widget, so a row coming from the stash must be placed and shown
            // even if its geometry already matches. Rows already in place are skipped.
            row->setParent(canvas_);
        } else if (row->geometry() == place) {
            continue;
        }
        row->SetPos(place);
        row->show();
    }
    shown_ = wanted;
}

void CListUI::wheelEvent(QWheelEvent* event) {
    int delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = event->pixelDelta().y();
    } else {
        // A notch (120) scrolls three rows; touchpads send parts of a notch.
        wheelRemainder_ += event->angleDelta().y() * 3 * itemHeight_;
        // With rows 25 high a full notch gives 120 * 75 / 120 = 75 pixels. A delta of 1 adds 75,
        // too little for a pixel, and is kept; the next makes 150, which scrolls 1 and keeps 30.
        // The remainder has the sign of the movement, so scrolling up works alike.
        delta = wheelRemainder_ / 120;
        wheelRemainder_ %= 120;
    }
    ScrollTo(scroll_ - delta);
    // Accepted even at either end of the list, so the wheel does not go on to scroll a parent.
    event->accept();
}

// Needs at least one row, which keyPressEvent checks; otherwise last would be -1. With nothing
// selected, Up, Down and Page Up all give row 0.
int CListUI::RowForKey(int key) const {
    const int last = GetCount() - 1;
    // A page is as many whole rows as the view holds, at least one.
    const int page = std::max(1, view_.height() / itemHeight_);
    const int from = current_;
    switch (key) {
        case Qt::Key_Up:
            return from < 0 ? 0 : std::max(0, from - 1);
        case Qt::Key_Down:
            return std::min(last, from + 1);
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return last;
        case Qt::Key_PageUp:
            return from < 0 ? 0 : std::max(0, from - page);
        case Qt::Key_PageDown:
            return std::min(last, std::max(0, from) + page);
        default:
            return -1;
    }
}

void CListUI::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        // With no row chosen, Enter stays the window's: it presses the default button.
        if (current_ < 0) {
            event->ignore();
            return;
        }
        event->accept();
        Notify("itemactivate", current_);
        return;
    }
    const int row = GetCount() > 0 ? RowForKey(key) : -1;
    if (row < 0) {
        CVerticalLayoutUI::keyPressEvent(event);
        return;
    }
    event->accept();
    if (row != current_) {
        SelectItem(row);
    } else {
        // The selection does not change, as with Down on the last row, so the row is scrolled into
        // view without another "itemselect".
        EnsureVisible(row);
    }
}

bool CListUI::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Climbs from the button to the nearest enclosing row and stops there; the list_ test
        // leaves out a row that belongs to another list or is already detached.
        for (QObject* up = watched; up != nullptr && up != this; up = up->parent()) {
            if (auto* row = dynamic_cast<CListElementUI*>(up)) {
                if (row->list_ == this) {
                    RowPressed(row, false);
                }
                break;
            }
        }
    }
    // The press is not consumed, so the button still reacts to it.
    return false;
}

void CListUI::RowPressed(CListElementUI* row, bool doubleClick) {
    // Remembered before SelectItem, whose handler can cause the row to be reused. If the row had
    // fill 12 and scrolling gave it another item under fill 13, the click is dropped instead of
    // being reported for the wrong index.
    const int fill = row->fill_;
    if (row->index_ != current_) {
        SelectItem(row->index_);
    }
    // The "itemselect" handler may have removed the row, rebuilt the list, or moved the
    // row (now showing another item) elsewhere.
    if (row->list_ == this && row->fill_ == fill && row->index_ >= 0) {
        Notify(doubleClick ? "itemdbclick" : "itemclick", row->index_);
    }
}
