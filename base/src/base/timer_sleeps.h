#pragma once
// Sleeps on the machine's timers, for the process-wide clocks. Once the event loop
// has ended their timers can no longer fire, so the sleeps still waiting then end
// with WaitAbandoned: the coroutines awaiting them unwind and free their frames
// instead of staying suspended while the program ends.

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <vector>

namespace zorva {

class TimerSleeps {
public:
    explicit TimerSleeps(Qt::TimerType type);
    ~TimerSleeps();
    TimerSleeps(const TimerSleeps&) = delete;
    TimerSleeps& operator=(const TimerSleeps&) = delete;

    // Completes on a later turn of the event loop, once `duration` has passed.
    QCoro::Task<> sleep(std::chrono::milliseconds duration);
    // Ends every sleep still waiting with WaitAbandoned, at once, and every sleep
    // begun after. Called on the sleeps' own thread.
    void abandonAll();

    struct Wait;
    bool abandoning() const { return m_abandoned; }
    void hold(Wait* wait);
    void forget(Wait* wait);

private:
    Qt::TimerType m_type;
    bool m_abandoned = false;
    std::vector<Wait*> m_waiting;
};

// Ends the sleeps of every TimerSleeps of the process, then lets what waited on
// them through a queued signal unwind too. The application's aboutToQuit does it,
// once the event loop has ended.
void abandonTimerSleeps();

} // namespace zorva
