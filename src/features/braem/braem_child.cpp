/*
 * Turns one reading step into a new child record plus what it earned, and converts records to and
 * from JSON. A step function first checks that the page or surah is the child's next, then
 * braemRolledOver starts a new day if needed, and braemReward adds goal, streak, badges and rank
 * on top of the step's own stars. The roll-over has to come before the step changes the record,
 * since doneToday measures from the day's start. Nothing here is saved; storing the returned
 * record is up to the caller.
 */
#include "features/braem/braem_child.h"

#include "content/quran_divisions.h"

#include "utils/day_key.h"

#include "mushafcore/surah_ayah_counts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zorva {

namespace {

// Indexed by the enum's value, so the order has to match BraemBadge. The names are also what a
// record stores: changing one would leave badges already saved under the old name unrecognised by
// hasBadge.
constexpr std::array<const char*, kBraemBadgeCount> kBadgeNames{
    "firstPage", "juzOne", "quarter", "half", "threeQuarter", "streakWeek",
    "streakMonth", "khatmah", "firstSurah", "tenSurahs", "amma", "tabarak"};

bool braemReadRange(const std::set<int>& read, int from, int to)
{
    for (int surah = from; surah <= to; ++surah)
        if (!read.count(surah))
            return false;
    return true;
}

// A number of any JSON kind, truncated; none for anything else.
std::optional<qint64> braemWhole(const Json& object, const char* key)
{
    // Values past the limits are held at them, so 1e18 comes back as 9'000'000'000'000'000; a
    // missing value stays none and lets the caller pick a default.
    const std::optional<qint64> value = jsonSaturated<qint64>(object, key, JsonWhole::Truncate);
    return value ? std::optional(std::clamp<qint64>(*value, -9'000'000'000'000'000, 9'000'000'000'000'000)) : std::nullopt;
}

// The same for a count or page kept in an int: past an int is its nearest end.
std::optional<int> braemWholeInt(const Json& object, const char* key)
{
    return jsonSaturated<int>(object, key, JsonWhole::Truncate);
}

QString braemText(const Json& object, const char* key, const QString& fallback = {})
{
    return jsonString(object, key).value_or(fallback);
}

// The day key follows the device's local date, so a day ends at local midnight.
QString braemDayKeyOf(const QDateTime& time) { return dayKey(time.toLocalTime().date()); }

// Expects `before` after the day's roll-over and `after` with the step already applied. Totals,
// badges and streaks are computed from `before` and written over whatever `after` holds.
BraemProgress braemReward(const BraemChild& before, BraemChild after, const QDateTime& now,
                          const std::map<BraemBadge, bool>& conditions, int stars, bool khatmah, bool trackDone)
{
    const QString today = braemDayKeyOf(now);
    QString goalDayKey = before.goalDayKey;
    // The five goal stars come once a day: goalDayKey remembers the day they were given. With a
    // goal of 2 and a start at page 10, page 12 earns them and page 13 does not.
    if (after.doneToday() >= after.dailyGoal && before.goalDayKey != today) {
        stars += 5;
        goalDayKey = today;
    }
    int streak = before.currentStreak;
    QString lastRead = before.lastReadDayKey;
    // A second step on the same day leaves the streak alone. Otherwise a last read yesterday
    // extends it, say from 6 to 7, and an older day or no day yet restarts it at 1.
    if (before.lastReadDayKey != today) {
        // Yesterday is the calendar day before today: "24 hours ago" lands two days back, or on today,
        // across a change of clocks.
        const QString yesterday = dayKey(now.toLocalTime().date().addDays(-1));
        streak = before.lastReadDayKey == yesterday ? before.currentStreak + 1 : 1;
        lastRead = today;
    }
    BraemProgress progress;
    // Badges already held are skipped, so they are not reported twice. The streak badges use the
    // fallback branches because the step functions do not list them; a badge with neither, such as
    // amma on a page step, is not earned.
    for (int i = 0; i < kBraemBadgeCount; ++i) {
        const auto badge = static_cast<BraemBadge>(i);
        if (before.hasBadge(badge))
            continue;
        const auto condition = conditions.find(badge);
        bool earned = false;
        if (condition != conditions.end())
            earned = condition->second;
        else if (badge == BraemBadge::streakWeek)
            earned = streak >= 7;
        else if (badge == BraemBadge::streakMonth)
            earned = streak >= 30;
        if (earned)
            progress.newBadges.push_back(badge);
    }
    // Compares the tiers before and after the whole step, goal stars included. From 45 stars a
    // step worth 21 reaches 66, so tier 0 becomes 1; crossing two thresholds at once would report
    // just the higher tier.
    const int oldTier = braemRankTier(before.starsTotal);
    const int newTier = braemRankTier(before.starsTotal + stars);
    if (newTier > oldTier)
        progress.newRank = newTier;
    after.goalDayKey = goalDayKey;
    after.starsTotal = before.starsTotal + stars;
    after.badges = before.badges;
    for (BraemBadge badge : progress.newBadges)
        after.badges.push_back(toName(badge));
    after.lastReadDayKey = lastRead;
    after.currentStreak = streak;
    after.bestStreak = std::max(before.bestStreak, streak);
    progress.child = std::move(after);
    progress.stars = stars;
    progress.khatmah = khatmah;
    progress.trackDone = trackDone;
    return progress;
}

// The first step of a day counts the day's progress from where the child stands.
BraemChild braemRolledOver(BraemChild child, const QDateTime& now)
{
    const QString today = braemDayKeyOf(now);
    // The key comparison leaves later steps of the same day untouched. Moving the start on those
    // too would hold doneToday at 1, and a goal above that could not be met.
    if (child.todayKey != today) {
        child.todayKey = today;
        child.dayStartPage = child.currentPage;
        child.dayStartSurahs = static_cast<int>(child.readSurahs.size());
    }
    return child;
}

} // namespace

QString toName(BraemTrack track)
{
    switch (track) {
    case BraemTrack::shortSurahs: return QStringLiteral("shortSurahs");
    case BraemTrack::ammaInOrder: return QStringLiteral("ammaInOrder");
    case BraemTrack::fullMushaf: break;
    }
    return QStringLiteral("fullMushaf");
}

std::optional<BraemTrack> braemTrackFromName(const QString& name)
{
    for (BraemTrack track : {BraemTrack::shortSurahs, BraemTrack::ammaInOrder, BraemTrack::fullMushaf})
        if (toName(track) == name)
            return track;
    return std::nullopt;
}

const std::vector<int>& braemTrackSurahs(BraemTrack track)
{
    // Surah 1 followed by 114 down to 67, 49 in all. The lists are built on first use and live
    // until the program ends, so callers may keep the returned reference.
    static const std::vector<int> shortSurahs = [] {
        std::vector<int> list{1};
        for (int surah = 114; surah >= 67; --surah)
            list.push_back(surah);
        return list;
    }();
    static const std::vector<int> amma = [] {
        std::vector<int> list;
        for (int surah = 78; surah <= 114; ++surah)
            list.push_back(surah);
        return list;
    }();
    static const std::vector<int> none;
    switch (track) {
    case BraemTrack::shortSurahs: return shortSurahs;
    case BraemTrack::ammaInOrder: return amma;
    case BraemTrack::fullMushaf: break;
    }
    return none;
}

QString toName(BraemBadge badge) { return QString::fromLatin1(kBadgeNames.at(static_cast<size_t>(badge))); }

int braemRankTier(int stars)
{
    // Keeps the last threshold not above the stars, which relies on the thresholds rising: 49
    // gives tier 0, 50 gives 1, 1400 and more give 6. A negative total stays at 0.
    int tier = 0;
    for (size_t i = 0; i < kBraemRankThresholds.size(); ++i)
        if (kBraemRankThresholds[i] <= stars)
            tier = static_cast<int>(i);
    return tier;
}

int braemJuzOf(int page) { return juzOfPage(page); }

int braemAyahCount(int surah) { return mushafcore::surahAyahCount(surah); }

bool braemReadAllAmma(const std::set<int>& read) { return braemReadRange(read, 78, 114); }
bool braemReadAllTabarak(const std::set<int>& read) { return braemReadRange(read, 67, 77); }

BraemChild BraemChild::fromJson(const Json& object)
{
    BraemChild child;
    if (!object.is_object())
        return child;
    child.id = braemText(object, "id");
    child.name = braemText(object, "name");
    child.gender = braemText(object, "gender") == u"female" ? BraemGender::female : BraemGender::male;
    child.avatar = braemText(object, "avatar", child.avatar);
    child.track = braemTrackFromName(braemText(object, "track")).value_or(BraemTrack::fullMushaf);
    // The page is read before dayStartPage, which falls back on it; in the same way readSurahs
    // comes before dayStartSurahs. A record without these starts then counts nothing as done
    // today.
    child.currentPage = static_cast<int>(std::clamp<qint64>(braemWhole(object, "currentPage").value_or(1), 1, kPages));
    if (const auto surahs = object.find("readSurahs"); surahs != object.end() && surahs->is_array())
        for (const Json& element : *surahs)
            if (const auto surah = jsonIntegral<int>(element, JsonWhole::Truncate); surah && *surah >= 1 && *surah <= 114)
                child.readSurahs.insert(*surah);
    // The goal is stored as dailyPages whatever the track, also where it counts surahs.
    child.dailyGoal = static_cast<int>(std::clamp<qint64>(braemWhole(object, "dailyPages").value_or(2), 1, 20));
    child.todayKey = braemText(object, "todayKey");
    child.dayStartPage = static_cast<int>(braemWholeInt(object, "dayStartPage").value_or(child.currentPage));
    child.dayStartSurahs =
        static_cast<int>(braemWholeInt(object, "dayStartSurahs").value_or(static_cast<qint64>(child.readSurahs.size())));
    child.goalDayKey = braemText(object, "goalDayKey");
    child.starsTotal = static_cast<int>(braemWholeInt(object, "starsTotal").value_or(0));
    if (const auto badges = object.find("badges"); badges != object.end() && badges->is_array())
        for (const Json& element : *badges)
            if (element.is_string()) {
                // Names are kept as text without checking them against BraemBadge, so an unknown
                // one survives a round trip through toJson. A repeated name is dropped and its
                // first place kept.
                const QString name = fromStd(element.get<std::string>());
                if (std::find(child.badges.begin(), child.badges.end(), name) == child.badges.end())
                    child.badges.push_back(name);
            }
    child.lastReadDayKey = braemText(object, "lastReadDayKey");
    child.currentStreak = static_cast<int>(braemWholeInt(object, "currentStreak").value_or(0));
    child.bestStreak = static_cast<int>(braemWholeInt(object, "bestStreak").value_or(0));
    child.startMillis = braemWhole(object, "startMillis").value_or(0);
    child.jumpReviewed = jsonBool(object, "jumpReviewed").value_or(false);
    return child;
}

Json BraemChild::toJson() const
{
    Json surahs = Json::array();
    for (int surah : readSurahs)
        surahs.push_back(surah);
    Json badgeNames = Json::array();
    for (const QString& badge : badges)
        badgeNames.push_back(toStd(badge));
    Json object = Json::object();
    object["id"] = toStd(id);
    object["name"] = toStd(name);
    object["gender"] = gender == BraemGender::female ? "female" : "male";
    object["avatar"] = toStd(avatar);
    object["track"] = toStd(toName(track));
    object["currentPage"] = currentPage;
    object["readSurahs"] = std::move(surahs);
    object["dailyPages"] = dailyGoal;
    object["todayKey"] = toStd(todayKey);
    object["dayStartPage"] = dayStartPage;
    object["dayStartSurahs"] = dayStartSurahs;
    object["goalDayKey"] = toStd(goalDayKey);
    object["starsTotal"] = starsTotal;
    object["badges"] = std::move(badgeNames);
    object["lastReadDayKey"] = toStd(lastReadDayKey);
    object["currentStreak"] = currentStreak;
    object["bestStreak"] = bestStreak;
    object["startMillis"] = startMillis;
    object["jumpReviewed"] = jumpReviewed;
    return object;
}

int BraemChild::surahsToday() const { return std::max(0, static_cast<int>(readSurahs.size()) - dayStartSurahs); }

int BraemChild::doneToday() const
{
    return track == BraemTrack::fullMushaf ? std::max(0, currentPage - dayStartPage) : surahsToday();
}

bool BraemChild::hasBadge(BraemBadge badge) const
{
    return std::find(badges.begin(), badges.end(), toName(badge)) != badges.end();
}

std::optional<int> BraemChild::nextSurah() const
{
    // Walks the track's own order, so gaps are filled first: on the short surahs with 1 and 113
    // read, the next is 114. The whole mushaf has an empty list and gives none.
    for (int surah : braemTrackSurahs(track))
        if (!readSurahs.count(surah))
            return surah;
    return std::nullopt;
}

std::optional<int> BraemChild::openSurah() const
{
    const std::vector<int>& surahs = braemTrackSurahs(track);
    if (surahs.empty())
        return std::nullopt;
    return nextSurah().value_or(surahs.front());
}

bool BraemChild::isComplete() const { return track == BraemTrack::fullMushaf ? currentPage >= kPages : !nextSurah(); }

int BraemChild::trackSurahsRead() const
{
    const std::vector<int>& surahs = braemTrackSurahs(track);
    // Counts just the surahs of the current track, since readSurahs may hold others from an
    // earlier track.
    return static_cast<int>(std::count_if(surahs.begin(), surahs.end(), [this](int s) { return readSurahs.count(s) > 0; }));
}

double BraemChild::progress() const
{
    if (track == BraemTrack::fullMushaf)
        return std::clamp(currentPage / double(kPages), 0.0, 1.0);
    const std::vector<int>& surahs = braemTrackSurahs(track);
    return surahs.empty() ? 0.0 : trackSurahsRead() / double(surahs.size());
}

int BraemChild::starsToNextRank() const
{
    // With 60 stars the tier is 1 and the next threshold 150, so 90 are missing; the top tier
    // gives 0.
    const int tier = rankTier();
    if (tier >= static_cast<int>(kBraemRankThresholds.size()) - 1)
        return 0;
    return std::max(0, kBraemRankThresholds[static_cast<size_t>(tier) + 1] - starsTotal);
}

bool BraemChild::looksLikeJump(const QDateTime& now) const
{
    if (jumpReviewed || track != BraemTrack::fullMushaf || startMillis <= 0)
        return false;
    const qint64 elapsed = now.toMSecsSinceEpoch() - startMillis;
    // Whole days are rounded down and the started day is added: on the first day 20 pages are
    // allowed, so page 21 passes and page 22 counts as a jump. A clock set before the start counts
    // as day 0.
    const qint64 days = std::max<qint64>(0, elapsed / (24LL * 3600 * 1000));
    return currentPage - 1 > 20 * (days + 1);
}

BraemChild braemNewChild(const QString& name, BraemGender gender, const QString& avatar, BraemTrack track,
                         int dailyGoal, const QDateTime& now)
{
    BraemChild child;
    const qint64 micros = now.toMSecsSinceEpoch() * 1000;
    child.id = QString::number(micros);
    child.name = name.trimmed();
    child.gender = gender;
    child.avatar = avatar;
    child.track = track;
    child.dailyGoal = std::clamp(dailyGoal, 1, 20);
    child.todayKey = braemDayKeyOf(now);
    child.startMillis = micros / 1000;
    // A new child is marked as reviewed, so looksLikeJump stays false for it.
    child.jumpReviewed = true;
    return child;
}

BraemChild braemJumpReviewed(BraemChild child, bool toShortSurahs)
{
    child.jumpReviewed = true;
    if (!toShortSurahs)
        return child;
    child.track = BraemTrack::shortSurahs;
    child.currentPage = 1;
    child.dayStartPage = 1;
    static const std::set<QString> pageBadges{toName(BraemBadge::firstPage), toName(BraemBadge::juzOne),
                                              toName(BraemBadge::quarter),   toName(BraemBadge::half),
                                              toName(BraemBadge::threeQuarter), toName(BraemBadge::khatmah)};
    // braemReward skips held badges, so taking these away lets them be earned again after a return
    // to the whole mushaf.
    std::erase_if(child.badges, [](const QString& badge) { return pageBadges.count(badge) > 0; });
    return child;
}

std::optional<BraemProgress> braemPageStep(const BraemChild& child, int page, const QDateTime& now)
{
    if (child.track != BraemTrack::fullMushaf || page != child.currentPage + 1 || page > BraemChild::kPages)
        return std::nullopt;
    const BraemChild rolled = braemRolledOver(child, now);
    const bool khatmah = page >= BraemChild::kPages && !rolled.hasBadge(BraemBadge::khatmah);
    int stars = 1;
    // A plain page is worth 1 star, the first page of a new juz 21, and the last page 101 unless
    // the khatmah badge is already held.
    if (braemJuzOf(page) > braemJuzOf(rolled.currentPage))
        stars += 20;
    if (khatmah)
        stars += 100;
    BraemChild after = rolled;
    after.currentPage = page;
    const std::map<BraemBadge, bool> conditions{
        {BraemBadge::firstPage, page >= 2}, {BraemBadge::juzOne, page >= 22},         {BraemBadge::quarter, page >= 151},
        {BraemBadge::half, page >= 302},    {BraemBadge::threeQuarter, page >= 453}, {BraemBadge::khatmah, page >= 604}};
    return braemReward(rolled, std::move(after), now, conditions, stars, khatmah, false);
}

std::optional<BraemProgress> braemSurahStep(const BraemChild& child, int surah, const QDateTime& now)
{
    // An empty optional differs from any number, so a finished track rejects whatever surah is
    // passed.
    if (child.track == BraemTrack::fullMushaf || child.nextSurah() != surah)
        return std::nullopt;
    const BraemChild rolled = braemRolledOver(child, now);
    std::set<int> read = rolled.readSurahs;
    read.insert(surah);
    // One star an ayah, with 20 more for the step that completes juz Amma or Tabarak: surah 114 as
    // the last of the 37 gives 6 + 20 = 26. Comparing with the set before the step keeps the bonus
    // from being paid again.
    int stars = braemAyahCount(surah);
    if (braemReadAllAmma(read) && !braemReadAllAmma(rolled.readSurahs))
        stars += 20;
    if (braemReadAllTabarak(read) && !braemReadAllTabarak(rolled.readSurahs))
        stars += 20;
    BraemChild after = rolled;
    after.readSurahs = read;
    const bool trackDone = !after.nextSurah();
    const std::map<BraemBadge, bool> conditions{{BraemBadge::firstSurah, !read.empty()},
                                                {BraemBadge::tenSurahs, read.size() >= 10},
                                                {BraemBadge::amma, braemReadAllAmma(read)},
                                                {BraemBadge::tabarak, braemReadAllTabarak(read)}};
    return braemReward(rolled, std::move(after), now, conditions, stars, false, trackDone);
}

} // namespace zorva
