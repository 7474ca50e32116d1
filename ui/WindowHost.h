#pragma once

#include <QEvent>
#include <QWidget>
#include <future>

#include "ui/UiMessage.h"

class CWindowWnd;

// The Qt window behind a CWindowWnd: frameless, it hands posted messages, the close
// request, resizing and caption dragging to its window object.
class WindowHost : public QWidget {
public:
    WindowHost(CWindowWnd& window, QWidget* parent);

    void SetRoot(QWidget* root) { root_ = root; }
    void SetCaptionArea(const QRect& area) { captionArea_ = area; }
    void SetRoundCorner(const QSize& corner) { roundCorner_ = corner; }
    void SetSizeBox(const QMargins& box) { sizeBox_ = box; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CWindowWnd& window_;
    QWidget* root_ = nullptr;
    QRect captionArea_;
    QSize roundCorner_;
    QMargins sizeBox_;
    QPoint dragStart_;
    bool dragging_ = false;
};

// A message on its way to a window; a sent message carries the promise its sender waits on.
class UiMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();

    explicit UiMessageEvent(UiMessage posted) : QEvent(EventType()), message(std::move(posted)) {}

    UiMessage message;
    std::optional<std::promise<std::intptr_t>> reply;
};
