#pragma once
// The value layer of the worship tracker: worship ids with their kinds and
// sections, day keys, the Shar'i excuse, the stored record of a profile with its
// JSON form, the day context and the daily plan. Everything here is an
// immutable value or a pure function; nothing reads files or the clock.

#include "utils/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zorva {

// --- day keys ---

// "YYYY-MM-DD" of a local date; keys compare as text in date order.
QString worshipDayKey(const QDate& date);
// The date of a key, or none unless the key names a real calendar date.
std::optional<QDate> worshipDayFromKey(const QString& key);
inline bool isWorshipDayKey(const QString& key) { return worshipDayFromKey(key).has_value(); }

// --- ids, kinds and sections ---

enum class WorshipKind { prayer, sunnah, fast, adhkar, quran, custom };

enum class WorshipSection {
    fast, fajr, morningAdhkar, duha, dhuhr, asr, maghrib, eveningAdhkar, isha, night, quran, mine
};
inline constexpr int kWorshipSectionCount = 12;
QList<WorshipSection> worshipSections();
// The enum name ("fast", "morningAdhkar" ...).
QString toName(WorshipSection section);
// The fixed ids of a section, in display order (none for `mine`).
const QStringList& worshipSectionIds(WorshipSection section);

namespace WorshipIds {
// Every fixed id in section order (23).
const QStringList& fixed();
// The fixed ids a Shar'i excuse can excuse, in the order of fixed() (19).
const QStringList& excusable();
WorshipKind kindOf(const QString& id);
bool isExcusable(const QString& id);
// The prayer an id belongs to ("adhkar_isha" -> "isha"), or none.
std::optional<QString> prayerOf(const QString& id);
bool isPrayer(const QString& id);
bool isNight(const QString& id);
} // namespace WorshipIds

using WorshipIdSet = std::set<QString>;
// Worship id to count on one day; counts are positive.
using WorshipDayLog = std::map<QString, int>;

// --- Shar'i excuse ---

struct WorshipExcuse {
    // Start of an excuse that has no end yet; empty when none runs.
    QString openSince;
    std::set<QString> days;
    // Days on which only some worships are excused; kept in the order they were added.
    std::vector<std::pair<QString, WorshipIdSet>> partial;

    bool operator==(const WorshipExcuse&) const = default;
    bool isOpen() const { return !openSince.isEmpty(); }

    Json toJson() const;
    static WorshipExcuse fromJson(const Json& value);

    WorshipIdSet idsOn(const QDate& date) const;
    bool covers(const QDate& date) const { return !idsOn(date).empty(); }
    WorshipExcuse started(const QDate& today) const;
    WorshipExcuse ended(const QDate& today, const WorshipIdSet& passedIds) const;
    WorshipExcuse marked(const QDate& date, bool excused, const QDate& today) const;
    WorshipExcuse pruned(const QString& minKey) const;

    const WorshipIdSet* partialOn(const QString& key) const;
};

// The day keys from `from` up to, not including, `to`.
QStringList worshipKeysBetween(const QDate& from, const QDate& to);

// --- stored record ---

struct WorshipSettings {
    QString since;
    WorshipIdSet hidden;
    QStringList order;
    int wirdPages = 20;
    WorshipExcuse excuse;

    bool operator==(const WorshipSettings&) const = default;
    Json toJson() const;
    static WorshipSettings fromJson(const Json& value);
};

struct CustomWorship {
    QString id;
    QString name;
    QString start;
    int timesADay = 1;
    std::set<int> weekdays;

    bool operator==(const CustomWorship&) const = default;
    CustomWorship copyWith(const QString& newName, int newTimes, const std::set<int>& newWeekdays) const;
    Json toJson() const;
    static std::optional<CustomWorship> fromJson(const Json& value);
};

inline constexpr int kWorshipLogDays = 400;

struct WorshipRecord {
    WorshipSettings settings;
    std::vector<CustomWorship> customs;
    std::map<QString, WorshipDayLog> log;

    bool operator==(const WorshipRecord&) const = default;

    // The log of that day, or an empty map.
    const WorshipDayLog& loggedOn(const QDate& date) const;
    WorshipRecord withCount(const QDate& date, const QString& id, int count) const;
    WorshipRecord withCustom(const CustomWorship& worship) const;
    WorshipRecord withoutCustom(const QString& id, bool eraseRecord) const;
    WorshipRecord withCustomMoved(const QString& id, int delta) const;
    WorshipRecord withSettings(const WorshipSettings& s) const;

    // Log days older than `now`'s date minus 400 days are left out.
    Json toJson(const QDateTime& now) const;
    static WorshipRecord fromJson(const Json& value);
    static const WorshipRecord& empty();
};

// --- the day context ---

enum class WorshipFastKind { monday, thursday, whiteDay, arafah, ashura, tasua, shawwal, dhulHijjah, other };

struct WorshipFast {
    WorshipFastKind kind = WorshipFastKind::other;
    int hijriDay = 0;
    QString label;
    bool operator==(const WorshipFast&) const = default;
    int rank() const;
};

struct WorshipDayContext {
    QDate date;
    bool ramadan = false;
    bool noFastDay = false;
    QList<WorshipFast> fasts;
    WorshipIdSet excused;
    bool operator==(const WorshipDayContext&) const = default;
    WorshipDayContext withExcused(WorshipIdSet ids) const
    {
        WorshipDayContext c = *this;
        c.excused = std::move(ids);
        return c;
    }
};

// --- the day plan ---

struct WorshipPlanItem {
    QString id;
    WorshipKind kind = WorshipKind::custom;
    int target = 1;
    bool operator==(const WorshipPlanItem&) const = default;
    double share(int count) const;
};

struct WorshipPlanSection {
    WorshipSection section = WorshipSection::fast;
    std::vector<WorshipPlanItem> items;
    bool operator==(const WorshipPlanSection&) const = default;
    bool completeIn(const WorshipDayLog& logged) const;
};

using WorshipPlan = std::vector<WorshipPlanSection>;

int worshipCount(const WorshipDayLog& logged, const QString& id);
QStringList worshipCustomOrder(const WorshipSettings& settings, const std::vector<CustomWorship>& customs);
WorshipPlan worshipPlanFor(const WorshipDayContext& context, const WorshipSettings& settings,
                           const std::vector<CustomWorship>& customs, const WorshipDayLog& logged);
std::vector<WorshipPlanItem> worshipPlanItems(const WorshipPlan& plan);
std::optional<double> worshipDayShare(const WorshipPlan& plan, const WorshipDayLog& logged);

} // namespace zorva
