#include "ui/CContainerUI.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/SafeDelete.h"

bool CContainerUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "inset") {
        return AssignParsed(ParseMargins(value), inset_);
    }
    if (name == "childpadding") {
        return AssignParsed(ParseInt(value), childPadding_);
    }
    return CControlUI::SetAttribute(name, value);
}

void CContainerUI::SetManager(CPaintManagerUI* manager) {
    CControlUI::SetManager(manager);
    for (CControlUI* child : children_) {
        child->SetManager(manager);
    }
}

void CContainerUI::Add(CControlUI* child) {
    child->setParent(this);
    children_.push_back(child);
    if (GetManager() != nullptr) {
        child->SetManager(GetManager());
    }
    if (child->IsVisible()) {
        child->show();
    }
    if (isVisible()) {
        SetPos(geometry());
    }
}

bool CContainerUI::Remove(CControlUI* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) {
        return false;
    }
    children_.erase(found);
    child->SetManager(nullptr);
    DeleteWhenSafe(child);
    SetPos(geometry());
    return true;
}

void CContainerUI::RemoveAll() {
    for (CControlUI* child : children_) {
        child->SetManager(nullptr);
        DeleteWhenSafe(child);
    }
    children_.clear();
    SetPos(geometry());
}

void CContainerUI::SetPos(const QRect& rect) {
    setGeometry(rect);
    LayoutChildren(QRect(QPoint(0, 0), rect.size()).marginsRemoved(inset_));
    KeepFrameOnTop();
}

std::vector<CControlUI*> CContainerUI::VisibleChildren() const {
    std::vector<CControlUI*> visible;
    for (CControlUI* child : children_) {
        if (child->IsVisible()) {
            visible.push_back(child);
        }
    }
    return visible;
}

void CContainerUI::LayoutChildren(const QRect& area) {
    for (CControlUI* child : VisibleChildren()) {
        QRect place = area.marginsRemoved(child->Padding());
        if (child->FixedSize().width() > 0) {
            place.setWidth(child->FixedSize().width());
        }
        if (child->FixedSize().height() > 0) {
            place.setHeight(child->FixedSize().height());
        }
        child->SetPos(place);
    }
}

namespace {

// Splits length along one axis: fixed sizes first, the rest shared by the others.
std::vector<int> Share(const std::vector<int>& fixed, const std::vector<int>& margins, int length,
                       int childPadding) {
    int used = childPadding * (int(fixed.size()) - 1);
    int flexible = 0;
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        used += margins[i] + fixed[i];
        flexible += fixed[i] == 0 ? 1 : 0;
    }
    const int each = flexible > 0 ? std::max(0, length - used) / flexible : 0;
    std::vector<int> sizes;
    for (const int size : fixed) {
        sizes.push_back(size > 0 ? size : each);
    }
    return sizes;
}

}  // namespace

void CVerticalLayoutUI::LayoutChildren(const QRect& area) {
    const auto children = VisibleChildren();
    std::vector<int> fixed;
    std::vector<int> margins;
    for (CControlUI* child : children) {
        fixed.push_back(child->FixedSize().height());
        margins.push_back(child->Padding().top() + child->Padding().bottom());
    }
    const auto heights = Share(fixed, margins, area.height(), childPadding_);
    int y = area.top();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QMargins& pad = children[i]->Padding();
        const int width = children[i]->FixedSize().width() > 0
                              ? children[i]->FixedSize().width()
                              : area.width() - pad.left() - pad.right();
        y += pad.top();
        children[i]->SetPos(QRect(area.left() + pad.left(), y, width, heights[i]));
        y += heights[i] + pad.bottom() + childPadding_;
    }
}

void CHorizontalLayoutUI::LayoutChildren(const QRect& area) {
    const auto children = VisibleChildren();
    std::vector<int> fixed;
    std::vector<int> margins;
    for (CControlUI* child : children) {
        fixed.push_back(child->FixedSize().width());
        margins.push_back(child->Padding().left() + child->Padding().right());
    }
    const auto widths = Share(fixed, margins, area.width(), childPadding_);
    int x = area.left();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QMargins& pad = children[i]->Padding();
        const int height = children[i]->FixedSize().height() > 0
                               ? children[i]->FixedSize().height()
                               : area.height() - pad.top() - pad.bottom();
        x += pad.left();
        children[i]->SetPos(QRect(x, area.top() + pad.top(), widths[i], height));
        x += widths[i] + pad.right() + childPadding_;
    }
}

bool CTileLayoutUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "columns") {
        return AssignParsed(ParseIntIn(value, 1, 1000), columns_);
    }
    if (name == "vscrollbar") {
        if (value != "true" && value != "false") {
            return false;
        }
        if (value == "false") {
            delete scrollBar_;
            scrollBar_ = nullptr;
        } else if (scrollBar_ == nullptr) {
            scrollBar_ = new QScrollBar(Qt::Vertical, this);
            scrollBar_->hide();
            QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
                scroll_ = position;
                SetPos(geometry());
            });
        }
        return true;
    }
    if (name == "itemsize") {
        const auto size = ParseSize(value);
        if (!size || size->isEmpty()) {
            return false;
        }
        itemSize_ = *size;
        return true;
    }
    return CContainerUI::SetAttribute(name, value);
}

void CTileLayoutUI::LayoutChildren(const QRect& area) {
    const auto children = VisibleChildren();
    // Lays the tiles out within width and returns the height they need.
    const auto place = [&](int width, bool apply) {
        int columns = columns_;
        if (columns <= 0) {
            const int cell = itemSize_.isValid() ? itemSize_.width() + childPadding_ : width;
            columns = std::max(1, (width + childPadding_) / std::max(1, cell));
        }
        const int cellWidth = itemSize_.isValid() ? itemSize_.width() : (width - childPadding_ * (columns - 1)) / columns;
        int top = 0;
        for (std::size_t first = 0; first < children.size(); first += std::size_t(columns)) {
            const std::size_t end = std::min(children.size(), first + std::size_t(columns));
            int rowHeight = 0;
            for (std::size_t i = first; i < end; ++i) {
                const QSize fixed = children[i]->FixedSize();
                rowHeight = std::max(rowHeight, itemSize_.isValid() ? itemSize_.height()
                                                : fixed.height() > 0 ? fixed.height()
                                                                     : cellWidth);
            }
            for (std::size_t i = first; apply && i < end; ++i) {
                const QSize fixed = children[i]->FixedSize();
                const int tileWidth = fixed.width() > 0 ? std::min(fixed.width(), cellWidth) : cellWidth;
                const int tileHeight = fixed.height() > 0 ? std::min(fixed.height(), rowHeight) : rowHeight;
                const int left = area.left() + int(i - first) * (cellWidth + childPadding_) + (cellWidth - tileWidth) / 2;
                children[i]->SetPos(QRect(left, area.top() + top - scroll_, tileWidth, tileHeight));
            }
            top += rowHeight + childPadding_;
        }
        return std::max(0, top - childPadding_);
    };
    int width = area.width();
    const bool scrolls = place(width, false) > area.height();
    if (scrollBar_ != nullptr) {
        scrollBar_->setVisible(scrolls);
        if (scrolls) {
            width -= scrollBar_->sizeHint().width();
            scrollBar_->setGeometry(area.left() + width, area.top(), area.width() - width, area.height());
        }
    }
    const int limit = std::max(0, place(width, false) - area.height());
    scroll_ = std::clamp(scroll_, 0, limit);
    if (scrollBar_ != nullptr) {
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, limit);
        scrollBar_->setPageStep(std::max(1, area.height()));
        scrollBar_->setSingleStep(20);
        scrollBar_->setValue(scroll_);
    }
    place(width, true);
}

void CTileLayoutUI::wheelEvent(QWheelEvent* event) {
    int delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = event->pixelDelta().y();
    } else {
        // A notch (120) scrolls 60 pixels; touchpads send parts of a notch.
        wheelRemainder_ += event->angleDelta().y() * 60;
        delta = wheelRemainder_ / 120;
        wheelRemainder_ %= 120;
    }
    scroll_ -= delta;
    SetPos(geometry());
    event->accept();
}

bool CTabLayoutUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "selectedid") {
        return AssignParsed(ParseInt(value), current_);
    }
    return CContainerUI::SetAttribute(name, value);
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= int(Children().size())) {
        return false;
    }
    current_ = index;
    SetPos(geometry());
    return true;
}

void CTabLayoutUI::LayoutChildren(const QRect& area) {
    const auto& pages = Children();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool shown = int(i) == current_;
        pages[i]->setVisible(shown && pages[i]->IsVisible());
        if (shown) {
            pages[i]->SetPos(area.marginsRemoved(pages[i]->Padding()));
        }
    }
}
