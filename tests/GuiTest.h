#pragma once
// Helpers of the GUI tests: waiting for a condition while events run, and acting on the modal
// dialog that a call is about to show.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tf::test {

// Lets events run until the condition holds or the time is up; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) QTest::qWait(5);
    return condition();
}

// Once a modal dialog is up and active (within a few seconds), runs `act` on it; if none comes
// up, or the dialog is still up long after, it is hidden so that the test cannot hang.
inline void OnModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    auto seen = std::make_shared<int>(0); // polls that found the dialog up; -1 once acted
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool up = modal && modal->isVisible() && modal->isActiveWindow();
        // The second poll that finds it up: what the dialog queued on showing has run by then. A
        // dialog that took long to lay out is acted on at the next poll, whatever the time.
        if (*seen >= 0 && up) {
            if (++*seen == 2) {
                *seen = -1;
                act(modal);
                *deadline = QDeadlineTimer(5000);
            }
            return;
        }
        if (deadline->hasExpired()) {
            if (modal) modal->hide();
            poll->deleteLater();
        } else if (*seen < 0 && !modal) {
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace tf::test
