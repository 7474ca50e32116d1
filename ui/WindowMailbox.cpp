/*
 * One mutex guards the target pointer, and Post holds it across both the null check and postEvent,
 * so ClearTarget cannot return while an event is being queued.
 */
#include "ui/WindowMailbox.h"

#include <QCoreApplication>
#include <QEvent>

void WindowMailbox::SetTarget(QObject* target) {
    const std::lock_guard lock(mutex_);
    target_ = target;
}

void WindowMailbox::ClearTarget(const QObject* expected) {
    const std::lock_guard lock(mutex_);
    if (target_ == expected) {
        target_ = nullptr;
    }
}

bool WindowMailbox::Post(QEvent* event) {
    const std::lock_guard lock(mutex_);
    if (target_ == nullptr) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(target_, event);
    return true;
}
