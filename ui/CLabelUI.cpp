/*
 * Reads a label's text attributes from the skin and draws its text. Painting takes the padded
 * rectangle, font and pen first, then either wraps the text or draws it on one line, cut with an
 * ellipsis if asked.
 */
#include "ui/CLabelUI.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/CPaintManagerUI.h"

bool CLabelUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "align") {
        // An unknown value still sets left alignment; only the return value reports that it was
        // not recognised.
        const Qt::Alignment horizontal = value == "center"  ? Qt::AlignHCenter
                                         : value == "right" ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        align_ = horizontal | Qt::AlignVCenter;
        return value == "center" || value == "right" || value == "left";
    }
    if (name == "textpadding") {
        return AssignParsed(ParseMargins(value), textPadding_);
    }
    if (name == "font") {
        return AssignParsed(ParseInt(value), fontId_);
    }
    if (name == "endellipsis") {
        endEllipsis_ = value == "true";
        return value == "true" || value == "false";
    }
    if (name == "multiline") {
        multiLine_ = value == "true";
        return value == "true" || value == "false";
    }
    return CControlUI::SetAttribute(name, value);
}

void CLabelUI::SetTextPadding(const QMargins& padding) {
    textPadding_ = padding;
    update();
}

QFont CLabelUI::TextFont() const {
    // Without a manager there is no font table to look fontId_ up in, so the widget's own font
    // serves.
    return GetManager() != nullptr ? GetManager()->GetFont(fontId_) : font();
}

void CLabelUI::PaintText(QPainter& painter) {
    if (text_.isEmpty()) {
        return;
    }
    const QRect area = rect().marginsRemoved(textPadding_);
    const QFont textFont = TextFont();
    painter.setFont(textFont);
    painter.setPen(isEnabled() ? textColour_ : QColor(Qt::gray));
    if (multiLine_) {
        painter.drawText(area, int(align_) | Qt::TextWordWrap, text_);
        return;
    }
    // Measured with the font the painter was given, so the cut text fits the padded width.
    const QString shown =
        endEllipsis_ ? QFontMetrics(textFont).elidedText(text_, Qt::ElideRight, area.width())
                     : text_;
    painter.drawText(area, int(align_) | Qt::TextSingleLine, shown);
}
