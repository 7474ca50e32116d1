#pragma once

#include "ui/CButtonUI.h"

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
