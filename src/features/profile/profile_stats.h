#pragma once
// The per-profile counters that belong to no single tool, in the "stats" tool-data
// section: adhkar cards said in total ("adhkarSaid") and the last day each adhkar
// set was completed ("adhkarSets", set id → day key), with the headline counts of
// the profile window (adhkar, completed khatmahs, lifetime tasbih).

#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

namespace zorva {

class ProfileManager;

struct ProfileCounts {
    qint64 adhkar = 0;
    qint64 khatmahs = 0;
    qint64 tasbih = 0;
    bool operator==(const ProfileCounts&) const = default;
};

namespace ProfileStats {

inline const QString kSection = QStringLiteral("stats");

// One more card said by the active profile, counted at `now` in the reading log
// too. Failures are logged, never thrown; without an active profile nothing happens.
QCoro::Task<> addAdhkarSaid(ProfileManager& manager, QDateTime now);
// The set finished by the active profile on the day of `time`. Failures are logged.
QCoro::Task<> markSetCompleted(ProfileManager& manager, QString setId, QDateTime time);
// The profile's counts; any failed read fails the task.
QCoro::Task<ProfileCounts> read(ProfileManager& manager, QString profileId);

// The valid entries of a stored "adhkarSets" (an object, or the JSON text of one):
// text keys with YYYY-MM-DD texts, in their order.
Json setDays(const Json& value);
// For each set the later day of the two; keys in ascending order.
Json mergeSetDays(const Json& a, const Json& b);

} // namespace ProfileStats

} // namespace zorva
