#pragma once

#include <QWidget>
#include <memory>

class CWindowWnd;
class FrameOverlay;
class WindowMailbox;

// The Qt window behind a CWindowWnd: frameless, it hands posted messages, the close
// request, resizing, caption dragging and the caption's double-click (maximise or restore
// a window with a size box) to its window object. The window object may go
// first (Detach); the host then drops what reaches it.
class WindowHost : public QWidget {
public:
    WindowHost(CWindowWnd& window, std::shared_ptr<WindowMailbox> mailbox, QWidget* parent);
    ~WindowHost() override;

    void Detach();
    // The window object, nullptr once it went first.
    CWindowWnd* Window() const { return window_; }
    void SetRoot(QWidget* root) { root_ = root; }
    void SetCaptionArea(const QRect& area) { captionArea_ = area; }
    void SetRoundCorner(const QSize& corner) { roundCorner_ = corner; }
    void SetSizeBox(const QMargins& box) { sizeBox_ = box; }
    void SetShadowFrame(const QSize& roundCorner);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool InCaption(const QPoint& point) const;

    CWindowWnd* window_;
    std::shared_ptr<WindowMailbox> mailbox_;
    QWidget* root_ = nullptr;
    QRect captionArea_;
    QSize roundCorner_;
    QMargins sizeBox_;
    QPoint dragStart_;
    bool dragging_ = false;
    bool shown_ = false;
    FrameOverlay* shadowFrame_ = nullptr;
};
