#pragma once
// A clock that stands still until the test moves it. Sleeps end when the clock
// is advanced past their deadline; those still waiting when the clock goes end
// with ClockStopped (see support/parked_sleeps.h).

#include "support/parked_sleeps.h"
#include "support/wait.h"
#include "utils/clock.h"

namespace zorva::test {

class FakeClock : public Clock {
    Q_OBJECT
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC), QObject* parent = nullptr)
        : Clock(parent), m_now(std::move(start)) {}
    ~FakeClock() override { m_sleeps.stop(); }

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    void setNow(const QDateTime& now);
    void advance(std::chrono::milliseconds duration) { setNow(m_now.addMSecs(duration.count())); }
    // Advances, then lets what that woke run: sleeps end through queued signals.
    void advanceAndSettle(std::chrono::milliseconds duration);
    // Time passes in steps of at most five seconds, as the machine's timers would see it.
    void runUntil(const QDateTime& target);
    // The machine slept: no timer ran until it woke at `target`.
    void wakeAt(const QDateTime& target);
    // How many sleeps are waiting now.
    int sleepers() const { return m_sleepers; }

private:
    QDateTime m_now;
    int m_sleepers = 0;
    ParkedSleeps<QDateTime> m_sleeps{this};
};

} // namespace zorva::test
