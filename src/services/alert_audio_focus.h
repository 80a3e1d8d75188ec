#pragma once
// Arbitration between a prayer alert's sound and the application's other players.
//
// An alert takes a lease before it plays: every registered player is asked to step
// aside, one after another. When the last lease is let go, the players that
// stepped aside are asked to carry on, kResumeDelay later, so that alerts that
// follow each other closely do not let the players resume in between. Focus
// operations run one at a time, in the order they were queued.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace zorva {

class Clock;
class ClockTimer;
class Completion;

// Implemented by a player that gives way to alerts.
class AlertFocusTarget {
public:
    virtual ~AlertFocusTarget() = default;
    // Pause or mute what is playing now, and remember it.
    virtual QCoro::Task<> yieldToAlert() = 0;
    // Resume what yieldToAlert paused, if nothing else changed since.
    virtual QCoro::Task<> resumeAfterAlert() = 0;
};

class AlertAudioFocus;

// One alert's hold on the focus. Let go by release(), or at the latest when the
// lease is destroyed, so a forgotten lease cannot keep the players quiet forever.
class AlertFocusLease {
public:
    ~AlertFocusLease() { release(); }
    AlertFocusLease(const AlertFocusLease&) = delete;
    AlertFocusLease& operator=(const AlertFocusLease&) = delete;

    // Completes when all registered players have stepped aside (or were given up on).
    QCoro::Task<> ready() const;
    // The first call gives the focus back; later calls do nothing.
    void release();
    bool isReleased() const { return m_released; }

private:
    friend class AlertAudioFocus;
    AlertFocusLease(AlertAudioFocus& focus, std::shared_ptr<Completion> ready);

    QPointer<AlertAudioFocus> m_focus;
    std::shared_ptr<Completion> m_ready;
    bool m_released = false;
};

class AlertAudioFocus : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResumeDelay{800};
    static constexpr std::chrono::milliseconds kPlayerLimit{2000};

    explicit AlertAudioFocus(Clock& clock, QObject* parent = nullptr);
    ~AlertAudioFocus() override;

    static AlertAudioFocus& instance();

    void registerTarget(AlertFocusTarget* target);
    // Also forgets that the target stepped aside: it is not resumed.
    void unregisterTarget(AlertFocusTarget* target);

    std::unique_ptr<AlertFocusLease> acquire();

    int leaseCount() const { return m_leases; }
    bool isResumePending() const;

private:
    friend class AlertFocusLease;
    void releaseLease();
    std::shared_ptr<Completion> enqueue(std::function<QCoro::Task<>()> operation);
    QCoro::Task<> yieldAll();
    QCoro::Task<> resumeAll();
    // Calls the player, waiting at most kPlayerLimit; `verb` names the step in log lines.
    QCoro::Task<> callPlayer(std::function<QCoro::Task<>()> call, QString verb);

    Clock& m_clock;
    QList<AlertFocusTarget*> m_registered;
    QList<AlertFocusTarget*> m_yielded;
    int m_leases = 0;
    std::unique_ptr<ClockTimer> m_resumeTimer;
    std::shared_ptr<Completion> m_chain;
};

} // namespace zorva
