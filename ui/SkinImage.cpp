/*
 * Turns the text of skin attributes into Qt values and paints skin images. The parsers return an
 * empty optional instead of a default on bad input, so a caller can tell a wrong attribute from a
 * zero. SkinImage::Parse builds on them to fill in the parts of an image attribute, and Draw later
 * uses those parts to choose which pixels go where. Draw works in the skin's pixels throughout and
 * converts to the image's own only when it hands a source rectangle to the painter.
 */
#include "ui/SkinImage.h"

#include <algorithm>
#include <array>

#include <QColor>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Exactly four comma-separated integers, blanks around each allowed; one bad part rejects the
// whole text.
std::optional<std::array<int, 4>> FourNumbers(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[std::size_t(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return numbers;
}

}  // namespace

QString SkinImageAtDoubleDetail(const QString& file) {
    const int dot = int(file.lastIndexOf('.'));
    // The dot counts only when it comes after the last separator: in "a.b/c" it belongs to the
    // folder, so the result is "a.b/c@2x". With neither present both are -1 and the suffix goes at
    // the end.
    const int separator = int(std::max(file.lastIndexOf('/'), file.lastIndexOf('\\')));
    return dot > separator ? file.left(dot) + "@2x" + file.mid(dot) : file + "@2x";
}

std::optional<QRect> ParseRect(const QString& text) {
    const auto n = FourNumbers(text);
    if (!n) {
        return std::nullopt;
    }
    // QRect's corner constructor includes its second point, while the skin's right and bottom lie
    // just outside. "0,0,10,20" becomes (0,0) to (9,19), which is 10 wide and 20 high.
    return QRect(QPoint((*n)[0], (*n)[1]), QPoint((*n)[2] - 1, (*n)[3] - 1));
}

std::optional<int> ParseInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> ParseIntIn(const QString& text, int lowest, int highest) {
    const auto value = ParseInt(text);
    return value && *value >= lowest && *value <= highest ? value : std::nullopt;
}

std::optional<QSize> ParseSize(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto width = ParseInt(parts[0]);
    const auto height = ParseInt(parts[1]);
    if (!width || !height || *width < 0 || *height < 0) {
        return std::nullopt;
    }
    return QSize(*width, *height);
}

std::optional<QMargins> ParseMargins(const QString& text) {
    const auto n = FourNumbers(text);
    if (!n) {
        return std::nullopt;
    }
    return QMargins((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<QColor> ParseColour(const QString& text) {
    QString hex = text.trimmed();
    if (!hex.startsWith('#') || (hex.size() != 9 && hex.size() != 7)) {
        return std::nullopt;
    }
    bool ok = false;
    const uint value = hex.mid(1).toUInt(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    // Nine characters carry alpha in the top byte, which fromRgba keeps; with seven, fromRgb makes
    // the colour opaque.
    return hex.size() == 9 ? QColor::fromRgba(value) : QColor::fromRgb(value);
}

std::optional<SkinImage> SkinImage::Parse(const QString& text) {
    SkinImage image;
    if (!text.contains('=')) {
        image.file = text.trimmed();
        return image.file.isEmpty() ? std::nullopt : std::optional(image);
    }
    static const QRegularExpression pair(R"((\w+)\s*=\s*'([^']*)')");
    // Only the key='value' pairs are looked at; text between them is skipped. An unknown key, or a
    // fit other than crop, rejects the whole attribute, and so does a missing or empty file.
    auto matches = pair.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString key = match.captured(1);
        const QString value = match.captured(2);
        if (key == "file") {
            image.file = value;
        } else if (key == "source") {
            // A malformed rectangle leaves source empty, which Draw takes as the whole image; it
            // does not reject the attribute. A malformed dest likewise means the whole target, and
            // a malformed corner means no corners.
            image.source = ParseRect(value);
        } else if (key == "dest") {
            image.dest = ParseRect(value);
        } else if (key == "corner") {
            image.corner = ParseMargins(value).value_or(QMargins());
        } else if (key == "fit" && value == "crop") {
            image.crop = true;
        } else {
            return std::nullopt;
        }
    }
    return image.file.isEmpty() ? std::nullopt : std::optional(image);
}

void SkinImage::Draw(QPainter& painter, const QImage& image, const QRect& target) const {
    // Source rectangles are in the skin's pixels; an image drawn at twice the detail has
    // two of its own pixels to each of them.
    const qreal ratio = image.devicePixelRatio();
    // An image of 200 x 100 pixels with ratio 2 counts as 100 x 50 here, the size the skin's
    // rectangles refer to.
    const QRect logical(QPoint(0, 0), (QSizeF(image.size()) / ratio).toSize());
    const QRect from = source.value_or(logical);
    // dest is relative to the control, so it is moved to the target's origin but keeps its own
    // size.
    const QRect to = dest ? dest->translated(target.topLeft()) : target;
    const auto pixels = [ratio](const QRectF& part) {
        return QRectF(part.topLeft() * ratio, part.size() * ratio);
    };
    if (crop) {
        if (from.isEmpty() || to.isEmpty()) {
            return;
        }
        // The larger scale fills the place in both directions. For a 100 x 50 source and a 50 x 50
        // place it is max(0.5, 1) = 1, so shown is 50 x 50 and, once centred, covers x from 25 to
        // 75. Corners play no part in this mode.
        const qreal scale =
            std::max(qreal(to.width()) / from.width(), qreal(to.height()) / from.height());
        QRectF shown(QPointF(0, 0), QSizeF(to.width() / scale, to.height() / scale));
        shown.moveCenter(QRectF(from).center());
        painter.drawImage(QRectF(to), image, pixels(shown));
        return;
    }
    // Each array holds the four cut lines of one axis, the last one just past the edge. With a
    // source 30 wide, a place 100 wide and corners of 10, fromX is 0, 10, 20, 30 and toX is 0, 10,
    // 90, 100, so the middle 10 pixels stretch over 80.
    const QMargins& c = corner;
    // Nine parts: corners keep their size, edges stretch one way, the middle both.
    const int fromX[4] = {from.left(), from.left() + c.left(), from.right() + 1 - c.right(),
                          from.right() + 1};
    const int fromY[4] = {from.top(), from.top() + c.top(), from.bottom() + 1 - c.bottom(),
                          from.bottom() + 1};
    const int toX[4] = {to.left(), to.left() + c.left(), to.right() + 1 - c.right(),
                        to.right() + 1};
    const int toY[4] = {to.top(), to.top() + c.top(), to.bottom() + 1 - c.bottom(),
                        to.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect part(QPoint(fromX[column], fromY[row]),
                             QPoint(fromX[column + 1] - 1, fromY[row + 1] - 1));
            const QRect place(QPoint(toX[column], toY[row]),
                              QPoint(toX[column + 1] - 1, toY[row + 1] - 1));
            // A part without width or height is skipped. With no corners only the middle one is
            // left and the whole source is stretched; in a place too small for its corners the
            // middle drops out.
            if (part.isValid() && place.isValid()) {
                painter.drawImage(QRectF(place), image, pixels(QRectF(part)));
            }
        }
    }
}
