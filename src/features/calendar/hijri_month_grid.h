#pragma once
// One Hijri month laid out as weeks, Sunday first, with the Gregorian day of
// every cell. Cells before and after the month fill its first and last weeks.

#include <QDate>
#include <QList>

namespace zorva {

class AppHijri;

struct HijriGridDay {
    QDate date;
    int hijriDay = 0;
    bool inMonth = false;
    bool operator==(const HijriGridDay&) const = default;
};

struct HijriMonthGrid {
    int year = 0;
    int month = 0;
    QList<HijriGridDay> cells; // row by row, seven a row

    int rows() const { return int(cells.size()) / 7; }
    // Empty cells for a month outside the table.
    static HijriMonthGrid of(const AppHijri& hijri, int year, int month);
};

} // namespace zorva
