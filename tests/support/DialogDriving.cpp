/*
 * Lets tests wait for dialogs, click and type in them, and read their texts. The waiting functions
 * poll a condition while Qt handles events, and the others look the control up afresh on each
 * call, so no pointer outlives a dialog.
 */
#include "tests/support/DialogDriving.h"

#include <QTest>
#include <QTimer>

#include "ui/CEditUI.h"

void WhenReady(std::function<bool()> condition, std::function<void()> act,
               QDeadlineTimer bound) {
    // The lambda copies its captures because WhenReady returns before the timer fires. Each
    // unsuccessful check sets a new single-shot timer with the same deadline, so the total wait
    // stays bounded.
    QTimer::singleShot(1, [=] {
        if (condition()) {
            act();
        } else if (bound.hasExpired()) {
            ADD_FAILURE() << "the dialog never got ready";
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        } else {
            WhenReady(condition, act, bound);
        }
    });
}

bool WaitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer bound(120'000);
    while (!condition() && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // Asked once more, since the last events handled may have met the condition just as time ran
    // out.
    return condition();
}

bool IsShown(const QString& title) { return Find<CControlUI>(title, "Btn_Cancel") != nullptr; }

void Click(const QString& title, const char* name) {
    CControlUI* control = Find<CControlUI>(title, name);
    // A failed ASSERT leaves only this function; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control, Qt::LeftButton);
}

void Type(const QString& title, const char* edit, const std::string& text) {
    auto* control = Find<CEditUI>(title, edit);
    ASSERT_NE(control, nullptr) << edit;
    control->Editor()->clear();
    QTest::keyClicks(control->Editor(), QString::fromStdString(text));
}

std::string TextOf(const QString& title, const char* name) {
    CControlUI* control = Find<CControlUI>(title, name);
    // The marker tells a missing control from one with an empty text.
    return control == nullptr ? "<missing>" : control->GetText();
}

