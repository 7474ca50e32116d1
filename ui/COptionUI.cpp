/*
 * Keeps a selected state and, within a group, clears it in the other options found through the
 * paint manager. A click selects first and then sends the click, even when the option was selected
 * already.
 */
#include "ui/COptionUI.h"

#include "ui/CPaintManagerUI.h"

bool COptionUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "group") {
        group_ = value;
        return true;
    }
    if (name == "selected") {
        if (value != "true" && value != "false") {
            return false;
        }
        // The group has to be set first: with group_ still empty no other option is cleared.
        Selected(value == "true");
        return true;
    }
    return CButtonUI::SetAttribute(name, value);
}

void COptionUI::Selected(bool selected) {
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    update();
    if (!group_.isEmpty()) {
        if (!selected) {
            return;  // a group changes when another option is chosen, not when one goes
        }
        if (GetManager() != nullptr) {
            for (COptionUI* other : GetManager()->OptionGroup(group_)) {
                if (other != this && other->selected_) {
                    // Written directly, not through Selected, so the option that loses sends no
                    // notification.
                    other->selected_ = false;
                    other->update();
                }
            }
        }
    }
    Notify("selectchanged", selected ? 1 : 0);
}

void COptionUI::PaintStatusImage(QPainter& painter) {
    if (selected_ && DrawImage(painter, selectedImage_, rect())) {
        PaintFocus(painter);
        return;
    }
    CButtonUI::PaintStatusImage(painter);
}

void COptionUI::Clicked() {
    Selected(true);
    Notify("click");
}
