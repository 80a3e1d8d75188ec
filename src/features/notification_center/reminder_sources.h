#pragma once
// What the reminder plan reads from subsystems that live elsewhere: the
// profile's khatmahs, the weekly contest and the Hijri calendar's fasts and
// occasions. Each is a small record or interface here (the calendar's are its
// own); the owning subsystem provides the implementation, and until it does the
// scheduler reads an empty one.

#include "content/live/contest_week.h"
#include "features/calendar/hijri_calendar_data.h"
#include "utils/observable.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace zorva {

// A khatmah as the reminders see it.
struct ReminderKhatmah {
    QString id{};
    QString name{};
    bool done = false;
    // Minute of the day of its daily reminder; negative when it has none.
    int reminderMinute = -1;
    // Pages per day of today's portion.
    int dailyGoal = 1;
    // The day key ("yyyy-MM-dd") whose pages goalPagesDone counts.
    QString dayKey{};
    int goalPagesDone = 0;
    bool operator==(const ReminderKhatmah&) const = default;
};

QString khatmahDayKey(const QDate& date);

class ReminderKhatmahSource : public Observable {
    Q_OBJECT
public:
    using Observable::Observable;
    // The active profile's khatmahs in stored order.
    virtual QList<ReminderKhatmah> khatmahs() const = 0;
    virtual std::optional<ReminderKhatmah> active() const = 0;
};

class ReminderContestSource : public Observable {
    Q_OBJECT
public:
    using Observable::Observable;
    // The close time (UTC) of the contest week in which the profile last played.
    virtual std::optional<QDateTime> playedClosesAt() const = 0;
};

// Stand-ins while the khatmah and contest subsystems are not part of the build.
class EmptyKhatmahSource final : public ReminderKhatmahSource {
    Q_OBJECT
public:
    using ReminderKhatmahSource::ReminderKhatmahSource;
    QList<ReminderKhatmah> khatmahs() const override { return {}; }
    std::optional<ReminderKhatmah> active() const override { return std::nullopt; }
};

class EmptyContestSource final : public ReminderContestSource {
    Q_OBJECT
public:
    using ReminderContestSource::ReminderContestSource;
    std::optional<QDateTime> playedClosesAt() const override { return std::nullopt; }
};


} // namespace zorva
