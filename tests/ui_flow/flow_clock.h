#pragma once
// The scripted user's clock: the machine's wall clock plus an offset that only
// ever grows. A flow moves the application's time forward to see what falls due
// (a reminder at nine, a task's time) without waiting for it, and every pending
// sleep whose end the jump passes wakes as the wall clock would have woken it.
// Only the scripted user's program carries it; the shipped program runs on the
// plain system clock.

#include "utils/clock.h"

#include <QTimer>

#include <chrono>
#include <coroutine>
#include <vector>

namespace zorva::host {

class FlowClock final : public Clock {
    Q_OBJECT
public:
    explicit FlowClock(QObject* parent = nullptr);
    ~FlowClock() override;

    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    // Moves the clock on; a negative or zero step does nothing, so time never runs back.
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds offset() const { return m_offset; }
    // Sleeps not yet woken.
    int sleepers() const { return int(m_parked.size()); }

    void park(qint64 deadlineMs, std::coroutine_handle<> sleeper);

private:
    struct Parked {
        qint64 deadlineMs; // on this clock's own time line
        quint64 order;     // sleeps with the same end wake in the order they began
        std::coroutine_handle<> sleeper;
    };

    void wakeDue();
    void arm();

    std::chrono::milliseconds m_offset{0};
    std::vector<Parked> m_parked;
    quint64 m_nextOrder = 0;
    QTimer m_timer;
};

} // namespace zorva::host
