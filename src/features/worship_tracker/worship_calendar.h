#pragma once
// The fast calendar of the worship tracker: from the Hijri calendar content it
// tells for a day whether it falls in Ramadan, whether fasting is not allowed,
// and which voluntary fasts are recommended, ranked; it also lists the white
// days of a Hijri month. Hijri dates come from the prayer-times subsystem's
// conversion with the user's offset.

#include "features/notification_center/reminder_sources.h"
#include "features/worship_tracker/worship_models.h"
#include "platform/umm_al_qura_calendar.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace zorva {

class AppHijri;

// The Hijri conversion the calendar asks: a date to its Hijri date, and back.
struct WorshipHijri {
    std::function<std::optional<HijriDate>(const QDate&)> fromDate;
    std::function<std::optional<QDate>(int year, int month, int day)> toGregorian;
    static WorshipHijri of(const AppHijri& hijri);
};

struct WorshipCalendar {
    QList<HijriFastRule> rules;
    std::set<std::pair<int, int>> noFastDays;

    static const WorshipCalendar& empty();
    static WorshipCalendar of(const HijriCalendarData& data);

    WorshipDayContext contextFor(const QDate& date, bool arabic, const WorshipHijri& hijri) const;
    QList<QDate> whiteDaysOf(const QDate& date, const WorshipHijri& hijri) const;
    static WorshipFastKind kindOf(const QString& ruleId, const QDate& date);
};

// Where the Hijri calendar content comes from; none gives the empty calendar.
using WorshipCalendarSource = std::function<QCoro::Task<HijriCalendarPtr>()>;

} // namespace zorva
