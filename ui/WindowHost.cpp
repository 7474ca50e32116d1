/*
 * Translates Qt events of a frameless window into calls on its window object, and does by hand
 * what a system frame would do: moving, resizing, rounding and maximising. Posted messages come in
 * through the mailbox as UiMessageEvent and are dispatched from event(). Handlers that call the
 * window object check window_ first, because Detach can clear it while this widget and its queued
 * events still exist. Mouse handling shares dragging_ and dragStart_ from press to release.
 */
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QWindow>

#include "ui/CControlUI.h"
#include "ui/CWindowWnd.h"
#include "ui/FrameOverlay.h"
#include "ui/UiMessageEvent.h"
#include "ui/WindowMailbox.h"

// The number is registered once, on first use. That may happen on a posting thread, since the
// event's constructor calls this; initialising a local static is guarded by the language.
QEvent::Type UiMessageEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

WindowHost::WindowHost(CWindowWnd& window, std::shared_ptr<WindowMailbox> mailbox, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      window_(&window),
      mailbox_(std::move(mailbox)) {
    mailbox_->SetTarget(this);
}

// Workers stop reaching this object before any of it is torn down. Qt may delete this
// window with its owner's while the window object runs it modally; that loop must end.
WindowHost::~WindowHost() {
    // This has to come before Detach, which clears window_. After an earlier Detach there is no
    // window object left to tell.
    if (window_ != nullptr) {
        window_->EndModalLoop(0);
    }
    Detach();
}

void WindowHost::Detach() {
    mailbox_->ClearTarget(this);
    window_ = nullptr;
}

void WindowHost::SetShadowFrame(const QSize& roundCorner) {
    if (shadowFrame_ == nullptr) {
        shadowFrame_ = new FrameOverlay(this);
    }
    shadowFrame_->SetLine(QColor(0, 0, 0, 90), 1, roundCorner);
    shadowFrame_->Follow();
}

bool WindowHost::event(QEvent* event) {
    if (event->type() == UiMessageEvent::EventType()) {
        auto* message = static_cast<UiMessageEvent*>(event);
        if (window_ != nullptr) {
            // Without a window object the message is still reported as handled, and its payload
            // goes with the event.
            window_->DispatchMessage(message->message);
        }
        return true;
    }
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        // Queued, so OnFirstShown runs from the event loop after this show has been dealt with.
        // Only the first show gets here. The lambda checks window_ again because Detach may come
        // in between, and with this as context Qt drops the call if the host is destroyed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (window_ != nullptr) {
                    window_->OnFirstShown();
                }
            },
            Qt::QueuedConnection);
    }
    if (event->type() == QEvent::WindowStateChange && window_ != nullptr) {
        window_->OnWindowStateChanged();
    }
    return QWidget::event(event);
}

void WindowHost::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself; whether it closes is left to
    // OnSystemClose.
    event->ignore();
    if (window_ != nullptr) {
        window_->OnSystemClose();
    }
}

void WindowHost::resizeEvent(QResizeEvent*) {
    // The offscreen platform (tests, screenshots) has no window masks and says so each time.
    static const bool masks = QGuiApplication::platformName() != "offscreen";
    if (masks && !roundCorner_.isEmpty()) {
        if (isMaximized()) {
            clearMask();
        } else {
            // roundCorner_ holds the full width and height of the corner ellipse, so the radii are
            // half of it: 10 x 10 gives radii of 5. A maximised window has no mask and fills its
            // corners.
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1),
                                   roundCorner_.width() / 2.0, roundCorner_.height() / 2.0);
            setMask(QRegion(outline.toFillPolygon().toPolygon()));
        }
    }
    if (root_ != nullptr) {
        if (auto* control = dynamic_cast<CControlUI*>(root_)) {
            control->SetPos(rect());
        } else {
            root_->setGeometry(rect());
        }
    }
    if (shadowFrame_ != nullptr) {
        shadowFrame_->Follow();
    }
}

bool WindowHost::InCaption(const QPoint& point) const {
    // The band starts at the area's left and runs to the window's right edge; the area's own right
    // is not consulted. With top 0 and height 30 it covers y from 0 to 29. An area that was never
    // set has height 0 and contains no point.
    const bool inBand = point.y() >= captionArea_.top() &&
                        point.y() < captionArea_.top() + captionArea_.height() &&
                        point.x() >= captionArea_.left();
    if (!inBand) {
        return false;
    }
    // Buttons, options and texts in the caption keep their clicks.
    for (const QWidget* widget = childAt(point); widget != nullptr && widget != this;
         widget = widget->parentWidget()) {
        const auto* control = dynamic_cast<const CControlUI*>(widget);
        if (control != nullptr &&
            (control->GetClass() == "ButtonUI" || control->GetClass() == "OptionUI" ||
             control->GetClass() == "CheckBoxUI" || control->GetClass() == "TextUI")) {
            return false;
        }
    }
    return true;
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The size box: a band along the edges that resizes the window.
    if (!sizeBox_.isNull() && windowHandle() != nullptr && !isMaximized()) {
        // Tested before the caption, so the top edge resizes rather than moves. With a box of 4 on
        // each side and a width of 400, x from 0 to 3 is the left edge and 396 to 399 the right;
        // near a corner two flags are set. If the system does not start a resize, the press goes
        // on to the caption test.
        Qt::Edges edges;
        edges.setFlag(Qt::LeftEdge, point.x() < sizeBox_.left());
        edges.setFlag(Qt::RightEdge, point.x() >= width() - sizeBox_.right());
        edges.setFlag(Qt::TopEdge, point.y() < sizeBox_.top());
        edges.setFlag(Qt::BottomEdge, point.y() >= height() - sizeBox_.bottom());
        if (edges != Qt::Edges() && windowHandle()->startSystemResize(edges)) {
            return;
        }
    }
    if (!InCaption(point)) {
        return;
    }
    // Wayland lets only the compositor move windows; X11 window managers also prefer it.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    // Fallback when the system does not take over the move. dragStart_ is the pointer's offset in
    // the window: pointer (500,310) and window (400,300) give (100,10), so a pointer at (520,330)
    // later puts the window at (420,320).
    dragging_ = true;
    dragStart_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragStart_);
    }
}

void WindowHost::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double-click here instead of to mousePressEvent, so a drag
    // left over from the first press is ended now, before the window changes its size.
    dragging_ = false;
    // Only a window the user may resize maximises, as title bars do elsewhere.
    if (window_ == nullptr || sizeBox_.isNull() || event->button() != Qt::LeftButton ||
        !InCaption(event->position().toPoint())) {
        return;
    }
    if (isMaximized()) {
        window_->Restore();
    } else {
        window_->Maximize();
    }
}

void WindowHost::keyPressEvent(QKeyEvent* event) {
    // A key the window object does not use, or one that arrives after Detach, gets Qt's default
    // handling.
    if (window_ == nullptr || !window_->OnKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}
