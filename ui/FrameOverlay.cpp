/*
 * Lays a click-through widget over its parent and strokes an outline just inside the edges; Follow
 * has to be called again when the parent's size or stacking of children changes.
 */
#include "ui/FrameOverlay.h"

#include <QPainter>

FrameOverlay::FrameOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    Follow();
    show();
}

void FrameOverlay::SetLine(const QColor& colour, int width, QSize round) {
    colour_ = colour;
    width_ = width;
    round_ = round;
    update();
}

void FrameOverlay::Follow() {
    setGeometry(parentWidget()->rect());
    raise();
}

void FrameOverlay::paintEvent(QPaintEvent*) {
    if (width_ <= 0 || !colour_.isValid()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, !round_.isEmpty());
    painter.setPen(QPen(colour_, width_));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so a 3-pixel line runs 1.5 in from the edge; on the edge itself,
    // half would be clipped.
    const qreal inset = width_ / 2.0;
    const QRectF line = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (round_.isEmpty()) {
        painter.drawRect(line);
    } else {
        painter.drawRoundedRect(line, round_.width() / 2.0, round_.height() / 2.0);
    }
}
