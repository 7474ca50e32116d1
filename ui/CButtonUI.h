#pragma once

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
    // A dotted frame shows which button the keyboard acts on.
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

// A button that stays selected; options of one group select one another away. Choosing an
// option of a group notifies "selectchanged" for it alone; an option without a group (and
// a check box) notifies every change, wParam 1 when selected and 0 when not.
class COptionUI : public CButtonUI {
public:
    QString GetClass() const override { return "OptionUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    bool IsSelected() const { return selected_; }
    const QString& Group() const { return group_; }
    void Selected(bool selected);

protected:
    void PaintStatusImage(QPainter& painter) override;
    void Clicked() override;

private:
    QString group_;
    bool selected_ = false;
};

// An option that toggles on its own.
class CCheckBoxUI : public COptionUI {
public:
    QString GetClass() const override { return "CheckBoxUI"; }

protected:
    void Clicked() override;
};
