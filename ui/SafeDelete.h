#pragma once

class QObject;

// Notification handlers may remove rows, delete controls or close their window while the
// control that raised the notification is still on the call stack. While any notification
// runs, deletions wait for the event loop; otherwise they happen at once. GUI thread only.
class NotificationScope {
public:
    NotificationScope();
    ~NotificationScope();
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;

    static bool Active();
};

// Deletes object now, or hides it and deletes it once control is back in the event loop
// when a notification is running.
void DeleteWhenSafe(QObject* object);
