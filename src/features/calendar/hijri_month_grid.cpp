/*
 * Lays out a month by stepping whole days from its first date, filling the leading and trailing
 * cells with the neighbouring months' numbers.
 */
#include "features/calendar/hijri_month_grid.h"

#include "features/prayer_times/app_hijri.h"

namespace zorva {

HijriMonthGrid HijriMonthGrid::of(const AppHijri& hijri, int year, int month)
{
    HijriMonthGrid grid{year, month, {}};
    const std::optional<int> length = hijri.daysInMonth(year, month);
    const std::optional<QDate> first = hijri.toGregorian(year, month, 1);
    if (!length || !first)
        return grid;
    const int lead = first->dayOfWeek() % 7;
    // Rounds up to whole weeks: a 30-day month starting on Saturday has a lead of 6, and 42 / 7
    // gives 6 rows.
    const int rows = (*length + lead + 6) / 7;
    grid.cells.reserve(rows * 7);
    for (int i = 0; i < rows * 7; ++i) {
        HijriGridDay cell;
        cell.date = first->addDays(i - lead);
        cell.inMonth = i >= lead && i < lead + *length;
        // A neighbouring day that does not convert keeps hijriDay at 0.
        if (cell.inMonth) {
            cell.hijriDay = i - lead + 1;
        } else if (const std::optional<HijriDate> h = hijri.fromDate(cell.date)) {
            cell.hijriDay = h->day;
        }
        grid.cells.append(cell);
    }
    return grid;
}

} // namespace zorva
