#pragma once
// The Ramadan make-up records of the active profile: per Hijri year, the days
// of Ramadan marked fasted or owed, in the "ramadanQada" tool data under
// "years". A day not marked counts as fasted. Every store in the process writes
// behind one chain; reads wait for the writes asked for before them.

#include "utils/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>

#include <map>

namespace zorva {

class AppHijri;
class ProfileToolData;

struct RamadanQadaRecord {
    int year = 0;
    // Day of Ramadan (1..30) to fasted; in the order the days were first marked.
    std::vector<std::pair<int, bool>> days;

    Json toJson() const;
    // Keeps only day keys 1..30 with boolean values.
    static RamadanQadaRecord fromJson(int year, const Json& json);
    RamadanQadaRecord withDay(int day, bool fasted) const;
    std::optional<bool> marked(int day) const;
    bool operator==(const RamadanQadaRecord&) const = default;
};

struct RamadanQadaDay {
    int day = 0;
    QDate date;
    bool fasted = true;
    bool operator==(const RamadanQadaDay&) const = default;
};

class RamadanQadaStore {
public:
    static inline const QString kSection = QStringLiteral("ramadanQada");

    RamadanQadaStore(ProfileToolData& profiles, const AppHijri& hijri) : m_profiles(profiles), m_hijri(hijri) {}

    // The year of the latest Ramadan that has begun.
    static int currentYear(const AppHijri& hijri, const QDate& today);
    // The current Ramadan's record; its year is added to the section when missing.
    QCoro::Task<RamadanQadaRecord> current(QDateTime now);
    QCoro::Task<RamadanQadaRecord> record(int year);
    // Stored years before the current one, newest first.
    QCoro::Task<QList<RamadanQadaRecord>> history(QDateTime now);
    QCoro::Task<> setFasted(int year, int day, bool fasted);
    // The month's days with their Gregorian dates; empty for a year the calendar
    // does not cover.
    static QList<RamadanQadaDay> daysFor(const AppHijri& hijri, const RamadanQadaRecord& record);

private:
    ProfileToolData& m_profiles;
    const AppHijri& m_hijri;
};

} // namespace zorva
