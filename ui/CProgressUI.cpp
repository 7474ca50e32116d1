/*
 * Turns a value between two limits into a bar filled from the left. The setters store their
 * numbers as given and ask for a repaint; painting does the checking, so limits and value may be
 * set in any order.
 */
#include "ui/CProgressUI.h"

#include <QPainter>

bool CProgressUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "min" || name == "max" || name == "value") {
        const auto number = ParseInt(value);
        if (!number) {
            return false;
        }
        name == "min"   ? SetMinValue(*number)
        : name == "max" ? SetMaxValue(*number)
                        : SetValue(*number);
    } else if (name == "foreimage") {
        foreImage_ = SkinImage::Parse(value);
        return foreImage_.has_value();
    } else if (name == "forecolor") {
        return AssignParsed(ParseColour(value), foreColour_);
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return true;
}

QStringList CProgressUI::ImageFiles() const {
    QStringList files = CLabelUI::ImageFiles();
    if (foreImage_) {
        files << foreImage_->file;
    }
    return files;
}

void CProgressUI::SetMinValue(int value) {
    min_ = value;
    update();
}

void CProgressUI::SetMaxValue(int value) {
    max_ = value;
    update();
}

void CProgressUI::SetValue(int value) {
    value_ = value;
    update();
}

void CProgressUI::PaintStatusImage(QPainter& painter) {
    // An empty or reversed range paints nothing, which also keeps the division below off zero.
    if (max_ <= min_) {
        return;
    }
    const double share = std::clamp(double(value_ - min_) / double(max_ - min_), 0.0, 1.0);
    const QRect filled(0, 0, int(width() * share), height());
    if (filled.width() <= 0) {
        return;
    }
    painter.save();
    // The image is laid out over the whole control and cut off here, so it is uncovered rather
    // than squeezed: 25 of 0..100 on a width of 200 shows its left 50 pixels.
    painter.setClipRect(filled);
    if (!DrawImage(painter, foreImage_, rect())) {
        painter.fillRect(filled, foreColour_);
    }
    painter.restore();
}
