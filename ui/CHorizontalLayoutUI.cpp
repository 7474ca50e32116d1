/*
 * Places the visible children in a row: it gathers their fixed widths and side paddings, lets
 * Share turn these into final widths, then moves x across the area from child to child.
 */
#include "ui/CHorizontalLayoutUI.h"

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
        // Without a positive fixed height, a child fills the area's height less its padding.
        const int height = children[i]->FixedSize().height() > 0
                               ? children[i]->FixedSize().height()
                               : area.height() - pad.top() - pad.bottom();
        x += pad.left();
        children[i]->SetPos(QRect(x, area.top() + pad.top(), widths[i], height));
        x += widths[i] + pad.right() + childPadding_;
    }
}
