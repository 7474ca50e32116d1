/*
 * Keeps a range, a value and a foreground for a label-based control that paints its filled share.
 */
#pragma once

#include "ui/CLabelUI.h"

// A horizontal progress bar: the foreground image covers value out of min..max.
class CProgressUI : public CLabelUI {
public:
    QString GetClass() const override { return "ProgressUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    QStringList ImageFiles() const override;

    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetValue(int value);
    // The value as set, which may lie outside min..max; painting clamps the share.
    int GetValue() const { return value_; }
    int GetMinValue() const { return min_; }
    int GetMaxValue() const { return max_; }

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    std::optional<SkinImage> foreImage_;
    // Fills the bar when no foreground image is drawn.
    QColor foreColour_{0x4A, 0x90, 0xD9};
};
