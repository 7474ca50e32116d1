#pragma once

#include <QLineEdit>

#include "ui/CLabelUI.h"

// A one-line text field on Qt's editor: maximum characters, password, read-only, digits
// only, and grey hint text while empty.
class CEditUI : public CLabelUI {
public:
    CEditUI();
    QString GetClass() const override { return "EditUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetPos(const QRect& rect) override;
    QLineEdit* Editor() { return editor_; }

private:
    QLineEdit* editor_;
};
