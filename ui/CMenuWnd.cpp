#include "ui/CMenuWnd.h"

#include <string>

#include "ui/CControlUI.h"

CMenuWnd::CMenuWnd(QString skinFile, unsigned clickMessage, int skinResource)
    : skinFile_(std::move(skinFile)), clickMessage_(clickMessage), skinResource_(skinResource) {}

bool CMenuWnd::Init(CWindowWnd& owner, const QPoint& point) {
    if (!Create(&owner, "")) {
        return false;
    }
    Widget()->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    Widget()->move(point);
    ShowWindow(true);
    return true;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == "click" && Owner() != nullptr) {
        PostMessage(*Owner(), clickMessage_, 0, MakePayload(msg.pSender->GetName()));
        Close(1);
    }
}
