#pragma once
// The night prayer's supplications, placed where in the prayer each is said. The
// texts come from two adhkar sets (the prayer supplications and the night-prayer
// set); a fixed table of dhikr ids arranges them, so this holds no text of its own.

#include "features/adhkar/adhkar_set.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zorva {

class AppLocalizations;
class ContentRoot;

enum class NightDuaPlace { opening, rukoo, rising, sujood, betweenSajdatayn, qunut, afterWitr };

inline constexpr std::array<NightDuaPlace, 7> kNightDuaPlaces{
    NightDuaPlace::opening, NightDuaPlace::rukoo,   NightDuaPlace::rising,   NightDuaPlace::sujood,
    NightDuaPlace::betweenSajdatayn, NightDuaPlace::qunut, NightDuaPlace::afterWitr};

QString nightDuaPlaceHeading(NightDuaPlace place, const AppLocalizations& l10n);
// The dhikr ids said at the place, in the order they are shown.
const QStringList& nightDuaIds(NightDuaPlace place);

struct NightDuaSection {
    NightDuaPlace place = NightDuaPlace::opening;
    QList<Dhikr> duas; // never empty
    bool operator==(const NightDuaSection&) const = default;
};

namespace NightPrayerDuas {

inline const QString kPrayerSet = QStringLiteral("prayer_supplication");
inline const QString kNightSet = QStringLiteral("night_prayer_duas");

// The places that have at least one dua, in the prayer's order. A dhikr of
// `second` stands in for one of `first` with the same id, and within a list a
// later one for an earlier one.
QList<NightDuaSection> sections(const QList<Dhikr>& first, const QList<Dhikr>& second);
// Both sets read at once, then grouped with the prayer set first.
QCoro::Task<QList<NightDuaSection>> load(const ContentRoot& root, QString languageCode);

} // namespace NightPrayerDuas

} // namespace zorva
