#pragma once

#include "ui/WindowImplBase.h"

// Placeholder until the log window lands.
class CLogWnd : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlLogWnd"; }
    QString GetSkinFile() const override { return "xmls\\Log_dlg.xml"; }
};
