#include "ui/CListUI.h"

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
    canvas_->show();
    stash_->hide();
    scrollBar_->hide();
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
        SetPos(geometry());
        return valid;
    }
    return CVerticalLayoutUI::SetAttribute(name, value);
}

void CListUI::SetManager(CPaintManagerUI* manager) {
    CVerticalLayoutUI::SetManager(manager);
    for (CControlUI* row : rows_) {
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
    return row->FixedSize().height() > 0 ? row->FixedSize().height() : itemHeight_;
}

int CListUI::AddRow(CControlUI* row) {
    auto* element = dynamic_cast<CListElementUI*>(row);
    element->list_ = this;
    element->index_ = int(rows_.size());
    row->SetManager(GetManager());
    row->setParent(stash_);
    // Buttons keep the presses they get; a press on one inside the row (an icon) selects
    // the row as well. Other controls pass their presses on to the row.
    for (QWidget* inside : row->findChildren<QWidget*>()) {
        if (dynamic_cast<CButtonUI*>(inside) != nullptr) {
            inside->installEventFilter(this);
        }
    }
    rows_.push_back(row);
    tops_.push_back(tops_.back() + RowHeight(row));
    // Only a scroll bar coming into view changes the layout; otherwise the new row shows
    // if it lies in view and nothing else moves.
    if (wantsScrollBar_ && scrollBar_->isHidden() && ContentHeight() > view_.height()) {
        SetPos(geometry());
    } else {
        ScrollTo(scroll_);
    }
    return element->index_;
}

void CListUI::DetachRow(CControlUI* row) {
    dynamic_cast<CListElementUI*>(row)->list_ = nullptr;
    row->SetManager(nullptr);
    DeleteWhenSafe(row);
}

bool CListUI::RemoveRow(int index) {
    CControlUI* row = GetRow(index);
    if (row == nullptr) {
        return false;
    }
    DetachRow(row);
    rows_.erase(rows_.begin() + index);
    tops_.erase(tops_.begin() + index + 1);
    for (std::size_t i = std::size_t(index); i < rows_.size(); ++i) {
        tops_[i + 1] = tops_[i] + RowHeight(rows_[i]);
        dynamic_cast<CListElementUI*>(rows_[i])->index_ = int(i);
    }
    current_ = current_ == index ? -1 : current_ > index ? current_ - 1 : current_;
    // The rows after it moved up one place.
    if (index < shown_.first) {
        --shown_.first;
    }
    if (index < shown_.second) {
        --shown_.second;
    }
    SetPos(geometry());
    return true;
}

void CListUI::RemoveAllRows() {
    for (CControlUI* row : rows_) {
        DetachRow(row);
    }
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
    if (CControlUI* previous = GetRow(current_)) {
        dynamic_cast<CListElementUI*>(previous)->selected_ = false;
        previous->update();
    }
    current_ = index;
    dynamic_cast<CListElementUI*>(rows_[std::size_t(index)])->selected_ = true;
    rows_[std::size_t(index)]->update();
    EnsureVisible(index);
    Notify("itemselect", index);
    return true;
}

void CListUI::EnsureVisible(int index) {
    if (GetRow(index) == nullptr) {
        return;
    }
    const int top = tops_[std::size_t(index)];
    const int bottom = tops_[std::size_t(index) + 1];
    if (top < scroll_) {
        ScrollTo(top);
    } else if (bottom > scroll_ + view_.height()) {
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
    view_ = QRect(area.left(), top, area.width(), std::max(0, area.bottom() + 1 - top));
    const bool scrolls = ContentHeight() > view_.height();
    if (wantsScrollBar_ && scrolls) {
        const int width = scrollBar_->sizeHint().width();
        view_.setWidth(std::max(0, view_.width() - width));
        scrollBar_->setGeometry(view_.right() + 1, view_.top(), width, view_.height());
        scrollBar_->show();
    } else {
        scrollBar_->hide();
    }
    canvas_->setGeometry(view_);
    ScrollTo(scroll_);
}

void CListUI::ScrollTo(int position) {
    const int limit = std::max(0, ContentHeight() - view_.height());
    scroll_ = std::clamp(position, 0, limit);
    {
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
    const int last = int(
        std::lower_bound(tops_.begin(), tops_.end() - 1, scroll_ + view_.height()) - tops_.begin());
    const std::pair<int, int> wanted{std::min(first, count),
                                     std::clamp(last, std::min(first, count), count)};
    for (int i = shown_.first; i < std::min(shown_.second, count); ++i) {
        if (i < wanted.first || i >= wanted.second) {
            rows_[std::size_t(i)]->setParent(stash_);
        }
    }
    for (int i = wanted.first; i < wanted.second; ++i) {
        CControlUI* row = rows_[std::size_t(i)];
        const QRect place(0, tops_[std::size_t(i)] - scroll_, view_.width(),
                          tops_[std::size_t(i) + 1] - tops_[std::size_t(i)]);
        if (row->parentWidget() != canvas_) {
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
        delta = wheelRemainder_ / 120;
        wheelRemainder_ %= 120;
    }
    ScrollTo(scroll_ - delta);
    event->accept();
}

bool CListUI::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (QObject* up = watched; up != nullptr && up != this; up = up->parent()) {
            if (auto* row = dynamic_cast<CListElementUI*>(up)) {
                if (row->list_ == this) {
                    RowPressed(row, false);
                }
                break;
            }
        }
    }
    return false;
}

void CListUI::RowPressed(CListElementUI* row, bool doubleClick) {
    const int index = row->index_;
    if (index != current_) {
        SelectItem(index);
    }
    // The "itemselect" handler may have removed the row, or rebuilt the list.
    if (row->list_ == this) {
        Notify(doubleClick ? "itemdbclick" : "itemclick", index);
    }
}
