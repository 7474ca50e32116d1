/*
 * Shows a skinned pop-up at a point, turns a click on one of its items into a message posted to
 * the owner, and then closes and frees itself. A click, a system close and the destruction of the
 * Qt window all end in FreeLater, where freeing_ lets a single deletion through. That deletion is
 * queued on qApp, so a handler still running finishes on a live object.
 */
#include "ui/CMenuWnd.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/CButtonUI.h"
#include "ui/CControlUI.h"
#include "ui/COptionUI.h"

CMenuWnd::CMenuWnd(QString skinFile, unsigned clickMessage, int skinResource)
    : skinFile_(std::move(skinFile)), clickMessage_(clickMessage), skinResource_(skinResource) {}

CMenuWnd::~CMenuWnd() {
    // The connection's context is qApp, not this object, so it would outlive the menu and its
    // lambda would call FreeLater on freed memory.
    QObject::disconnect(ownerGone_);
}

bool CMenuWnd::Init(CWindowWnd& owner, const QPoint& point) {
    if (!Create(&owner, "")) {
        // Freed at once, not queued, so the caller must drop its pointer after false.
        delete this;
        return false;
    }
    QWidget* widget = Widget();
    widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    QRect frame(point, widget->size());
    if (const QScreen* screen = QGuiApplication::screenAt(point) != nullptr
                                    ? QGuiApplication::screenAt(point)
                                    : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: on 0..1919 a menu 200 wide asked for at
        // 1850 moves to 1720. The max keeps clamp's bounds in order when the menu is wider than
        // the area; its left edge then wins.
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    widget->move(frame.topLeft());
    // Qt deletes the menu's window with its owner's; the menu object follows it once the
    // window is wholly gone.
    ownerGone_ = QObject::connect(widget, &QObject::destroyed, qApp, [this] { FreeLater(); });
    ShowWindow(true);
    return true;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != "click" || freeing_) {
        return;
    }
    if (Owner() != nullptr) {
        const auto* option = dynamic_cast<const COptionUI*>(msg.pSender);
        // COptionUI selects itself before it sends the click, so this reads the state after the
        // click.
        PostMessage(*Owner(), clickMessage_, option != nullptr && option->IsSelected() ? 1 : 0,
                    MakePayload(msg.pSender->GetName()));
    }
    CloseAndFree(1);
}

void CMenuWnd::OnSystemClose() {
    CloseAndFree(8);
}

bool CMenuWnd::OnKey(int key) {
    std::vector<CButtonUI*> items;
    for (QWidget* widget : Widget()->findChildren<QWidget*>()) {
        auto* item = dynamic_cast<CButtonUI*>(widget);
        if (item != nullptr && item->isVisible() && item->isEnabled()) {
            items.push_back(item);
        }
    }
    if (items.empty()) {
        return WindowImplBase::OnKey(key);
    }
    const auto focused = std::find(items.begin(), items.end(), QApplication::focusWidget());
    const int at = focused == items.end() ? -1 : int(focused - items.begin());
    const int count = int(items.size());
    switch (key) {
        case Qt::Key_Down:
            items[std::size_t((at + 1) % count)]->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Up:
            // With three items, 2 goes to 1, while 0 and no focus (-1) both go to 2.
            items[std::size_t((at <= 0 ? count : at) - 1)]->setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Home:
            items.front()->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_End:
            items.back()->setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (at >= 0) {
                items[std::size_t(at)]->Click();
                return true;
            }
            break;
        default:
            break;
    }
    return WindowImplBase::OnKey(key);
}

void CMenuWnd::CloseAndFree(int result) {
    Close(result);
    FreeLater();
}

void CMenuWnd::FreeLater() {
    // Close may destroy the window and so come here through ownerGone_ before CloseAndFree does;
    // the second call must not queue another delete.
    if (!freeing_) {
        freeing_ = true;
        QMetaObject::invokeMethod(
            qApp, [this] { delete this; }, Qt::QueuedConnection);
    }
}
