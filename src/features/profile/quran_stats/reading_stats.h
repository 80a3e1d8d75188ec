#pragma once
// What the reading statistics read of a profile's reading log: the figures that
// the reading log derives from its ledger.

#include <QDate>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace zorva {

struct DayReading {
    int pages = 0;    // distinct pages read that day
    int seconds = 0;  // reading time credited to that day
    bool operator==(const DayReading&) const = default;
};

struct ReadingStats {
    // Valid day keys only.
    std::map<QString, DayReading> days;
    // Reading seconds per part of the day: dawn, morning, afternoon, evening, night.
    std::array<qint64, 5> dayPartSeconds{};
    // All pages and seconds ever counted, days already folded into the log's carried totals included.
    qint64 totalPages = 0;
    qint64 totalSeconds = 0;
    std::optional<QDate> firstDay;
    // The longest run of reading days the log has kept; it outlives pruned days.
    int bestRun = 0;
};

} // namespace zorva
