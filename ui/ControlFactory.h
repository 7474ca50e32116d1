#pragma once

#include <QString>

class CControlUI;

// A new control of the type a skin element names ("Button", "List"); nullptr for a name
// that is no control.
CControlUI* CreateControl(const QString& elementName);
