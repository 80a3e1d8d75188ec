#pragma once
// The sleeps a test's clock holds until it reaches their deadline. Each wakes at
// most once, through a queued call on the clock: a clock moved twice before the
// loop turns must not resume a sleep that is already over. When the clock stops
// (at the latest as it goes), every sleep it holds ends with ClockStopped, so the
// coroutines awaiting it unwind and free their frames instead of staying
// suspended for the rest of the process; a sleep begun later ends so at once.
// What waits on an abandoned sleep through a queued signal (a completion, a time
// limit) unwinds on the loop's next turn: the clock does not turn the loop itself,
// since it goes while the fixture around it is half gone.

#include "base/async.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <coroutine>
#include <vector>

namespace zorva::test {

class ClockStopped : public WaitAbandoned {
public:
    ClockStopped() : WaitAbandoned("the test's clock stopped") {}
};

template <typename Time>
class ParkedSleeps {
public:
    // `clock` is the context of the queued resumes: they go with it.
    explicit ParkedSleeps(QObject* clock) : m_clock(clock) {}
    ParkedSleeps(const ParkedSleeps&) = delete;
    ParkedSleeps& operator=(const ParkedSleeps&) = delete;

    struct Until {
        ParkedSleeps* sleeps;
        Time deadline;
        bool due;
        bool cancelled = false;
        bool await_ready() const noexcept { return due || sleeps->m_stopped; }
        void await_suspend(std::coroutine_handle<> sleeper)
        {
            sleeps->m_parked.push_back({deadline, sleeper, &cancelled, ++sleeps->m_serial});
        }
        void await_resume() const
        {
            if (cancelled || sleeps->m_stopped)
                throw ClockStopped();
        }
    };
    // What a sleep until `deadline` awaits, the clock standing at `now`.
    Until until(Time deadline, Time now) { return Until{this, deadline, now >= deadline}; }

    // The clock stands at `now`: what it passed resumes on the next turn of the loop.
    void reach(Time now)
    {
        const auto due = std::stable_partition(m_parked.begin(), m_parked.end(),
                                               [now](const Parked& p) { return p.deadline > now; });
        for (auto it = due; it != m_parked.end(); ++it) {
            m_waking.push_back(*it);
            QMetaObject::invokeMethod(m_clock, [this, serial = it->serial] { wake(serial); }, Qt::QueuedConnection);
        }
        m_parked.erase(due, m_parked.end());
    }

    void stop()
    {
        m_stopped = true;
        // A sleep that unwinds may begin another; that one ends at once.
        while (!m_waking.empty() || !m_parked.empty()) {
            std::vector<Parked>& from = m_waking.empty() ? m_parked : m_waking;
            const Parked next = from.front();
            from.erase(from.begin());
            *next.cancelled = true;
            next.sleeper.resume();
        }
    }
    bool stopped() const { return m_stopped; }

private:
    struct Parked {
        Time deadline;
        std::coroutine_handle<> sleeper;
        bool* cancelled;
        quint64 serial;
    };

    void wake(quint64 serial)
    {
        const auto it = std::find_if(m_waking.begin(), m_waking.end(), [serial](const Parked& p) { return p.serial == serial; });
        if (it == m_waking.end())
            return;
        const std::coroutine_handle<> sleeper = it->sleeper;
        m_waking.erase(it);
        sleeper.resume();
    }

    QObject* m_clock;
    bool m_stopped = false;
    quint64 m_serial = 0;
    std::vector<Parked> m_parked;
    std::vector<Parked> m_waking; // past their deadline, their resume queued
};

// Counts a sleep while it lasts, however it ends.
struct CountedSleep {
    int& sleepers;
    explicit CountedSleep(int& count) : sleepers(count) { ++sleepers; }
    ~CountedSleep() { --sleepers; }
};

} // namespace zorva::test
