#include "ui/CListUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/SafeDelete.h"

void CListElementUI::Pressed(bool doubleClick) {
    if (list_ != nullptr) {
        list_->RowPressed(this, doubleClick);
    }
}

void CListTextElementUI::paintEvent(QPaintEvent* event) {
    CControlUI::paintEvent(event);
    if (list_ == nullptr) {
        return;
    }
    QPainter painter(this);
    if (selected_) {
        painter.fillRect(rect(), list_->selectedColour);
    }
    painter.setPen(textColour_);
    if (IListCallbackUI* callback = list_->GetTextCallback()) {
        int column = 0;
        for (const auto& [left, width] : list_->Columns()) {
            const QString text = QString::fromStdString(callback->GetItemText(this, index_, column++));
            painter.drawText(QRect(left + 4, 0, width - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, width - 8));
        }
    }
}

void CListTextElementUI::mousePressEvent(QMouseEvent*) { Pressed(false); }

void CListTextElementUI::mouseDoubleClickEvent(QMouseEvent*) { Pressed(true); }

void CListContainerElementUI::paintEvent(QPaintEvent* event) {
    if (selected_ && list_ != nullptr) {
        QPainter(this).fillRect(rect(), list_->selectedColour);
    }
    CHorizontalLayoutUI::paintEvent(event);
}

void CListContainerElementUI::mousePressEvent(QMouseEvent*) { Pressed(false); }

void CListContainerElementUI::mouseDoubleClickEvent(QMouseEvent*) { Pressed(true); }

bool CListUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "itemheight") {
        return AssignParsed(ParseInt(value), itemHeight_) && itemHeight_ > 0;
    }
    if (name == "itemselectedbkcolor") {
        return AssignParsed(ParseColour(value), selectedColour);
    }
    return CVerticalLayoutUI::SetAttribute(name, value);
}

CListHeaderUI* CListUI::GetHeader() const {
    for (CControlUI* child : Children()) {
        if (auto* header = dynamic_cast<CListHeaderUI*>(child)) {
            return header;
        }
    }
    return nullptr;
}

int CListUI::AddRow(CControlUI* row) {
    auto* element = dynamic_cast<CListElementUI*>(row);
    element->list_ = this;
    element->index_ = int(rows_.size());
    row->SetManager(GetManager());
    row->setParent(this);
    row->show();
    rows_.push_back(row);
    SetPos(geometry());
    return element->index_;
}

void CListUI::RemoveAllRows() {
    for (CControlUI* row : rows_) {
        dynamic_cast<CListElementUI*>(row)->list_ = nullptr;
        row->SetManager(nullptr);
        DeleteWhenSafe(row);
    }
    rows_.clear();
    current_ = -1;
    scroll_ = 0;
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
    Notify("itemselect", index);
    return true;
}

std::vector<std::pair<int, int>> CListUI::Columns() const {
    std::vector<std::pair<int, int>> columns;
    if (CListHeaderUI* header = GetHeader()) {
        for (CControlUI* item : header->Children()) {
            columns.emplace_back(item->geometry().left(), item->geometry().width());
        }
    } else {
        columns.emplace_back(0, width());
    }
    return columns;
}

void CListUI::LayoutChildren(const QRect& area) {
    CVerticalLayoutUI::LayoutChildren(area);
    const CListHeaderUI* header = GetHeader();
    const int top = header != nullptr && header->IsVisible() ? header->geometry().bottom() + 1 : area.top();
    const int visible = area.bottom() + 1 - top;
    scroll_ = std::clamp(scroll_, 0, std::max(0, int(rows_.size()) * itemHeight_ - visible));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->SetPos(QRect(area.left(), top + int(i) * itemHeight_ - scroll_, area.width(), itemHeight_));
    }
}

void CListUI::wheelEvent(QWheelEvent* event) {
    scroll_ -= event->angleDelta().y() / 120 * itemHeight_ * 3;
    SetPos(geometry());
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
