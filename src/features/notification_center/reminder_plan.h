#pragma once
// One calendar day's reminders: planReminderDay anchors each firing kind to the
// day's prayer times, fixed minutes, the user's own times, weekdays and Hijri
// dates, and picks the day's content by rotation. Pure: it reads only its inputs
// (and the Hijri offset through the calendar function it is given).

#include "features/notification_center/reminder_content.h"
#include "features/notification_center/reminder_kinds.h"
#include "features/notification_center/reminder_sources.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <variant>

namespace zorva {

class AppLocalizations;
struct PrayerData;
struct HijriDate;

// A fixed good deed of the day.
struct GoodDeed {
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*body)() const;
    GoodDeedTarget target;
    bool operator==(const GoodDeed&) const = default;
};
const QList<GoodDeed>& fridayGoodDeeds();
const QList<GoodDeed>& otherDayGoodDeeds();

struct PlainReminder {
    bool operator==(const PlainReminder&) const = default;
};
struct ContestReminder {
    bool results = false;
    bool operator==(const ContestReminder&) const = default;
};
struct GoodDeedReminder {
    GoodDeed deed;
    bool operator==(const GoodDeedReminder&) const = default;
};
struct DhikrReminder {
    RandomDhikr dhikr;
    bool operator==(const DhikrReminder&) const = default;
};
struct SurahReminder {
    int surah = 1;
    bool operator==(const SurahReminder&) const = default;
};
struct DeedReminder {
    ReminderDeed deed = ReminderDeed::ikhlas;
    int count = 1;
    bool operator==(const DeedReminder&) const = default;
};
struct KhatmahReminder {
    ReminderKhatmah khatmah;
    QDate day;
    bool operator==(const KhatmahReminder&) const = default;
};
struct PortionReminder {
    int pages = 0;
    int through = 0;
    int total = 0;
    bool operator==(const PortionReminder&) const = default;
};
struct VerseReminder {
    DailyVerse verse;
    bool operator==(const VerseReminder&) const = default;
};
struct BenefitReminder {
    DailyBenefit benefit;
    bool operator==(const BenefitReminder&) const = default;
};
struct FastReminder {
    HijriFastRule rule;
    bool operator==(const FastReminder& other) const { return rule.id == other.rule.id; }
};
struct OccasionReminder {
    IslamicOccasion occasion;
    bool operator==(const OccasionReminder& other) const { return occasion.id == other.occasion.id; }
};
struct UnfinishedAdhkarReminder {
    QString setId;
    QString title;
    int index = 0;
    int total = 0;
    bool operator==(const UnfinishedAdhkarReminder&) const = default;
};

// What a reminder says: its kind and the record the texts are made from.
struct ReminderMessage {
    using Body = std::variant<PlainReminder, ContestReminder, GoodDeedReminder, DhikrReminder, SurahReminder,
                              DeedReminder, KhatmahReminder, PortionReminder, VerseReminder, BenefitReminder,
                              FastReminder, OccasionReminder, UnfinishedAdhkarReminder>;
    ReminderKind kind = ReminderKind::morningAdhkar;
    Body body;

    // What tells two reminders of one kind at one planned time apart.
    QString detail() const;
    bool operator==(const ReminderMessage&) const = default;
};

struct PlannedReminder {
    QDateTime at{};
    ReminderMessage message{};
    bool anchored = false;
    // The time first planned, kept when spacing moves the reminder.
    std::optional<QDateTime> plannedAt{};

    // kind|detail|epoch ms of the planned time: the same however often the day is re-spaced.
    QString key() const;
    PlannedReminder movedTo(const QDateTime& time) const;
    bool operator==(const PlannedReminder&) const = default;
};

// Everything one day's plan reads besides the day and its prayer data.
struct ReminderPlanInputs {
    std::function<bool(ReminderKind)> fires;
    std::function<ReminderConfig(ReminderKind)> config;
    const ReminderContent* content = nullptr;
    HijriCalendarPtr calendar;
    QList<ReminderKhatmah> khatmahs;
    std::optional<ReminderKhatmah> activeKhatmah;
    std::optional<QDateTime> playedClosesAt;
    int dhuhrShift = 0;
    // The Hijri date of a Gregorian date after the user's offset; none outside the table.
    std::function<std::optional<HijriDate>(const QDate&)> hijriOf;
};

// Sorted by `at`.
QList<PlannedReminder> planReminderDay(const QDate& day, const std::optional<PrayerData>& times,
                                       const ReminderPlanInputs& inputs);

// Whole days from 2000-01-01 (and from 1970-01-01) to the date, as calendar days.
qint64 reminderDayIndex(const QDate& date);
qint64 reminderEpochDay(const QDate& date);

QList<HijriFastRule> fastsOn(const QDate& date, const HijriCalendarData& calendar,
                             const std::function<std::optional<HijriDate>(const QDate&)>& hijriOf);
std::optional<ReminderKind> fastToggle(const QString& ruleId);

struct ContestMoment {
    QDateTime at;
    bool results = false;
    bool operator==(const ContestMoment&) const = default;
};
QList<ContestMoment> contestRemindersOn(const QDate& day, const std::optional<QDateTime>& playedClosesAt);

} // namespace zorva
