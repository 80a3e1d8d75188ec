#pragma once
// One month of the monthly prayer-times table, Gregorian or Hijri, and its days.

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class AppHijri;

struct PrayerMonth {
    static constexpr int kFirstHijriYear = 1356;
    static constexpr int kLastHijriYear = 1500;

    bool hijri = false;
    int year = 0;
    int month = 1; // 1..12

    // The month that holds the date; the Gregorian month when the date has no
    // Hijri date in the supported range.
    static PrayerMonth of(const QDate& date, bool hijri, const AppHijri& calendar);
    // delta months later (earlier when negative); nothing for a Hijri month
    // beyond the supported years.
    std::optional<PrayerMonth> shifted(int delta) const;
    // The Gregorian dates of the month's days, in order.
    QList<QDate> days(const AppHijri& calendar) const;
    // Month name, a space and the year (Arabic-Indic digits in Arabic).
    QString title(const QString& language) const;

    bool operator==(const PrayerMonth&) const = default;
};

inline size_t qHash(const PrayerMonth& month, size_t seed = 0)
{
    return qHashMulti(seed, month.hijri, month.year, month.month);
}

} // namespace zorva
