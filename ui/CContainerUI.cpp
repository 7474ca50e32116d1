/*
 * Keeps a list of child controls and places them from SetPos, which Remove, and Add once the
 * container is shown, call again at the present geometry. SetPos works out the inner area and
 * hands it to LayoutChildren, which a derived class can replace to arrange children in another
 * way. A child that is a container lays out its own children in turn, so one call settles the
 * subtree.
 */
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
    // setParent() hides a widget, so a child whose own flag is on must be shown again.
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
    // Detached first, as the child may outlive this call and must send nothing more.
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
    // Children use the container's own coordinates, so the area starts from (0,0) wherever rect
    // lies.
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

// Length 200, childPadding 5, fixed {50,0,0} and margins {0,10,0}: 10 + 50 + 10 = 70 are used, and
// the other 130 give {50,65,65}. The division drops a remainder, and flexible children get 0 when
// nothing is left.
std::vector<int> CContainerUI::Share(const std::vector<int>& fixed, const std::vector<int>& margins,
                                     int length, int childPadding) {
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
