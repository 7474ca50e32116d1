/*
 * Flips the selected state on each click before sending "click".
 */
#include "ui/CCheckBoxUI.h"

void CCheckBoxUI::Clicked() {
    Selected(!IsSelected());
    Notify("click");
}
