#include "ui/CWindowWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "ui/CControlUI.h"
#include "ui/WindowHost.h"

QEvent::Type UiMessageEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

WindowHost::WindowHost(CWindowWnd& window, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), window_(window) {}

bool WindowHost::event(QEvent* event) {
    if (event->type() == UiMessageEvent::EventType()) {
        auto* message = static_cast<UiMessageEvent*>(event);
        const std::intptr_t result = window_.DispatchMessage(message->message);
        if (message->reply) {
            message->reply->set_value(result);
            message->reply.reset();
        }
        return true;
    }
    return QWidget::event(event);
}

void WindowHost::closeEvent(QCloseEvent* event) {
    event->ignore();
    window_.OnSystemClose();
}

void WindowHost::resizeEvent(QResizeEvent*) {
    if (!roundCorner_.isEmpty()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), roundCorner_.width() / 2.0,
                               roundCorner_.height() / 2.0);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    if (root_ != nullptr) {
        if (auto* control = dynamic_cast<CControlUI*>(root_)) {
            control->SetPos(rect());
        } else {
            root_->setGeometry(rect());
        }
    }
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The size box: a band along the edges that resizes the window.
    if (!sizeBox_.isNull() && event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        Qt::Edges edges;
        edges.setFlag(Qt::LeftEdge, point.x() < sizeBox_.left());
        edges.setFlag(Qt::RightEdge, point.x() >= width() - sizeBox_.right());
        edges.setFlag(Qt::TopEdge, point.y() < sizeBox_.top());
        edges.setFlag(Qt::BottomEdge, point.y() >= height() - sizeBox_.bottom());
        if (edges != Qt::Edges() && windowHandle()->startSystemResize(edges)) {
            return;
        }
    }
    // The caption band drags the window, except where a button, option or text lies.
    const bool inCaption = point.y() >= captionArea_.top() &&
                           point.y() < captionArea_.top() + captionArea_.height() &&
                           point.x() >= captionArea_.left();
    const auto* control = dynamic_cast<const CControlUI*>(childAt(point));
    const bool onActiveControl =
        control != nullptr && (control->GetClass() == "ButtonUI" || control->GetClass() == "OptionUI" ||
                               control->GetClass() == "TextUI");
    dragging_ = event->button() == Qt::LeftButton && inCaption && !onActiveControl;
    dragStart_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragStart_);
    }
}

void WindowHost::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(0);
    }
    delete host_.data();
}

bool CWindowWnd::Create(CWindowWnd* owner, const std::string& title) {
    owner_ = owner;
    delete host_.data();
    host_ = new WindowHost(*this, owner != nullptr ? owner->GetHWND() : nullptr);
    host_->setWindowTitle(QString::fromStdString(title));
    host_->setObjectName(GetWindowClassName());
    return OnCreate();
}

QWidget* CWindowWnd::GetHWND() const { return host_.data(); }

void CWindowWnd::ShowWindow(bool show) {
    if (host_) {
        host_->setVisible(show);
    }
}

int CWindowWnd::ShowModal() {
    QEventLoop loop;
    modalLoop_ = &loop;
    modalResult_ = 0;
    host_->setWindowModality(owner_ != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    host_->show();
    loop.exec();
    modalLoop_ = nullptr;
    return modalResult_;
}

void CWindowWnd::Close(int result) {
    modalResult_ = result;
    if (host_) {
        host_->hide();
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(result);
    }
}

void CWindowWnd::CenterWindow() {
    QRect area;
    if (owner_ != nullptr && owner_->GetHWND()->isVisible()) {
        area = owner_->GetHWND()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect frame = host_->frameGeometry();
    frame.moveCenter(area.center());
    host_->move(frame.topLeft());
}

void CWindowWnd::RightWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = host_->frameGeometry();
    frame.moveRight(area.right());
    frame.moveTop(area.top() + (area.height() - frame.height()) / 2);
    host_->move(frame.topLeft());
}

void CWindowWnd::ResizeClient(int width, int height) { host_->resize(width, height); }

void CWindowWnd::SetTopMost(bool topMost) {
    host_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
}

std::intptr_t CWindowWnd::DispatchMessage(UiMessage& message) {
    bool handled = false;
    return HandleMessage(message, handled);
}

std::intptr_t CWindowWnd::HandleMessage(UiMessage&, bool& handled) {
    handled = false;
    return 0;
}

void PostMessage(CWindowWnd& window, unsigned id, std::intptr_t wParam,
                 std::unique_ptr<MessagePayload> payload) {
    QCoreApplication::postEvent(window.GetHWND(),
                                new UiMessageEvent(UiMessage{id, wParam, std::move(payload)}));
}

std::intptr_t SendMessage(CWindowWnd& window, unsigned id, std::intptr_t wParam,
                          std::unique_ptr<MessagePayload> payload) {
    UiMessage message{id, wParam, std::move(payload)};
    if (QThread::currentThread() == window.GetHWND()->thread()) {
        return window.DispatchMessage(message);
    }
    auto* event = new UiMessageEvent(std::move(message));
    event->reply.emplace();
    std::future<std::intptr_t> result = event->reply->get_future();
    QCoreApplication::postEvent(window.GetHWND(), event);
    try {
        return result.get();
    } catch (const std::future_error&) {
        return 0;  // the window went away before it handled the message
    }
}

void RunOnGuiThread(const std::function<void()>& work) {
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}
