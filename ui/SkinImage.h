#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

// An image attribute of a skin: a plain file name, or
// "file='..' dest='..' source='..' corner='..' fit='crop'" (source: the part of the image
// to use; dest: where in the control; corner: edges kept unstretched, left,top,right,
// bottom; fit='crop': the image keeps its proportions, fills the place and is cut
// evenly where it reaches past it). Rectangles are in the skin's pixels, also for an
// image drawn at twice the detail (its device pixel ratio says so).
struct SkinImage {
    QString file;
    std::optional<QRect> source;
    std::optional<QRect> dest;
    QMargins corner;
    bool crop = false;

    // Nothing when the text is not of either form.
    static std::optional<SkinImage> Parse(const QString& text);

    // Draws image into target, stretching the middle and keeping the corners, or cropped
    // to the target's proportions.
    void Draw(QPainter& painter, const QImage& image, const QRect& target) const;
};

// The name of an image's version drawn at twice the detail: "image\\BK.png" ->
// "image\\BK@2x.png".
QString SkinImageAtDoubleDetail(const QString& file);

// "l,t,r,b" as a rectangle from (l,t) to (r,b); nothing when not four numbers.
std::optional<QRect> ParseRect(const QString& text);
std::optional<QMargins> ParseMargins(const QString& text);
// A whole decimal number (blanks around allowed); nothing for anything else.
std::optional<int> ParseInt(const QString& text);
// A whole number from lowest to highest; nothing for anything else.
std::optional<int> ParseIntIn(const QString& text, int lowest, int highest);
// "width,height", both whole numbers of 0 or more.
std::optional<QSize> ParseSize(const QString& text);
// "#AARRGGBB" or "#RRGGBB".
std::optional<QColor> ParseColour(const QString& text);

// Stores a parsed attribute value; false (target unchanged) when it did not parse.
template <typename T>
bool AssignParsed(const std::optional<T>& parsed, T& target) {
    if (!parsed) {
        return false;
    }
    target = *parsed;
    return true;
}
