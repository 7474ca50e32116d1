#pragma once

#include <QEvent>

#include "ui/UiMessage.h"

// A posted message on its way to a window.
class UiMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();

    explicit UiMessageEvent(UiMessage posted) : QEvent(EventType()), message(std::move(posted)) {}

    UiMessage message;
};
