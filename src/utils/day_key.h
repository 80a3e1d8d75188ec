#pragma once
// Day keys: local calendar dates written YYYY-MM-DD, the keys of every per-day
// record (reading log, tasbih history, adhkar days).

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace zorva {

QString dayKey(const QDate& date);
// The date named by a key of the form YYYY-MM-DD that is a real date; nothing otherwise.
std::optional<QDate> dayOf(const QString& key);
// Whole calendar days from a to b (negative when b is earlier); a daylight-saving
// change never adds or loses a day.
int daysBetween(const QDate& a, const QDate& b);
// The longest run of consecutive calendar days among the valid keys (duplicates
// count once); 0 when there is none.
int longestDayRun(const std::vector<QString>& keys);

} // namespace zorva
