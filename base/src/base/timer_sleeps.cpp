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

    bool await_ready() const noexcept { return sleeps->m_abandoned; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        sleeper = waiting;
        timer.setSingleShot(true);
        timer.setTimerType(sleeps->m_type);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            std::vector<Wait*>& list = sleeps->m_waiting;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            sleeper.resume();
        });
        sleeps->m_waiting.push_back(this);
        timer.start(duration);
    }
    void await_resume() const
    {
        if (abandoned || sleeps->m_abandoned)
            throw WaitAbandoned("the event loop ended before the sleep did");
    }
};

namespace {

struct WaitOn {
    TimerSleeps::Wait* wait;
    bool await_ready() const noexcept { return wait->await_ready(); }
    void await_suspend(std::coroutine_handle<> waiting) { wait->await_suspend(waiting); }
    void await_resume() const { wait->await_resume(); }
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
    // Named: GCC 12 destroys an awaited temporary that owns a Qt object twice. It
    // also copies an awaited lvalue, so what is awaited is a copyable handle on it.
    Wait wait(this, duration);
    WaitOn on{&wait};
    co_await on;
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
