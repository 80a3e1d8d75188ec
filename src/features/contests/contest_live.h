#pragma once
// Whether this week's contest is open now by the calendar alone: the flag behind
// the alert dot of the home cards of the weekly contests and the daily challenges.
// It is kept current only while someone listens: the first listener reads the
// clock and waits for the next opening or closing (plus a second), the last one
// leaving stops the wait.

#include "utils/observable.h"

#include <QCoroTask>
#include <QStringList>

namespace zorva {

class Clock;

class ContestLive : public Observable {
    Q_OBJECT
public:
    explicit ContestLive(Clock& clock, QObject* parent = nullptr);
    ~ContestLive() override;

    // The app's one flag, over the machine's clock.
    static ContestLive& instance();

    bool open() const { return m_open; }
    int listeners() const { return m_listeners; }
    // Listeners say when they start and stop showing the flag.
    void addListener();
    void removeListener();

    // Open and the feature is "zorva_contests" or "challenges".
    bool alertsOn(const QString& featureId) const;
    bool alertsOnAny(const QStringList& featureIds) const;

private:
    void refresh();
    QCoro::Task<> waitForBoundary(int generation, qint64 delayMs);

    Clock& m_clock;
    bool m_open = false;
    int m_listeners = 0;
    // Bumped to drop the wait under way.
    int m_generation = 0;
};

} // namespace zorva
