/*
 * Lays a Qt plain text editor over a label control and routes the text through it, so GetText
 * reads the editor's document. Font and colours reach the editor in SetPos, so a later change of
 * them shows after the next SetPos.
 */
#include "ui/CRichEditUI.h"

#include <QScrollBar>
#include <QTextCursor>

CRichEditUI::CRichEditUI() : editor_(new QPlainTextEdit(this)) {
    editor_->setFrameShape(QFrame::NoFrame);
}

bool CRichEditUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "readonly") {
        editor_->setReadOnly(value == "true");
    } else if (name == "autovscroll") {
        autoScroll_ = value == "true";
    } else if (name == "text") {
        SetText(value.toStdString());
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return true;
}

std::string CRichEditUI::GetText() const {
    return editor_->toPlainText().toStdString();
}

void CRichEditUI::SetText(const std::string& text) {
    editor_->setPlainText(QString::fromStdString(text));
}

void CRichEditUI::AppendText(const std::string& text) {
    // A separate cursor writes at the end, leaving the one the user works with out of it; no line
    // break is added.
    QTextCursor cursor(editor_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    if (autoScroll_) {
        editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
    }
}

void CRichEditUI::SetPos(const QRect& rect) {
    CLabelUI::SetPos(rect);
    editor_->setFont(TextFont());
    // The skin's background and text colours, not the desktop theme's.
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, textColour_);
    editor_->setPalette(palette);
    // Relative to this control, so the editor starts at its corner whatever rect's position.
    editor_->setGeometry(QRect(QPoint(), rect.size()));
}
