#include "ui/CLabelUI.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/CPaintManagerUI.h"

bool CLabelUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "align") {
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
        fontId_ = value.toInt();
        return true;
    }
    if (name == "endellipsis") {
        endEllipsis_ = value == "true";
        return true;
    }
    return CControlUI::SetAttribute(name, value);
}

QFont CLabelUI::TextFont() const {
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
    const QString shown = endEllipsis_ ? QFontMetrics(textFont).elidedText(text_, Qt::ElideRight,
                                                                            area.width())
                                       : text_;
    painter.drawText(area, int(align_) | Qt::TextSingleLine, shown);
}
