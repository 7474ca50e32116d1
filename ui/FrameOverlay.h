#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

// A line drawn along the edges of its parent, above the parent's children (Qt paints
// children over their parent, so a container's own border would vanish under them). It
// lets the mouse through. The parent keeps it on top and sized.
class FrameOverlay : public QWidget {
public:
    explicit FrameOverlay(QWidget* parent);

    void SetLine(const QColor& colour, int width, QSize round);
    // Covers the parent again and goes back on top of its children.
    void Follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int width_ = 1;
    QSize round_;
};
