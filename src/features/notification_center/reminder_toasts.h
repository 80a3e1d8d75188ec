#pragma once
// The reminder toasts shown over every screen: at most three, oldest first, each
// leaving by itself after 20 seconds. A toast shown again under the same id
// moves to the newest place with a fresh 20 seconds.

#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace zorva {

class Clock;

struct ReminderToast {
    QString id;
    QString icon;
    QString title;
    QString body;
    // Opens what the reminder is about; empty when there is nothing to open.
    std::function<void()> action;
};

class ReminderToasts : public Observable {
    Q_OBJECT
public:
    static constexpr int kMaxShown = 3;
    static constexpr std::chrono::seconds kLifetime{20};

    explicit ReminderToasts(Clock& clock, QObject* parent = nullptr);
    ~ReminderToasts() override;

    void show(ReminderToast toast);
    void dismiss(const QString& id);
    const QList<ReminderToast>& shown() const { return m_shown; }
    int runningTimers() const { return static_cast<int>(m_timers.size()); }
    void dispose();

private:
    bool drop(const QString& id);

    Clock& m_clock;
    QList<ReminderToast> m_shown;
    std::map<QString, std::unique_ptr<ClockTimer>> m_timers;
};

} // namespace zorva
