/*
 * Stacks the visible children from the top of the area downwards: it collects their fixed heights
 * and vertical padding, has Share turn these into heights, then places the children in order.
 */
#include "ui/CVerticalLayoutUI.h"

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
        // A fixed width is used as it is; otherwise an area 200 wide with side padding of 10 and
        // 10 gives 180.
        const int width = children[i]->FixedSize().width() > 0
                              ? children[i]->FixedSize().width()
                              : area.width() - pad.left() - pad.right();
        y += pad.top();
        children[i]->SetPos(QRect(area.left() + pad.left(), y, width, heights[i]));
        y += heights[i] + pad.bottom() + childPadding_;
    }
}
