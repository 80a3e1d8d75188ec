#pragma once
// The notification center's data model: the reminder kinds with their sections,
// default configurations and editors; one kind's configuration (ReminderConfig)
// and its JSON form, which the settings store and the account sync share.

#include "utils/json_fwd.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zorva {

enum class ReminderSection { adhkar, quran, nawafil, fasting, occasions };
enum class ReminderEditor { none, time, count, countAndTime, offset, surahs, deeds };

enum class ReminderKind {
    morningAdhkar, eveningAdhkar, unfinishedAdhkar, hawqala, salawat, fridayHour, contest, goodDeed,
    randomDhikr, dhikrNudge, wird, surah, deed, khatmah, dailyPortion, memorization, verse, fawaid,
    witr, duha, zawal, fastMonday, fastThursday, whiteDays, ashura, arafah, shawwal, dhulHijjah, occasions,
};
inline constexpr int kReminderKindCount = 29;
inline constexpr std::array<ReminderSection, 5> kReminderSections = {
    ReminderSection::adhkar, ReminderSection::quran, ReminderSection::nawafil, ReminderSection::fasting,
    ReminderSection::occasions,
};

enum class ReminderDeed { ikhlas, salawat, istighfar, subhanallahWaBihamdih, kalimatan, baqiyat, tahlil, hawqala };
inline constexpr int kReminderDeedCount = 8;

// Which tool a good-deed reminder opens.
enum class GoodDeedTarget { none, rosary, quran, kahf, morningAdhkar, eveningAdhkar };

struct SurahLine {
    int surah = 1;
    int minutes = 0;
    bool operator==(const SurahLine&) const = default;
    // None unless "surah" is 1..114 and "minutes" 0..1439.
    static std::optional<SurahLine> fromJson(const Json& json);
    Json toJson() const;
};

struct DeedLine {
    ReminderDeed deed = ReminderDeed::ikhlas;
    int count = 1;
    int minutes = 0;
    bool operator==(const DeedLine&) const = default;
    static std::optional<DeedLine> fromJson(const Json& json);
    Json toJson() const;
};

inline constexpr int kMaxReminderLines = 3;
inline constexpr int kMaxDeedCount = 99999;

struct ReminderConfig {
    bool on = false;
    int minutes = 0;
    int count = 1;
    int offset = 0;
    QList<SurahLine> surahs{};
    QList<DeedLine> deeds{};

    bool operator==(const ReminderConfig&) const = default;

    // Every missing or invalid value comes from `defaults`; invalid lines are dropped.
    static ReminderConfig fromJson(const Json& json, const ReminderConfig& defaults);
    Json toJson() const;

    ReminderConfig withOn(bool value) const { auto c = *this; c.on = value; return c; }
    ReminderConfig withMinutes(int value) const { auto c = *this; c.minutes = value; return c; }
    ReminderConfig withCount(int value) const { auto c = *this; c.count = value; return c; }
    ReminderConfig withOffset(int value) const { auto c = *this; c.offset = value; return c; }
    ReminderConfig withSurahs(QList<SurahLine> value) const { auto c = *this; c.surahs = std::move(value); return c; }
    ReminderConfig withDeeds(QList<DeedLine> value) const { auto c = *this; c.deeds = std::move(value); return c; }
};

// The offsets the offset editor offers and JSON may hold.
inline constexpr std::array<int, 5> kReminderOffsets = {5, 10, 15, 20, 30};

QString toName(ReminderKind kind);
std::optional<ReminderKind> reminderKindFromName(const QString& name);
ReminderSection sectionOf(ReminderKind kind);
ReminderEditor editorOf(ReminderKind kind);
const ReminderConfig& defaultsOf(ReminderKind kind);
// The Material icon name shown beside the kind.
QString iconOf(ReminderKind kind);
// The kinds of a section in declaration order.
QList<ReminderKind> kindsInSection(ReminderSection section);
QList<ReminderKind> allReminderKinds();

QString toName(ReminderDeed deed);
std::optional<ReminderDeed> reminderDeedByName(const QString& name);
int defaultCountOf(ReminderDeed deed);
// A recited surah rather than a said formula.
bool isRecited(ReminderDeed deed);
QList<ReminderDeed> allReminderDeeds();

} // namespace zorva
