#include "flow_clock.h"

#include <QMetaObject>

#include <algorithm>

namespace zorva::host {

namespace {

struct UntilDeadline {
    FlowClock* clock;
    qint64 deadlineMs;
    // Even a sleep already over waits for the event loop, as the system clock's timer does:
    // callers that restart a timer from inside its action rely on not being re-entered.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> sleeper) { clock->park(deadlineMs, sleeper); }
    void await_resume() const noexcept {}
};

} // namespace

FlowClock::FlowClock(QObject* parent) : Clock(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { wakeDue(); });
}

FlowClock::~FlowClock() = default;

QDateTime FlowClock::now() const
{
    return QDateTime::currentDateTime().addMSecs(m_offset.count());
}

QCoro::Task<> FlowClock::sleep(std::chrono::milliseconds duration)
{
    // Named: an awaited temporary is destroyed twice by some GCC releases.
    UntilDeadline until{this, nowMs() + std::max<qint64>(0, duration.count())};
    co_await until;
}

void FlowClock::park(qint64 deadlineMs, std::coroutine_handle<> sleeper)
{
    m_parked.push_back({deadlineMs, m_nextOrder++, sleeper});
    arm();
}

void FlowClock::advance(std::chrono::milliseconds step)
{
    if (step.count() <= 0)
        return;
    m_offset += step;
    wakeDue();
}

void FlowClock::wakeDue()
{
    const qint64 nowMs = this->nowMs();
    const auto due = std::stable_partition(m_parked.begin(), m_parked.end(),
                                           [nowMs](const Parked& p) { return p.deadlineMs > nowMs; });
    std::vector<Parked> woken(due, m_parked.end());
    m_parked.erase(due, m_parked.end());
    std::sort(woken.begin(), woken.end(), [](const Parked& a, const Parked& b) {
        return a.deadlineMs != b.deadlineMs ? a.deadlineMs < b.deadlineMs : a.order < b.order;
    });
    // Resumed from the event loop, never inside advance(): a sleeper's code may
    // move the clock or sleep again. The clock is the context, so resumes queued
    // before its end die with it.
    for (const Parked& p : woken)
        QMetaObject::invokeMethod(this, [sleeper = p.sleeper] { sleeper.resume(); }, Qt::QueuedConnection);
    arm();
}

void FlowClock::arm()
{
    if (m_parked.empty()) {
        m_timer.stop();
        return;
    }
    const auto earliest = std::min_element(m_parked.begin(), m_parked.end(),
                                           [](const Parked& a, const Parked& b) { return a.deadlineMs < b.deadlineMs; });
    // A wall-clock timer may fire a little early; wakeDue checks the time and arms again.
    const qint64 wait = std::max<qint64>(0, earliest->deadlineMs - nowMs());
    m_timer.start(int(std::min<qint64>(wait, 24LL * 3600 * 1000)));
}

} // namespace zorva::host
