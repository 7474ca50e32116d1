/*
 * Maps the element names of a skin to control classes by exact, case-sensitive comparison:
 * "Button" makes a CButtonUI, "button" makes nothing. The names lack the "UI" of the class string,
 * so "VerticalLayout" yields a control whose GetClass returns "VerticalLayoutUI". A match
 * allocates a fresh object without giving it a parent, so the caller has to own it or put it into
 * a parent. A new control class needs its include and a branch here before this function can make
 * it.
 */
#include "ui/ControlFactory.h"

#include "ui/CButtonUI.h"
#include "ui/CCheckBoxUI.h"
#include "ui/CComboUI.h"
#include "ui/CContainerUI.h"
#include "ui/CEditUI.h"
#include "ui/CGifAnimUI.h"
#include "ui/CHorizontalLayoutUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListContainerElementUI.h"
#include "ui/CListHeaderItemUI.h"
#include "ui/CListHeaderUI.h"
#include "ui/CListUI.h"
#include "ui/COptionUI.h"
#include "ui/CProgressUI.h"
#include "ui/CQrCodeUI.h"
#include "ui/CRichEditUI.h"
#include "ui/CTabLayoutUI.h"
#include "ui/CTextUI.h"
#include "ui/CTileLayoutUI.h"
#include "ui/CVerticalLayoutUI.h"

CControlUI* CreateControl(const QString& elementName) {
    if (elementName == "Control")
        return new CControlUI;
    if (elementName == "Container")
        return new CContainerUI;
    if (elementName == "VerticalLayout")
        return new CVerticalLayoutUI;
    if (elementName == "HorizontalLayout")
        return new CHorizontalLayoutUI;
    if (elementName == "TileLayout")
        return new CTileLayoutUI;
    if (elementName == "TabLayout")
        return new CTabLayoutUI;
    if (elementName == "RichEdit")
        return new CRichEditUI;
    if (elementName == "Combo")
        return new CComboUI;
    if (elementName == "List")
        return new CListUI;
    if (elementName == "ListHeader")
        return new CListHeaderUI;
    if (elementName == "ListHeaderItem")
        return new CListHeaderItemUI;
    if (elementName == "ListContainerElement")
        return new CListContainerElementUI;
    if (elementName == "Label")
        return new CLabelUI;
    if (elementName == "Text")
        return new CTextUI;
    if (elementName == "Button")
        return new CButtonUI;
    if (elementName == "Option")
        return new COptionUI;
    if (elementName == "CheckBox")
        return new CCheckBoxUI;
    if (elementName == "Progress")
        return new CProgressUI;
    if (elementName == "QrCode")
        return new CQrCodeUI;
    if (elementName == "Edit")
        return new CEditUI;
    if (elementName == "GifAnim")
        return new CGifAnimUI;
    // No branch matched, so nothing was allocated; callers have to test for this before using the
    // result.
    return nullptr;
}
