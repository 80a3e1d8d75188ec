#pragma once
// Which Hijri dates the calendar features handle, and the conversions inside
// that range with the user's Hijri correction applied. Built on AppHijri and the
// Umm al-Qura table; nothing here converts dates on its own.

#include "platform/umm_al_qura_calendar.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zorva {

class AppHijri;

namespace HijriConversion {

inline constexpr int kFirstYear = UmmAlQuraCalendar::kFirstYear;
inline constexpr int kLastYear = UmmAlQuraCalendar::kLastYear;
// The pickers stay this far inside the table, more than the largest correction,
// so every pickable day converts both ways.
inline constexpr int kPickInset = 3;

// The table's first and last days, without the correction.
QDate minGregorian();
QDate maxGregorian();
QDate firstPickable();
QDate lastPickable();

bool isValidGregorian(const QDate& date);
bool isValidHijri(const AppHijri& hijri, int year, int month, int day);
// Nothing when the corrected day lies outside the table.
std::optional<HijriDate> toHijri(const AppHijri& hijri, const QDate& date);
std::optional<QDate> toGregorian(const AppHijri& hijri, int year, int month, int day);
// 29 or 30; 0 outside the supported years and months.
int daysInMonth(int year, int month);
int clampDay(int year, int month, int day);
QDate clampPickable(const QDate& date);
QString monthName(int month, const QString& languageCode);

} // namespace HijriConversion

} // namespace zorva
