#pragma once

#include <utility>

#include "ui/CLabelUI.h"

// A push button drawn with normal, hot (mouse over), pushed and disabled images; a click
// notifies "click".
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    QString GetClass() const override { return "ButtonUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    QStringList ImageFiles() const override;
    // Acts as a click of the user when the button is enabled and shown (keyboard, tools).
    void Click();
    // The two colours of the frame that shows which button the keyboard acts on: one of
    // them stands out from any background.
    static std::pair<QColor, QColor> FocusFrameColours();

protected:
    void PaintStatusImage(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual void Clicked();
    // A dashed light and dark frame shows which button the keyboard acts on.
    void PaintFocus(QPainter& painter);

    bool hot_ = false;
    bool pushed_ = false;
    std::optional<SkinImage> selectedImage_;

private:
    std::optional<SkinImage> normalImage_;
    std::optional<SkinImage> hotImage_;
    std::optional<SkinImage> pushedImage_;
    std::optional<SkinImage> disabledImage_;
};
