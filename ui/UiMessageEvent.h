#pragma once

#include <QEvent>
#include <future>
#include <optional>

#include "ui/UiMessage.h"

// A message on its way to a window; a sent message carries the promise its sender waits on.
// A message dropped unhandled breaks the promise, and the sender reads 0.
class UiMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();

    explicit UiMessageEvent(UiMessage posted) : QEvent(EventType()), message(std::move(posted)) {}

    UiMessage message;
    std::optional<std::promise<std::intptr_t>> reply;
};
