#pragma once
// Reading a mosque's timetable from a CSV file (one line per day: a date and six
// times), in the forms such files are really written in, and the template file.
// Every outcome is a value: unusable lines are refused one by one with their line
// number and reason, and a file is refused whole only for the file errors.

#include "features/prayer_times/prayer_timetable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

enum class PrayerTimetableColumn { date, fajr, sunrise, dhuhr, asr, maghrib, isha };
enum class PrayerTimetableLineError { columnCount, date, time, order, duplicate };
enum class PrayerTimetableFileError { empty, tooLarge, encoding, header, tooManyDays, noDays };

struct PrayerTimetableRejection {
    int line = 0; // 1-based, blank lines and the header counted
    PrayerTimetableLineError reason = PrayerTimetableLineError::columnCount;
    std::optional<PrayerTimetableColumn> column; // only for `time`
    bool operator==(const PrayerTimetableRejection&) const = default;
};

struct PrayerTimetableImport {
    std::optional<PrayerTimetable> timetable;
    std::optional<PrayerTimetableFileError> fileError;
    QList<PrayerTimetableColumn> missing;
    QList<PrayerTimetableRejection> rejected;
};

class PrayerTimetableCsv {
public:
    static constexpr qsizetype kMaxBytes = 1048576;

    static PrayerTimetableImport parseBytes(const QByteArray& bytes, const QString& name);
    static PrayerTimetableImport parse(const QString& text, const QString& name);
    static QString templateText(int year);

    // Minutes after midnight and whether an am/pm marker was given.
    struct Time {
        int minutes = 0;
        bool marked = false;
    };
    static std::optional<Time> parseTime(const QString& cell);
};

} // namespace zorva
