#pragma once
// A mosque's printed timetable as a value: six minutes after local midnight per
// covered day, its stored JSON text, and the lookup of one day's times.

#include "features/prayer_times/prayer_event.h"

#include "prayercalc/prayer_day_table.h"

#include <QTimeZone>

#include <optional>

namespace zorva {

// Where the prayer times come from.
enum class PrayerTimesSource { computed, timetable };
QString toName(PrayerTimesSource source);
// The source whose name equals the text exactly; `computed` for anything else.
PrayerTimesSource parsePrayerTimesSource(const std::optional<QString>& text);

enum class PrayerTimetableEnd { soon, ended };

class PrayerTimetable {
public:
    static constexpr int kMaxDays = 3660;

    // `days` must not be empty; each day's six minutes rise strictly within 0..1439.
    PrayerTimetable(prayercalc::PrayerDayTable days, std::optional<QString> name = std::nullopt)
        : m_days(std::move(days)), m_name(std::move(name))
    {
    }

    // The whole timetable, or nothing at its first fault.
    static std::optional<PrayerTimetable> decode(const QString& text);
    // {"v":1,"name":...,"days":{"YYYY-MM-DD":[six minutes],...}}, compact, days ascending.
    QString encode() const;
    // "YYYY-M-D" with one or two digit month and day, a real calendar date.
    static std::optional<QDate> parseDate(const QString& text);

    const prayercalc::PrayerDayTable& days() const { return m_days; }
    const std::optional<QString>& name() const { return m_name; }
    QDate first() const { return m_days.first(); }
    QDate last() const { return m_days.last(); }
    int dayCount() const { return m_days.dayCount(); }

    // The six times of the calendar day in `zone`, or nothing when the day is not covered.
    std::optional<PrayerTimesMap> timesOn(const QDate& date, const QTimeZone& zone) const;
    // `soon` during the last eight covered days, `ended` after them.
    std::optional<PrayerTimetableEnd> endOn(const QDate& today) const;

    bool operator==(const PrayerTimetable&) const = default;

private:
    prayercalc::PrayerDayTable m_days;
    std::optional<QString> m_name;
};

} // namespace zorva
