/*
 * Gives the settings window its class name and skin; the constructor accepts three arguments and
 * keeps none of them.
 */
#pragma once

#include <string>
#include <vector>

#include "launcher/net/Endpoints.h"
#include "ui/WindowImplBase.h"

// Placeholder until the settings dialog lands.
class CSetWnd : public WindowImplBase {
public:
    CSetWnd(std::string, Endpoints, std::vector<std::string>) {}
    QString GetWindowClassName() const override { return "VlSetWnd"; }
    QString GetSkinFile() const override { return "xmls\\SetWnd_dlg.xml"; }
};
