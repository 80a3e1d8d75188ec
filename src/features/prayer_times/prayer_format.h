#pragma once
// The clock and countdown texts of the prayer card, the tray and the menu-bar clock.

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace zorva {

// "h:mm AM" / "h:mm PM" in the time's own zone; for "ar" Arabic-Indic digits and
// "ص" / "م". "--:--" for no time.
QString formatClock(const std::optional<QDateTime>& time, const QString& languageCode);

// "HH:MM:SS" with hours not wrapped at 24; a negative duration counts as zero.
QString formatCountdown(std::chrono::milliseconds duration, bool arabicDigits);

} // namespace zorva
