#pragma once
// The occasions of the Hijri calendar content in the order of their next dates,
// with a countdown to each; the same next dates feed the calendar screen's
// next-occasion bar.

#include "features/calendar/hijri_calendar_data.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zorva {

class AppHijri;
class Clock;
class ContentRoot;
class PrayerSettings;

struct UpcomingOccasion {
    IslamicOccasion occasion;
    QDate date;
    int days = 0;
};

namespace IslamicOccasions {
// The calendar's occasions in content order; empty when there is no calendar.
QCoro::Task<QList<IslamicOccasion>> load(const ContentRoot* root);
// One entry per occasion that falls on today or later in this Hijri year or the
// next, earliest first. Years beyond the table give fewer entries, never a failure.
QList<UpcomingOccasion> upcoming(const AppHijri& hijri, const QList<IslamicOccasion>& occasions, const QDateTime& now);
// "Today", "Tomorrow" or the in-days text of the interface language.
QString countdown(int days);
} // namespace IslamicOccasions

class IslamicOccasionsScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        const ContentRoot* root;
        PrayerSettings& settings;
        Clock& clock;
    };
    explicit IslamicOccasionsScreen(Services services, QWidget* parent = nullptr);

    enum class State { loading, failed, shown };
    State state() const { return m_state; }
    // The cards in list order, by occasion id.
    QList<QWidget*> cards() const;
    void retry();
    // Rebuilds with the clock's time as the midnight timer does.
    void refresh() { rebuild(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> loadOccasions();
    void rebuild();
    void scheduleMidnight();

    Services m_services;
    bool m_rebuildQueued = false;
    State m_state = State::loading;
    QList<IslamicOccasion> m_occasions;
    QHash<QString, bool> m_open;
    QWidget* m_body = nullptr;
    QList<QWidget*> m_cards;
    QTimer m_midnight;
    std::optional<QCoro::Task<>> m_loading;
};

QCoro::Task<> openIslamicOccasions(QWidget* context);

} // namespace zorva
