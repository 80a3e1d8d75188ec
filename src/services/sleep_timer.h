#pragma once
// The sleep timer: after a chosen number of minutes it stops every registered
// player. Observable: listeners hear each start, stop and one tick a second while
// it runs, so remaining-time displays refresh.

#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ClockTimer;

// Implemented by a player that the sleep timer can stop.
class SleepTimerTarget {
public:
    virtual ~SleepTimerTarget() = default;
    // Stop or pause playback.
    virtual QCoro::Task<> sleep() = 0;
};

class SleepTimer : public Observable {
    Q_OBJECT
public:
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 999;
    // A timer that fires later than this after its end (the computer slept through
    // it) leaves the players alone.
    static constexpr std::chrono::seconds kLateLimit{60};

    explicit SleepTimer(Clock& clock, QObject* parent = nullptr);
    ~SleepTimer() override;

    // The installed timer, else one on the system clock.
    static SleepTimer& instance();
    // The application root puts in the timer of its own clock; null goes back to the default.
    static void installInstance(SleepTimer* timer);

    // Throws ArgumentError naming "minutes" outside 1..999. Replaces a running timer.
    void start(int minutes);
    void cancel();
    bool isRunning() const { return m_endTime.has_value(); }
    // Nothing when not running; otherwise the time left, never below zero.
    std::optional<std::chrono::milliseconds> remaining() const;

    void registerTarget(SleepTimerTarget* target);
    void unregisterTarget(SleepTimerTarget* target);

    // Stops the timers and forgets every target; no listener hears from it again.
    void dispose();

private:
    void stopTimers();
    void fireNow();
    QCoro::Task<> stopPlayers();

    Clock& m_clock;
    QList<SleepTimerTarget*> m_targets;
    std::unique_ptr<ClockTimer> m_fireTimer;
    std::unique_ptr<ClockTimer> m_tickTimer;
    std::optional<QDateTime> m_endTime;
    bool m_disposed = false;
};

} // namespace zorva
