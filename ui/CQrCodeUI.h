#pragma once

#include <vector>

#include "ui/CControlUI.h"

// A QR code of the control's text (for a phone's camera), dark modules on the background,
// centred and as large as whole pixels per module allow, with the quiet zone of four modules
// the standard asks for. An empty text, or one too long for a QR code, shows nothing.
class CQrCodeUI : public CControlUI {
public:
    QString GetClass() const override { return "QrCodeUI"; }
    void SetText(const std::string& text) override;

    // The modules of the code, row after row (true: dark); empty without a code.
    const std::vector<bool>& Modules() const { return modules_; }
    int ModulesPerSide() const { return side_; }

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    std::vector<bool> modules_;
    int side_ = 0;
};
