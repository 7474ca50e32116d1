/*
 * Turns mouse and key input into one "click" notification and paints the picture that fits the
 * state. The mouse handlers keep hot_ and pushed_ and ask for a repaint; painting picks an image
 * from those flags and the enabled state. A left press released inside the button, the Space key
 * and a call of Click() all end in Clicked(), which a derived class overrides to change what a
 * click does.
 */
#include "ui/CButtonUI.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/CPaintManagerUI.h"

// Buttons take the focus from the Tab key only, so a click leaves it where it was.
CButtonUI::CButtonUI() {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// isVisible() is Qt's test, so a button inside a hidden container ignores this too, whatever its
// own visible attribute says.
void CButtonUI::Click() {
    if (isEnabled() && isVisible()) {
        Clicked();
    }
}

void CButtonUI::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the window (a dialog confirms with it, the main window presses the
    // focused button); Space presses the focused button.
    if (event->key() == Qt::Key_Space) {
        Click();
        return;
    }
    CLabelUI::keyPressEvent(event);
}

void CButtonUI::focusInEvent(QFocusEvent*) {
    update();
}

void CButtonUI::focusOutEvent(QFocusEvent*) {
    update();
}

bool CButtonUI::SetAttribute(const QString& name, const QString& value) {
    std::optional<SkinImage>* image = name == "normalimage"     ? &normalImage_
                                      : name == "hotimage"      ? &hotImage_
                                      : name == "pushedimage"   ? &pushedImage_
                                      : name == "disabledimage" ? &disabledImage_
                                      : name == "selectedimage" ? &selectedImage_
                                                                : nullptr;
    if (image != nullptr) {
        *image = SkinImage::Parse(value);
        // A malformed value also drops the image set before.
        return image->has_value();
    }
    return CLabelUI::SetAttribute(name, value);
}

QStringList CButtonUI::ImageFiles() const {
    QStringList files = CLabelUI::ImageFiles();
    for (const auto* image :
         {&normalImage_, &hotImage_, &pushedImage_, &disabledImage_, &selectedImage_}) {
        if (*image) {
            files << (*image)->file;
        }
    }
    return files;
}

// A state without its own image falls through to the next: a pressed button with no pushedimage
// shows hotimage while the mouse is over it, else normalimage.
void CButtonUI::PaintStatusImage(QPainter& painter) {
    const std::optional<SkinImage>& image = !isEnabled() && disabledImage_ ? disabledImage_
                                            : pushed_ && pushedImage_      ? pushedImage_
                                            : hot_ && hotImage_            ? hotImage_
                                                                           : normalImage_;
    DrawImage(painter, image, rect());
    PaintFocus(painter);
}

std::pair<QColor, QColor> CButtonUI::FocusFrameColours() {
    return {QColor(Qt::white), QColor(0x1A, 0x1A, 0x1A)};
}

void CButtonUI::PaintFocus(QPainter& painter) {
    if (hasFocus()) {
        const auto [light, dark] = FocusFrameColours();
        // A 100 by 30 button gives a 97 by 27 rectangle at (1,1), so the 2-pixel pen, one pixel to
        // each side of the line, stays inside the widget.
        const QRect frame = rect().adjusted(1, 1, -2, -2);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(light, 2));
        painter.drawRect(frame);
        painter.setPen(QPen(dark, 2, Qt::DashLine));
        painter.drawRect(frame);
        painter.restore();
    }
}

void CButtonUI::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void CButtonUI::leaveEvent(QEvent*) {
    hot_ = false;
    // A release that comes after this is no click.
    pushed_ = false;
    update();
}

void CButtonUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pushed_ = true;
        update();
    }
}

void CButtonUI::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pushed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before Clicked() runs, so handlers find the button already released.
    pushed_ = false;
    update();
    if (click && isEnabled()) {
        Clicked();
    }
}

void CButtonUI::Clicked() {
    Notify("click");
}
