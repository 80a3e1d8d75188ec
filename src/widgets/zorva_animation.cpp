/*
 * Runs values from 0 to 1 on one shared clock. start() notes the clock's time and the current
 * value and lists the controller; tick() hands the listed controllers one common time, and frame()
 * works out the value from the time passed, so a late tick delays a frame without slowing the run.
 * stop() and the destructor take the controller off the list, and the timer is stopped while the
 * list is empty or the clock manual. AnimationClock has to stay directly in namespace zorva, since
 * the header befriends it by that name.
 */
#include "widgets/zorva_animation.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zorva {

// The one frame timer and the list of running controllers.
class AnimationClock {
public:
    static AnimationClock& instance()
    {
        // Never destroyed: its timer must not outlive the application object.
        static AnimationClock* clock = new AnimationClock;
        return *clock;
    }

    qint64 now() const { return m_manual ? m_manualTime : m_elapsed.elapsed(); }

    void setManual(bool manual)
    {
        if (manual == m_manual)
            return;
        // Running controllers carry on from the same moment on the other clock.
        const qint64 before = now();
        m_manual = manual;
        // Say a run began at 4900 and the real clock reads 5000 when a manual clock at 0 takes
        // over: the shift is -5000, the start becomes -100, and 100 ms have still passed.
        const qint64 shift = now() - before;
        for (ZorvaAnimationController* controller : std::as_const(m_running))
            controller->m_startTime += shift;
        updateTimer();
    }
    bool manual() const { return m_manual; }
    int interval() const { return m_timer.isActive() ? m_timer.interval() : 0; }

    void advance(int ms)
    {
        // On the real clock ms is ignored and the call just gives an extra frame.
        if (m_manual)
            m_manualTime += std::max(0, ms);
        tick();
    }

    void add(ZorvaAnimationController* controller)
    {
        // Restarting a running controller must not list it twice, or it would get two frames a
        // tick.
        if (!m_running.contains(controller))
            m_running.append(controller);
        updateTimer();
    }
    void remove(ZorvaAnimationController* controller)
    {
        m_running.removeAll(controller);
        updateTimer();
    }

private:
    AnimationClock()
    {
        m_elapsed.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(ZorvaAnimationController::kFrameMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void tick()
    {
        const qint64 time = now();
        // A frame may stop, start or delete controllers: walk a copy and skip the gone.
        const QList<ZorvaAnimationController*> running = m_running;
        for (ZorvaAnimationController* controller : running)
            if (m_running.contains(controller))
                controller->frame(time);
    }

public:
    void updateTimer()
    {
        const bool wanted = !m_manual && !m_running.isEmpty();
        if (!wanted) {
            m_timer.stop();
            return;
        }
        int interval = m_running.first()->m_frameMs;
        for (const ZorvaAnimationController* controller : std::as_const(m_running))
            interval = std::min(interval, controller->m_frameMs);
        // Setting an unchanged interval would put off the frame already due, so it is skipped.
        if (interval != m_timer.interval())
            m_timer.setInterval(interval); // restarts an active timer
        if (!m_timer.isActive())
            m_timer.start();
    }

private:

    QElapsedTimer m_elapsed;
    QTimer m_timer;
    bool m_manual = false;
    qint64 m_manualTime = 0;
    QList<ZorvaAnimationController*> m_running;
};

// At least 1 ms, because frame() divides by the duration.
ZorvaAnimationController::ZorvaAnimationController(int durationMs, QObject* parent)
    : QObject(parent), m_durationMs(std::max(1, durationMs))
{
}

ZorvaAnimationController::~ZorvaAnimationController()
{
    AnimationClock::instance().remove(this);
}

void ZorvaAnimationController::forward()
{
    // Already at 1: finished() comes before forward() returns, and running again takes a reset()
    // first.
    if (m_value >= 1) {
        stop();
        emit finished();
        return;
    }
    start(Mode::Forward);
}

void ZorvaAnimationController::repeat()
{
    start(Mode::Repeat);
}

void ZorvaAnimationController::start(Mode mode)
{
    m_mode = mode;
    m_startTime = AnimationClock::instance().now();
    m_startValue = m_value;
    AnimationClock::instance().add(this);
}

void ZorvaAnimationController::stop()
{
    m_mode = Mode::Stopped;
    AnimationClock::instance().remove(this);
}

void ZorvaAnimationController::reset()
{
    stop();
    changeValue(0);
}

void ZorvaAnimationController::setValue(double value)
{
    changeValue(std::clamp(value, 0.0, 1.0));
    if (isAnimating()) {
        // A new starting point; without it the next frame would reckon from the old start and undo
        // the jump.
        m_startTime = AnimationClock::instance().now();
        m_startValue = m_value;
    }
}

void ZorvaAnimationController::setFrameInterval(int ms)
{
    m_frameMs = std::max(1, ms);
    if (isAnimating())
        AnimationClock::instance().updateTimer();
}

void ZorvaAnimationController::frame(qint64 now)
{
    const double run = m_startValue + double(now - m_startTime) / m_durationMs;
    if (m_mode == Mode::Repeat) {
        // Started at 0.5 and 750 ms into 1000, run is 1.25 and the value 0.25.
        changeValue(run - std::floor(run));
        return;
    }
    if (run >= 1) {
        // Stopped before the last value goes out, so listeners find isAnimating() false at 1;
        // finished() follows last.
        stop();
        changeValue(1);
        emit finished();
        return;
    }
    changeValue(run);
}

void ZorvaAnimationController::changeValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void ZorvaAnimationController::setManualClock(bool manual)
{
    AnimationClock::instance().setManual(manual);
}

bool ZorvaAnimationController::manualClock()
{
    return AnimationClock::instance().manual();
}

void ZorvaAnimationController::advanceClock(int ms)
{
    AnimationClock::instance().advance(ms);
}

int ZorvaAnimationController::clockInterval()
{
    return AnimationClock::instance().interval();
}

qint64 ZorvaAnimationController::clockNow()
{
    return AnimationClock::instance().now();
}

} // namespace zorva
