/*
 * Puts a Qt line editor inside the control and passes text and settings through to it. The editor
 * holds the text, so GetText and SetText bypass the base class's text_. A change, typed or set by
 * code, comes back through textChanged as "textchanged".
 */
#include "ui/CEditUI.h"

#include <QRegularExpressionValidator>

#include "ui/CPaintManagerUI.h"

CEditUI::CEditUI() : editor_(new QLineEdit(this)) {
    editor_->setFrame(false);
    QObject::connect(editor_, &QLineEdit::textChanged, this, [this] { Notify("textchanged"); });
}

bool CEditUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "maxchar") {
        const auto length = ParseInt(value);
        if (!length || *length <= 0) {
            return false;
        }
        editor_->setMaxLength(*length);
    } else if (name == "password") {
        editor_->setEchoMode(value == "true" ? QLineEdit::Password : QLineEdit::Normal);
    } else if (name == "readonly") {
        editor_->setReadOnly(value == "true");
    } else if (name == "numberonly") {
        // The validator stops other characters from being typed or pasted, but Qt does not apply
        // it to SetText.
        if (value == "true") {
            editor_->setValidator(
                new QRegularExpressionValidator(QRegularExpression("[0-9]*"), editor_));
        }
    } else if (name == "tiptext") {
        editor_->setPlaceholderText(value);
    } else if (name == "text") {
        SetText(value.toStdString());
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return true;
}

std::string CEditUI::GetText() const {
    return editor_->text().toStdString();
}

void CEditUI::SetText(const std::string& text) {
    editor_->setText(QString::fromStdString(text));
}

void CEditUI::SetPos(const QRect& rect) {
    CLabelUI::SetPos(rect);
    editor_->setFont(TextFont());
    // A 100 by 24 field gets a 94 by 22 editor at (3,1).
    editor_->setGeometry(QRect(QPoint(), rect.size()).adjusted(3, 1, -3, -1));
}
