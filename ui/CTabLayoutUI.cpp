/*
 * Stacks pages in one area and shows the one at the current index; choosing another lays out again
 * at the same geometry.
 */
#include "ui/CTabLayoutUI.h"

bool CTabLayoutUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "selectedid") {
        // Not checked against the number of pages; with an index that has no page, the layout
        // hides them all.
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
