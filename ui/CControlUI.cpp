/*
 * Holds the state common to skin controls and paints it. SetAttribute turns skin text into
 * members; changes of fixed size or visibility go through RelayoutParent, which places the parent
 * again at its present geometry so that a container lays out this control and its siblings anew.
 * Painting runs background, status image, then text, with images fetched from the manager, which
 * also receives what Notify sends. Without a manager a control draws no images and sends nothing.
 */
#include "ui/CControlUI.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/CPaintManagerUI.h"
#include "ui/FrameOverlay.h"

bool CControlUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "name") {
        setObjectName(value);
    } else if (name == "text") {
        SetText(value.toStdString());
    } else if (name == "tooltip") {
        setToolTip(value);
        // A field built on a Qt editor is focused and read through that editor, so the
        // editor carries the name too.
        for (QWidget* editor : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Skin controls inside this one take their own tooltip and are skipped.
            if (dynamic_cast<CControlUI*>(editor) == nullptr) {
                editor->setAccessibleName(value);
            }
        }
    } else if (name == "width" || name == "height") {
        const auto size = ParseInt(value);
        // 0 is allowed and hands the size back to the layout.
        if (!size || *size < 0) {
            return false;
        }
        name == "width" ? SetFixedWidth(*size) : SetFixedHeight(*size);
    } else if (name == "padding") {
        return AssignParsed(ParseMargins(value), padding_);
    } else if (name == "bkcolor") {
        return AssignParsed(ParseColour(value), bkColour_);
    } else if (name == "bkimage") {
        bkImage_ = SkinImage::Parse(value);
        return bkImage_.has_value();
    } else if (name == "bordercolor") {
        const bool valid = AssignParsed(ParseColour(value), borderColour_);
        // Border attributes can come in any order, so each of the three tries the frame, which
        // appears once colour and size are both set.
        UpdateFrame();
        return valid;
    } else if (name == "bordersize") {
        const bool valid = AssignParsed(ParseIntIn(value, 0, 100), borderSize_);
        UpdateFrame();
        return valid;
    } else if (name == "borderround") {
        const bool valid = AssignParsed(ParseSize(value), borderRound_);
        UpdateFrame();
        return valid;
    } else if (name == "textcolor") {
        return AssignParsed(ParseColour(value), textColour_);
    } else if (name == "visible" || name == "enabled" || name == "menu") {
        if (value != "true" && value != "false") {
            return false;
        }
        const bool on = value == "true";
        // void() gives the assignment the same type as the two calls, which ?: requires.
        name == "visible"   ? SetVisible(on)
        : name == "enabled" ? setEnabled(on)
                            : void(raisesMenu_ = on);
    } else {
        return false;
    }
    return true;
}

QStringList CControlUI::ImageFiles() const {
    return bkImage_ ? QStringList{bkImage_->file} : QStringList{};
}

void CControlUI::SetText(const std::string& text) {
    const QString changed = QString::fromStdString(text);
    // Setting the same text again costs no repaint and is not announced twice.
    if (changed == text_) {
        return;
    }
    text_ = changed;
    update();
    // A text that changes while the window is open (a code that arrived, a failure in a
    // hint line) is told to a screen reader, which reads a control's text as its name.
    if (isVisible()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CControlUI::SetVisible(bool visible) {
    // Set before the relayout, since a container reads this flag through IsVisible() to choose
    // whom to place. It keeps the control's own wish, while Qt's isVisible() is also false when a
    // parent is hidden.
    visibleInSkin_ = visible;
    setVisible(visible);
    RelayoutParent();
}

void CControlUI::SetBkImage(const std::string& image) {
    bkImage_ = SkinImage::Parse(QString::fromStdString(image));
    update();
}

void CControlUI::SetFixedWidth(int width) {
    fixedSize_.setWidth(width);
    RelayoutParent();
}

void CControlUI::SetFixedHeight(int height) {
    fixedSize_.setHeight(height);
    RelayoutParent();
}

void CControlUI::SetPos(const QRect& rect) {
    setGeometry(rect);
    KeepFrameOnTop();
}

void CControlUI::UpdateFrame() {
    if (borderSize_ > 0 && borderColour_.isValid()) {
        if (!frame_) {
            frame_ = new FrameOverlay(this);
        }
        frame_->SetLine(borderColour_, borderSize_, borderRound_);
    }
}

void CControlUI::KeepFrameOnTop() {
    if (frame_) {
        frame_->Follow();
    }
}

void CControlUI::RelayoutParent() {
    // A parent that is no skin control, or none at all, makes this a no-op.
    if (auto* container = dynamic_cast<CControlUI*>(parentWidget())) {
        container->SetPos(container->geometry());
    }
}

void CControlUI::Notify(const QString& type, std::intptr_t wParam, QPoint mouse) {
    if (manager_ != nullptr) {
        manager_->SendNotify(this, type, wParam, mouse);
    }
}

void CControlUI::contextMenuEvent(QContextMenuEvent* event) {
    if (!raisesMenu_) {
        // An ignored event goes on to the parent widget, so a container can raise the menu for its
        // children.
        event->ignore();
        return;
    }
    event->accept();
    // Handlers get the point in window coordinates, whichever control was hit.
    Notify("menu", 0, mapTo(window(), event->pos()));
}

void CControlUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter);
    PaintStatusImage(painter);
    PaintText(painter);
}

void CControlUI::PaintBackground(QPainter& painter) {
    if (bkColour_.isValid() && bkColour_.alpha() != 0) {
        if (borderRound_.isEmpty()) {
            painter.fillRect(rect(), bkColour_);
        } else {
            QPainterPath path;
            // borderRound_ holds the full width and height of the corner ellipse: 10 by 10 gives
            // radii of 5.
            path.addRoundedRect(rect(), borderRound_.width() / 2.0, borderRound_.height() / 2.0);
            painter.fillPath(path, bkColour_);
        }
    }
    DrawImage(painter, bkImage_, rect());
}

bool CControlUI::DrawImage(QPainter& painter, const std::optional<SkinImage>& image,
                           const QRect& rect) {
    if (!image || manager_ == nullptr) {
        return false;
    }
    const QImage* pixels = manager_->GetImage(image->file);
    if (pixels == nullptr) {
        return false;
    }
    image->Draw(painter, *pixels, rect);
    return true;
}
