#include "base/timer_sleeps.h"

#include "base/async.h"

#include <QCoreApplication>

#include <algorithm>

namespace zorva {

namespace {

std::vector<TimerSleeps*>& everyTimerSleeps()
{
    static std::vector<TimerSleeps*> all;
    return all;
}

} // namespace

struct TimerSleeps::Wait {
    Wait(TimerSleeps* owner, std::chrono::milliseconds length) : sleeps(owner), duration(length) {}

    TimerSleeps* sleeps;
    std::chrono::milliseconds duration;
    QTimer timer;
    std::coroutine_handle<> sleeper;
    bool abandoned = false;
};

namespace {

// What the coroutine awaits: a pointer to the wait's state, which holds a QTimer
// and so can be neither copied nor moved, while the promise may copy its awaiter.
struct WaitFor {
    TimerSleeps::Wait* wait;

    bool await_ready() const noexcept { return wait->sleeps->abandoning(); }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        TimerSleeps::Wait* state = wait;
        state->sleeper = waiting;
        state->timer.setSingleShot(true);
        QObject::connect(&state->timer, &QTimer::timeout, [state] {
            state->sleeps->forget(state);
            state->sleeper.resume();
        });
        state->sleeps->hold(state);
        state->timer.start(state->duration);
    }
    void await_resume() const
    {
        if (wait->abandoned || wait->sleeps->abandoning())
            throw WaitAbandoned("the event loop ended before the sleep did");
    }
};

} // namespace

TimerSleeps::TimerSleeps(Qt::TimerType type) : m_type(type)
{
    everyTimerSleeps().push_back(this);
}

TimerSleeps::~TimerSleeps()
{
    std::vector<TimerSleeps*>& all = everyTimerSleeps();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

QCoro::Task<> TimerSleeps::sleep(std::chrono::milliseconds duration)
{
    // A program's loop ends with aboutToQuit: its sleeps end there.
    static const bool hooked = [] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, &abandonTimerSleeps);
        return true;
    }();
    Q_UNUSED(hooked);
    // Named: GCC 12 destroys an awaited temporary that owns a Qt object twice.
    Wait wait(this, duration);
    wait.timer.setTimerType(m_type);
    const WaitFor awaiter{&wait};
    co_await awaiter;
}

void TimerSleeps::hold(Wait* wait)
{
    m_waiting.push_back(wait);
}

void TimerSleeps::forget(Wait* wait)
{
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), wait), m_waiting.end());
}

void TimerSleeps::abandonAll()
{
    m_abandoned = true;
    while (!m_waiting.empty()) {
        Wait* next = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        next->timer.stop();
        next->abandoned = true;
        next->sleeper.resume();
    }
}

void abandonTimerSleeps()
{
    const std::vector<TimerSleeps*> all = everyTimerSleeps();
    for (TimerSleeps* sleeps : all)
        sleeps->abandonAll();
    // A wait on a completion or a signal resumes through a queued call: each round
    // delivers what the one before posted.
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zorva
