#include "ui/CContainerUI.h"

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
    int columns = columns_;
    if (columns <= 0) {
        const int cell = itemSize_.isValid() ? itemSize_.width() + childPadding_ : area.width();
        columns = std::max(1, (area.width() + childPadding_) / std::max(1, cell));
    }
    const int width = itemSize_.isValid() ? itemSize_.width()
                                          : (area.width() - childPadding_ * (columns - 1)) / columns;
    const int height = itemSize_.isValid() ? itemSize_.height() : width;
    const auto children = VisibleChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        children[i]->SetPos(QRect(area.left() + column * (width + childPadding_),
                                  area.top() + row * (height + childPadding_), width, height));
    }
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
