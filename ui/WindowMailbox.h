#pragma once

#include <memory>
#include <mutex>

class QEvent;
class QObject;

// The one way other threads reach a window's Qt object: posting goes through a lock that
// the GUI thread also takes before the object is destroyed, so a worker never posts to an
// object that is being deleted. Once the target is gone, posted events are dropped.
class WindowMailbox {
public:
    // Sets the object events go to. GUI thread only.
    void SetTarget(QObject* target);
    // Stops delivery to expected, unless another object has taken its place: a re-created
    // window's new Qt object takes over the mailbox before the old one is deleted.
    void ClearTarget(const QObject* expected);

    // Queues event (taking ownership) for the target; false, and the event deleted, when
    // the target is gone. Any thread.
    bool Post(QEvent* event);

private:
    std::mutex mutex_;
    QObject* target_ = nullptr;
};
