#pragma once
// The one source of "now" for every service, so tests can set and move time.

#include <QDateTime>
#include <QObject>
#include <QCoroTask>
#include <chrono>
#include <memory>

namespace zorva {

class TimerSleeps;

class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Clock() override = default;

    virtual QDateTime now() const = 0;
    // The instant of now, in milliseconds since the epoch.
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // Completes once the clock has moved on by at least `duration`.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;

    // The wall clock of the machine, shared process-wide.
    static Clock& system();
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;
    QDateTime now() const override;
    // Read without working out the local time: that asks the system's zone file again.
    qint64 nowMs() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

private:
    std::unique_ptr<TimerSleeps> m_sleeps;
};

} // namespace zorva
