#pragma once

#include "ui/CControlUI.h"

// A line of text: alignment ("left", "center", "right"), padding, font id, colours, and an
// ellipsis at the end when the text is too long; "multiline" wraps it and keeps its line
// breaks instead.
class CLabelUI : public CControlUI {
public:
    QString GetClass() const override { return "LabelUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetTextPadding(const QMargins& padding);
    QFont TextFont() const;

protected:
    void PaintText(QPainter& painter) override;

private:
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    QMargins textPadding_;
    int fontId_ = -1;
    bool endEllipsis_ = false;
    bool multiLine_ = false;
};
