#pragma once
// The children's Quran path: the tracks with their surah lists, the badges, the
// rank tiers and one child's record as it is stored in the profile's "braem"
// data. A record is a value: every change makes a new one.

#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace zorva {

enum class BraemTrack { shortSurahs, ammaInOrder, fullMushaf };
QString toName(BraemTrack track);
std::optional<BraemTrack> braemTrackFromName(const QString& name);
// The surahs of a track in reading order; empty for the whole mushaf, read page by page.
const std::vector<int>& braemTrackSurahs(BraemTrack track);

enum class BraemGender { male, female };

// In the order new badges are reported.
enum class BraemBadge {
    firstPage,
    juzOne,
    quarter,
    half,
    threeQuarter,
    streakWeek,
    streakMonth,
    khatmah,
    firstSurah,
    tenSurahs,
    amma,
    tabarak,
};
inline constexpr int kBraemBadgeCount = 12;
QString toName(BraemBadge badge);

inline constexpr std::array<int, 7> kBraemRankThresholds{0, 50, 150, 350, 600, 950, 1400};
int braemRankTier(int stars);
// The juz (1..30) of a page of the 604-page mushaf.
int braemJuzOf(int page);
// Ayahs of a surah in the Kufan count; 0 outside 1..114.
int braemAyahCount(int surah);
bool braemReadAllAmma(const std::set<int>& read);
bool braemReadAllTabarak(const std::set<int>& read);

struct BraemChild {
    static constexpr int kPages = 604;

    QString id;
    QString name;
    BraemGender gender = BraemGender::male;
    QString avatar = QStringLiteral("👦");
    BraemTrack track = BraemTrack::fullMushaf;
    int currentPage = 1;
    std::set<int> readSurahs;
    int dailyGoal = 2;
    QString todayKey;
    int dayStartPage = 1;
    int dayStartSurahs = 0;
    QString goalDayKey;
    int starsTotal = 0;
    std::vector<QString> badges; // names, in the order they were earned
    QString lastReadDayKey;
    int currentStreak = 0;
    int bestStreak = 0;
    qint64 startMillis = 0;
    bool jumpReviewed = false;

    // Lenient: a missing, null or wrongly typed value takes its default, numbers are clamped.
    static BraemChild fromJson(const Json& object);
    Json toJson() const;

    int doneToday() const;
    int surahsToday() const;
    bool hasBadge(BraemBadge badge) const;
    std::optional<int> nextSurah() const;
    std::optional<int> openSurah() const;
    bool isComplete() const;
    int trackSurahsRead() const;
    double progress() const;
    int rankTier() const { return braemRankTier(starsTotal); }
    int starsToNextRank() const;
    // Whether a child on the whole mushaf stands further on than twenty pages a day since the start allow.
    bool looksLikeJump(const QDateTime& now) const;

    bool operator==(const BraemChild&) const = default;
};

// What one reward step earned.
struct BraemProgress {
    BraemChild child;
    int stars = 0;
    std::vector<BraemBadge> newBadges{};
    std::optional<int> newRank{};
    bool khatmah = false;
    bool trackDone = false;

    bool hasReward() const { return stars >= 1 || !newBadges.empty() || newRank || khatmah || trackDone; }
};

// A new child as the add-child form makes it, started at `now`.
BraemChild braemNewChild(const QString& name, BraemGender gender, const QString& avatar, BraemTrack track,
                         int dailyGoal, const QDateTime& now);
// The parent's answer to the jump question: a move to the short surahs starts the pages over
// and takes back the page badges; stars, streaks, surahs and other badges stay.
BraemChild braemJumpReviewed(BraemChild child, bool toShortSurahs);

// The reward engine over one child, without storage; `now` gives today's and
// yesterday's day keys. None when the step does not apply: a page that is not
// the next one of the whole-mushaf track, a surah that is not the child's next.
std::optional<BraemProgress> braemPageStep(const BraemChild& child, int page, const QDateTime& now);
std::optional<BraemProgress> braemSurahStep(const BraemChild& child, int surah, const QDateTime& now);

} // namespace zorva
