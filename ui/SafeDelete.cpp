/*
 * Counts the open notification scopes and lets DeleteWhenSafe choose by that count.
 */
#include "ui/SafeDelete.h"

#include <QWidget>

namespace {

// A count, not a flag: when nested scopes close from 2 to 1, deletions still wait.
int depth = 0;

}  // namespace

NotificationScope::NotificationScope() {
    ++depth;
}

NotificationScope::~NotificationScope() {
    --depth;
}

bool NotificationScope::Active() {
    return depth > 0;
}

void DeleteWhenSafe(QObject* object) {
    if (object == nullptr) {
        return;
    }
    if (!NotificationScope::Active()) {
        delete object;
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->hide();
    }
    object->deleteLater();
}
