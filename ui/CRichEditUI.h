#pragma once

#include <QPlainTextEdit>

#include "ui/CLabelUI.h"

// A multi-line text area on Qt's editor, for logs: read-only on request, and following
// the end of the text as it grows ("autovscroll").
class CRichEditUI : public CLabelUI {
public:
    CRichEditUI();
    QString GetClass() const override { return "RichEditUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void AppendText(const std::string& text);
    void SetPos(const QRect& rect) override;
    QPlainTextEdit* Editor() { return editor_; }

private:
    QPlainTextEdit* editor_;
    bool autoScroll_ = false;
};
