/*
 * Checks the child record and its reward rules first as plain functions on hand-built children,
 * then the store on top of a real profile store in a temporary folder. The rule tests pass a fixed
 * time and compare exact stars, badges and streaks, so their starting children are set up to keep
 * unrelated rewards out of the sum. The store tests place raw JSON in the section, run an
 * operation to its end with test::wait, and compare the section or the files afterwards. The
 * daylight saving test runs in its own time zone.
 */
#include "features/braem/braem_store.h"

#include "mushafcore/testing/quran_fixture.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/scoped_time_zone.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDirIterator>
#include <QFile>

#include <ctime>

#include <gtest/gtest.h>

#include <map>

namespace zorva {
namespace {

// The same calendar day as the todayKey in the helpers below, so a step taken at this time does
// not start a new day unless a test sets an older key.
const QDateTime kNoon(QDate(2026, 3, 10), QTime(12, 0));

// Sets the id that the store tests look up and marks the jump question as answered; the fields not
// set here keep their defaults, which put the child on page 1.
BraemChild braemFreshChild(BraemTrack track = BraemTrack::fullMushaf)
{
    BraemChild child;
    child.id = u"c1"_qs;
    child.track = track;
    child.todayKey = u"2026-03-10"_qs;
    child.jumpReviewed = true;
    return child;
}

// A child on a surah track who read `read` before today, already has today's bonus and the early badges.
BraemChild braemSurahReader(BraemTrack track, std::set<int> read, int stars)
{
    BraemChild child = braemFreshChild(track);
    child.readSurahs = std::move(read);
    // Counts every surah given as read before today, so the one a test adds is the first of the
    // day.
    child.dayStartSurahs = static_cast<int>(child.readSurahs.size());
    // The bonus for today counts as paid already. Without this, a goal met by the step could add 5
    // stars to the sums checked below.
    child.goalDayKey = u"2026-03-10"_qs;
    child.badges = {u"firstSurah"_qs, u"tenSurahs"_qs};
    child.starsTotal = stars;
    return child;
}

TEST(BraemChildTest, StoredRecordsReadLenientlyAndWriteBackInOrder)
{
    // An object without keys shows the default of each field, the values that damaged or older
    // records fall back to.
    const BraemChild empty = BraemChild::fromJson(Json::object());
    EXPECT_EQ(empty.id, u"");
    EXPECT_EQ(empty.gender, BraemGender::male);
    EXPECT_EQ(empty.avatar, u"👦");
    EXPECT_EQ(empty.track, BraemTrack::fullMushaf);
    EXPECT_EQ(empty.currentPage, 1);
    EXPECT_TRUE(empty.readSurahs.empty());
    EXPECT_EQ(empty.dailyGoal, 2);
    EXPECT_EQ(empty.dayStartPage, 1);
    EXPECT_EQ(empty.dayStartSurahs, 0);
    EXPECT_FALSE(empty.jumpReviewed);

    struct Case {
        const char* json;
        int page;
        std::set<int> surahs;
        int goal;
        BraemTrack track;
        BraemGender gender;
    };
    // Numbers out of range are pulled to the nearest limit: page 0 to 1, page 700 to 604, a goal
    // of 25 to 20. A page of 12.9 is cut to 12. In the surah list, 0, 115 and the string are
    // dropped one by one while 36.0 counts as 36, so one bad entry does not cost the rest.
    const std::vector<Case> cases{
        {R"({"currentPage": 0})", 1, {}, 2, BraemTrack::fullMushaf, BraemGender::male},
        {R"({"currentPage": 700, "dailyPages": 25})", 604, {}, 20, BraemTrack::fullMushaf, BraemGender::male},
        {R"({"currentPage": 12.9, "dailyPages": 0, "gender": "female"})", 12, {}, 1, BraemTrack::fullMushaf,
         BraemGender::female},
        {R"({"readSurahs": [0, 1, 114, 115, "5", 36.0], "track": "ammaInOrder"})", 1, {1, 36, 114}, 2,
         BraemTrack::ammaInOrder, BraemGender::male},
        // Values of another type than written read as missing.
        {R"({"currentPage": "9", "readSurahs": "1,2", "track": 3, "gender": "Female", "dailyPages": null})", 1, {}, 2,
         BraemTrack::fullMushaf, BraemGender::male},
    };
    for (const Case& c : cases) {
        const BraemChild child = BraemChild::fromJson(Json::parse(c.json));
        EXPECT_EQ(child.currentPage, c.page) << c.json;
        EXPECT_EQ(child.readSurahs, c.surahs) << c.json;
        EXPECT_EQ(child.dailyGoal, c.goal) << c.json;
        EXPECT_EQ(child.track, c.track) << c.json;
        EXPECT_EQ(child.gender, c.gender) << c.json;
    }

    // Surahs are held in a set and come out sorted, whereas badges keep the order in which they
    // were earned.
    BraemChild child = braemFreshChild(BraemTrack::shortSurahs);
    child.readSurahs = {113, 1, 114};
    child.badges = {u"firstSurah"_qs, u"firstPage"_qs};
    const Json written = child.toJson();
    EXPECT_EQ(written.at("readSurahs"), Json::parse("[1, 113, 114]"));
    EXPECT_EQ(written.at("badges"), Json::parse(R"(["firstSurah", "firstPage"])"));
    // The expected order is not alphabetical, so it holds only while Json keeps keys as inserted
    // and toJson writes them in this sequence.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "gender", "avatar", "track", "currentPage", "readSurahs",
                                              "dailyPages", "todayKey", "dayStartPage", "dayStartSurahs", "goalDayKey",
                                              "starsTotal", "badges", "lastReadDayKey", "currentStreak", "bestStreak",
                                              "startMillis", "jumpReviewed"}));
    // Nothing may be lost on the way out and back, since the store reads and rewrites the whole
    // record at each change.
    EXPECT_EQ(BraemChild::fromJson(written), child);
}

TEST(BraemChildTest, TracksTellTheNextAndOpenSurahAndRanksFollowStars)
{
    BraemChild child = braemFreshChild(BraemTrack::shortSurahs);
    // This track begins with surah 1 and then goes down from 114, so after these two the next is
    // 113.
    child.readSurahs = {1, 114};
    EXPECT_EQ(child.nextSurah(), 113);
    for (int surah : braemTrackSurahs(BraemTrack::shortSurahs))
        child.readSurahs.insert(surah);
    EXPECT_EQ(child.nextSurah(), std::nullopt);
    // With the track finished there is no next surah, but openSurah still gives one to show: the
    // first of the track.
    EXPECT_EQ(child.openSurah(), 1);
    EXPECT_TRUE(child.isComplete());
    EXPECT_DOUBLE_EQ(child.progress(), 1.0);
    EXPECT_EQ(braemTrackSurahs(BraemTrack::shortSurahs).size(), 49u);

    BraemChild amma = braemFreshChild(BraemTrack::ammaInOrder);
    // Surah 1 lies outside this track, which starts at 78. It adds nothing to the progress on the
    // track but still counts as read today.
    amma.readSurahs = {1};
    EXPECT_EQ(amma.trackSurahsRead(), 0);
    EXPECT_EQ(amma.surahsToday(), 1);
    EXPECT_EQ(amma.nextSurah(), 78);

    // The track through the whole mushaf moves by pages, so both surah questions have no answer.
    const BraemChild whole = braemFreshChild();
    EXPECT_EQ(whole.nextSurah(), std::nullopt);
    EXPECT_EQ(whole.openSurah(), std::nullopt);

    // Stars, the tier they give, and the stars still missing. The pairs sit on both sides of a
    // limit: 49 is one short of the first tier, 50 reaches it and leaves 100 to go, and from 1400
    // on the top tier has nothing above it.
    const std::vector<std::tuple<int, int, int>> ranks{{0, 0, 50}, {49, 0, 1}, {50, 1, 100}, {1399, 5, 1}, {1400, 6, 0}, {5000, 6, 0}};
    for (const auto& [stars, tier, toNext] : ranks) {
        BraemChild ranked = braemFreshChild();
        ranked.starsTotal = stars;
        EXPECT_EQ(ranked.rankTier(), tier) << stars;
        EXPECT_EQ(ranked.starsToNextRank(), toNext) << stars;
    }
}

TEST(BraemChildTest, AyahCountsAndJuzStartsAgreeWithTheQuranText)
{
    // Takes the page of the first ayah met for each juz, which is its start because the surahs and
    // their ayahs are walked in order.
    std::map<int, int> firstPageOfJuz;
    for (const mushafcore::SurahModel& surah : mushafcore::test::generatedSurahs()) {
        EXPECT_EQ(braemAyahCount(surah.number), static_cast<int>(surah.ayahs.size())) << surah.number;
        for (const mushafcore::AyahModel& ayah : surah.ayahs)
            if (!firstPageOfJuz.count(ayah.juz))
                firstPageOfJuz[ayah.juz] = ayah.storedPage;
    }
    // An assertion that stops the test, because the loop below would pass without checking
    // anything if the map were empty.
    ASSERT_EQ(firstPageOfJuz.size(), 30u);
    for (const auto& [juz, page] : firstPageOfJuz) {
        EXPECT_EQ(braemJuzOf(page), juz) << page;
        // Looks at both sides of each boundary: the page on which a juz starts belongs to it, and
        // the page before belongs to the previous one. Page 1 has no page before it.
        if (page > 1) {
            EXPECT_EQ(braemJuzOf(page - 1), juz - 1) << page;
        }
    }
    // Numbers outside 1 to 114 give 0.
    EXPECT_EQ(braemAyahCount(0), 0);
    EXPECT_EQ(braemAyahCount(115), 0);
}

TEST(BraemRewardTest, PagesEarnStarsBadgesTheDailyBonusAndAKhatmahOnce)
{
    BraemChild child = braemFreshChild();
    // Only the next page counts.
    for (int page : {1, 3, 0, 605})
        EXPECT_EQ(braemPageStep(child, page, kNoon), std::nullopt) << page;

    // One page out of a goal of two: a single star and the first badge, while goalDayKey stays
    // unset because the goal is not met yet.
    std::optional<BraemProgress> step = braemPageStep(child, 2, kNoon);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->stars, 1);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::firstPage});
    EXPECT_EQ(step->child.currentStreak, 1);
    EXPECT_EQ(step->child.goalDayKey, u"");
    // One star for the page and 5 for meeting the goal. The goal day is then marked, so the third
    // page earns 1 again and the total is 1 + 6 + 1 = 8.
    step = braemPageStep(step->child, 3, kNoon);
    EXPECT_EQ(step->stars, 6) << "the second page meets the goal of two";
    EXPECT_TRUE(step->newBadges.empty());
    EXPECT_EQ(step->child.goalDayKey, u"2026-03-10");
    step = braemPageStep(step->child, 4, kNoon);
    EXPECT_EQ(step->stars, 1);
    EXPECT_EQ(step->child.starsTotal, 8);
    EXPECT_EQ(step->child.currentStreak, 1) << "two steps on one day count once";

    // Reaching page 22 completes the first juz: 1 star for the page and 20 for the juz. Starting
    // the day at 21 keeps the daily bonus out, since only one page of two is read.
    BraemChild far = braemFreshChild();
    far.currentPage = far.dayStartPage = 21;
    far.badges = {u"firstPage"_qs};
    step = braemPageStep(far, 22, kNoon);
    EXPECT_EQ(step->stars, 21);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::juzOne});

    BraemChild last = braemFreshChild();
    last.currentPage = last.dayStartPage = 603;
    // The earlier milestones are already held, so the khatmah is the only new badge.
    last.badges = {u"firstPage"_qs, u"juzOne"_qs, u"quarter"_qs, u"half"_qs, u"threeQuarter"_qs};
    last.starsTotal = 1390;
    // The last page gives 1 star and the khatmah 100. From 1390 that makes 1491, which passes 1400
    // and so reports the top tier as a new rank.
    step = braemPageStep(last, 604, kNoon);
    EXPECT_EQ(step->stars, 101);
    EXPECT_TRUE(step->khatmah);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::khatmah});
    EXPECT_EQ(step->newRank, 6);
    EXPECT_EQ(braemPageStep(step->child, 605, kNoon), std::nullopt);
}

TEST(BraemRewardTest, StreaksGrowDayByDayAndEarnTheirBadges)
{
    struct Case {
        const char* lastRead;
        int streak;
        int expected;
        std::vector<BraemBadge> badges;
    };
    // Reading on the day after the last one adds a day, a gap starts again at 1, and a second step
    // on the same day changes nothing. The last case earns both badges at 30 days because the
    // child does not hold the badge for a week yet: a badge is due once its length is reached or
    // passed.
    const std::vector<Case> cases{
        {"2026-03-09", 3, 4, {}},
        {"2026-03-08", 3, 1, {}},
        {"2026-03-10", 3, 3, {}},
        {"2026-03-09", 6, 7, {BraemBadge::streakWeek}},
        {"2026-03-09", 29, 30, {BraemBadge::streakWeek, BraemBadge::streakMonth}},
    };
    for (const Case& c : cases) {
        BraemChild child = braemFreshChild();
        // One page into the day and with the first page badge held, so that only streak badges can
        // show up as new.
        child.currentPage = child.dayStartPage = 10;
        child.badges = {u"firstPage"_qs};
        child.lastReadDayKey = QString::fromLatin1(c.lastRead);
        child.currentStreak = child.bestStreak = c.streak;
        const std::optional<BraemProgress> step = braemPageStep(child, 11, kNoon);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->child.currentStreak, c.expected) << c.lastRead << " " << c.streak;
        // The best streak does not fall with the current one: after the gap the current streak is
        // 1 and the best is still 3.
        EXPECT_EQ(step->child.bestStreak, std::max(c.streak, c.expected));
        EXPECT_EQ(step->newBadges, c.badges) << c.lastRead << " " << c.streak;
    }
    // A new day counts from where the child stands.
    BraemChild yesterday = braemFreshChild();
    yesterday.todayKey = u"2026-03-09"_qs;
    yesterday.currentPage = 40;
    yesterday.dayStartPage = 30;
    // The day changes before the page is counted, so dayStartPage moves from 30 to 40 and today's
    // count is 41 - 40 = 1 rather than 11.
    const std::optional<BraemProgress> step = braemPageStep(yesterday, 41, kNoon);
    EXPECT_EQ(step->child.todayKey, u"2026-03-10");
    EXPECT_EQ(step->child.dayStartPage, 40);
    EXPECT_EQ(step->child.doneToday(), 1);
}

TEST(BraemRewardTest, SurahsAreFinishedInTrackOrderWithTheirAyahsAsStars)
{
    BraemChild child = braemFreshChild(BraemTrack::shortSurahs);
    std::optional<BraemProgress> step = braemSurahStep(child, 1, kNoon);
    ASSERT_TRUE(step);
    // Surah 1 has 7 ayahs and gives as many stars; one surah does not meet the goal of two.
    EXPECT_EQ(step->stars, 7);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::firstSurah});
    EXPECT_EQ(step->child.nextSurah(), 114);
    // 114 comes next, so 113 would skip one and is refused.
    EXPECT_EQ(braemSurahStep(step->child, 113, kNoon), std::nullopt);
    EXPECT_EQ(braemSurahStep(braemFreshChild(), 1, kNoon), std::nullopt) << "the whole mushaf has no surahs";

    // Surah 1 and everything from 114 down to 79, which leaves 78 as the next on this track and
    // the last one missing from 78 to 114.
    std::set<int> allButNaba{1};
    for (int surah = 114; surah >= 79; --surah)
        allButNaba.insert(surah);
    const BraemChild nearlyAmma = braemSurahReader(BraemTrack::shortSurahs, allButNaba, 600);
    // 40 ayahs plus 20 for completing 78 to 114. The track is not done, because the short surahs
    // go on below 78.
    step = braemSurahStep(nearlyAmma, 78, kNoon);
    EXPECT_EQ(step->stars, 60);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::amma});
    EXPECT_FALSE(step->trackDone);

    // Surah 1 is left out on purpose: the badge depends on 78 to 114 alone.
    std::set<int> allButNas;
    for (int surah = 78; surah <= 113; ++surah)
        allButNas.insert(surah);
    const BraemChild lastOfAmma = braemSurahReader(BraemTrack::ammaInOrder, allButNas, 45);
    // 6 ayahs plus 20 for the completed group. Here the same surah also ends the track, which runs
    // exactly from 78 to 114.
    step = braemSurahStep(lastOfAmma, 114, kNoon);
    EXPECT_EQ(step->stars, 26);
    EXPECT_EQ(step->newBadges, std::vector<BraemBadge>{BraemBadge::amma});
    EXPECT_TRUE(step->trackDone);
    EXPECT_EQ(step->newRank, 1) << "45 and 26 stars cross 50";
    EXPECT_EQ(step->child.nextSurah(), std::nullopt);
}

TEST(BraemChildTest, AJumpIsAMorePagesThanTwentyADaySinceTheStartAllow)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    struct Case {
        qint64 hoursSinceStart;
        int page;
        bool jump;
    };
    // The limit is page 1 plus 20 pages for each day begun since the start: 21 on the first day,
    // 41 after 24 hours, 61 after 48. Only full spans of 24 hours count, so 23 hours still allow
    // just 21.
    const std::vector<Case> cases{
        {0, 21, false},  {0, 22, true},   {23, 21, false}, {24, 41, false},
        {24, 42, true},  {48, 61, false}, {48, 62, true},  {-72, 22, true}, // a start in the future is day 0
    };
    for (const Case& c : cases) {
        BraemChild child;
        child.startMillis = start.toMSecsSinceEpoch();
        child.currentPage = c.page;
        EXPECT_EQ(child.looksLikeJump(start.addSecs(c.hoursSinceStart * 3600)), c.jump) << c.hoursSinceStart << "h " << c.page;
    }
    // Page 300 on the first day is far above the limit, and once the question has been answered it
    // is not raised again.
    BraemChild answered;
    answered.startMillis = start.toMSecsSinceEpoch();
    answered.currentPage = 300;
    EXPECT_TRUE(answered.looksLikeJump(start));
    answered.jumpReviewed = true;
    EXPECT_FALSE(answered.looksLikeJump(start));
    BraemChild onSurahs = answered;
    onSurahs.jumpReviewed = false;
    // On a surah track the page says nothing about the child's reading, so the same high page is
    // no jump.
    onSurahs.track = BraemTrack::shortSurahs;
    EXPECT_FALSE(onSurahs.looksLikeJump(start));
    BraemChild noStart = answered;
    noStart.jumpReviewed = false;
    noStart.startMillis = 0;
    EXPECT_FALSE(noStart.looksLikeJump(start)) << "records written without a start are never a jump";
}

// Clocks change in Berlin on 29 March 2026 (a day of 23 hours) and 25 October 2026 (25 hours).
class BraemDaylightSavingTest : public ::testing::Test {
protected:
    // A member, so the zone is set before the test body builds its first local time and stays in
    // force until the fixture is destroyed.
    test::ScopedTimeZone m_zone{"Europe/Berlin"};
};

TEST_F(BraemDaylightSavingTest, AStreakGrowsByCalendarDayAcrossAChangeOfClocks)
{
    // The zone really is in force: without its data the days would last 24 hours and
    // the cases below would prove nothing.
    const auto hoursOf = [](QDate day) {
        // Measures the real time between two local midnights, which is 23, 24 or 25 hours
        // depending on the change of clocks.
        return QDateTime(day, QTime(0, 0)).secsTo(QDateTime(day.addDays(1), QTime(0, 0))) / 3600;
    };
    ASSERT_EQ(hoursOf(QDate(2026, 3, 29)), 23) << "Europe/Berlin's zone data is needed (tzdata)";
    ASSERT_EQ(hoursOf(QDate(2026, 10, 25)), 25);
    ASSERT_EQ(hoursOf(QDate(2026, 3, 30)), 24);
    struct Case {
        QDateTime now;
        const char* lastRead;
        int expected;
    };
    // In the first case, 24 hours before 00:30 on 30 March is 23:30 on 28 March, so a rule that
    // subtracts hours would miss the 29th and break the streak. The last case is the reverse: the
    // child last read on the 28th, which such a rule would take for yesterday, and the streak must
    // start again at 1.
    const std::vector<Case> cases{
        // Just after midnight following the short day: 24 hours back is two calendar days back.
        {QDateTime(QDate(2026, 3, 30), QTime(0, 30)), "2026-03-29", 5},
        // Late on the long day: 24 hours back is still the same day.
        {QDateTime(QDate(2026, 10, 25), QTime(23, 30)), "2026-10-24", 5},
        {QDateTime(QDate(2026, 10, 26), QTime(0, 10)), "2026-10-25", 5},
        {QDateTime(QDate(2026, 3, 30), QTime(0, 30)), "2026-03-28", 1},
    };
    for (const Case& c : cases) {
        BraemChild child = braemFreshChild();
        // The stored day is the day of the last reading, so each step also has to start a new day.
        child.todayKey = QString::fromLatin1(c.lastRead);
        child.currentPage = child.dayStartPage = 10;
        child.badges = {u"firstPage"_qs};
        child.lastReadDayKey = QString::fromLatin1(c.lastRead);
        child.currentStreak = child.bestStreak = 4;
        const std::optional<BraemProgress> step = braemPageStep(child, 11, c.now);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->child.currentStreak, c.expected) << c.now.toString(Qt::ISODate).toStdString();
        // The key follows the local date of the given time. Shortly after midnight the UTC date
        // would still be the day before.
        EXPECT_EQ(step->child.lastReadDayKey, c.now.date().toString(u"yyyy-MM-dd"));
    }
}

// The store over a real profile store in a temporary folder.
class BraemStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operations under test need an active profile, so it is loaded first. Calling value()
        // makes the setup throw if there is none, instead of letting every test meet empty
        // results.
        test::wait(profiles.load(&store));
        id = profiles.activeId().value();
    }
    // Writes the section directly, past BraemStore, so that a test can plant entries and damage
    // that the store itself would not produce.
    void putSection(const Json& section) { test::wait(profiles.writeToolData(id, BraemStore::kSection, section)); }
    Json section() { return test::wait(profiles.readToolData(id, BraemStore::kSection)); }
    // Every stored byte under the profiles folder, to tell that nothing was written
    // (the store's own backups aside: reading may leave one).
    QByteArray fileBytes()
    {
        QStringList files;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString name = it.next(); !name.endsWith(u".bak"))
                files << name;
        // A directory iterator promises no order, and without sorting two equal folders could give
        // different bytes.
        files.sort();
        QByteArray all;
        for (const QString& name : files) {
            // The name goes in along with the contents, so a file that is added, removed or
            // renamed shows up as a difference too.
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                all += name.toUtf8() + file.readAll();
        }
        return all;
    }

    // Members are built in this order: the store needs the folder and the clock, and the manager
    // needs the clock. They are destroyed in reverse, so the folder outlives what uses it.
    test::TempDir dir;
    // No test here moves the clock, so children created one after another begin with the same
    // time.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    QString id;
};

TEST_F(BraemStoreTest, OnlyTheNextPageIsRecordedAndStored)
{
    // Three neighbours in one list: another child, a child with a key that the record does not
    // know, and an entry that is not a child. The write further down must leave all but the
    // changed fields alone.
    BraemChild other = braemFreshChild();
    other.id = u"c0"_qs;
    other.currentPage = 300;
    Json child = braemFreshChild().toJson();
    child["note"] = "kept";
    putSection(Json{{"children", Json::array({other.toJson(), child, "not a child"})}, {"theme", "stars"}});
    // Read back through the store instead of reusing the value written, so that both sides of the
    // later comparisons have taken the same path.
    const Json before = section();

    // The page the child is on (the screen settles there first) and a skipped page write nothing.
    for (int page : {1, 3}) {
        const std::optional<BraemProgress> none = test::wait(BraemStore::recordPage(profiles, u"c1"_qs, page));
        // A step that does not apply still returns the child, so the caller has something to show.
        // Only an unknown id, checked after the loop, returns none.
        ASSERT_TRUE(none) << page;
        EXPECT_FALSE(none->hasReward()) << page;
        EXPECT_EQ(none->child.currentPage, 1);
        EXPECT_EQ(section(), before) << page;
    }
    EXPECT_EQ(test::wait(BraemStore::recordPage(profiles, u"nobody"_qs, 2)), std::nullopt);

    const std::optional<BraemProgress> step = test::wait(BraemStore::recordPage(profiles, u"c1"_qs, 2));
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->hasReward());
    EXPECT_EQ(step->stars, 1);
    const Json after = section();
    EXPECT_EQ(after.at("theme"), "stars");
    // The entry that is not a child also keeps its place, so the positions in the list do not
    // shift.
    ASSERT_EQ(after.at("children").size(), 3u);
    EXPECT_EQ(after.at("children")[0], before.at("children")[0]) << "the other child is untouched";
    EXPECT_EQ(after.at("children")[1].at("currentPage"), 2);
    EXPECT_EQ(after.at("children")[1].at("note"), "kept");
    EXPECT_EQ(after.at("children")[2], "not a child");
    EXPECT_EQ(test::wait(BraemStore::get(profiles, u"c1"_qs))->currentPage, 2);
    EXPECT_EQ(test::wait(BraemStore::get(profiles, u"c0"_qs))->currentPage, 300);
}

TEST_F(BraemStoreTest, ASurahIsRecordedOnlyWhenItIsTheNextOne)
{
    putSection(Json{{"children", Json::array({braemFreshChild(BraemTrack::ammaInOrder).toJson()})}});
    const Json before = section();
    // The track starts at 78, so 79 is refused: the result carries no reward and the section stays
    // equal.
    std::optional<BraemProgress> step = test::wait(BraemStore::recordSurah(profiles, u"c1"_qs, 79));
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->hasReward());
    EXPECT_EQ(section(), before);
    step = test::wait(BraemStore::recordSurah(profiles, u"c1"_qs, 78));
    // The 40 ayahs of surah 78 and no bonus, as one surah is only half of the goal.
    EXPECT_EQ(step->stars, 40);
    EXPECT_EQ(step->child.nextSurah(), 79);
    EXPECT_EQ(section().at("children")[0].at("readSurahs"), Json::array({78}));
    EXPECT_EQ(test::wait(BraemStore::recordPage(profiles, u"c1"_qs, 2))->hasReward(), false)
        << "a surah track has no pages to record";
}

TEST_F(BraemStoreTest, ChildrenAreAddedNewestFirstEditedAnsweredAndRemoved)
{
    // The section exists but has no list, which reads as no children; the first create then starts
    // the list beside the other key.
    putSection(Json{{"theme", "stars"}});
    EXPECT_TRUE(test::wait(BraemStore::list(profiles)).empty());

    struct Made {
        const char* name;
        int goal;
        int storedGoal;
    };
    // Goals on both sides of the allowed range: 0 is stored as 1 and 25 as 20. The clock stands
    // still between the rounds, so the ids differ only because create moves on from a taken one.
    for (const Made& m : std::vector<Made>{{"  Sara  ", 0, 1}, {"Omar", 25, 20}, {"Hind", 5, 5}}) {
        const std::optional<BraemChild> child = test::wait(BraemStore::create(
            profiles, QString::fromUtf8(m.name), BraemGender::female, u"🐱"_qs, BraemTrack::fullMushaf, m.goal));
        ASSERT_TRUE(child);
        EXPECT_EQ(child->dailyGoal, m.storedGoal) << m.name;
    }
    std::vector<BraemChild> children = test::wait(BraemStore::list(profiles));
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].name, u"Hind") << "the newest comes first";
    EXPECT_EQ(children[2].name, u"Sara") << "the name is trimmed";
    // A copy, because the vector is assigned again further down while this child's id is still
    // needed.
    const BraemChild sara = children[2];
    EXPECT_EQ(sara.todayKey, u"2026-03-10");
    EXPECT_EQ(sara.startMillis, clock.now().toMSecsSinceEpoch());
    EXPECT_TRUE(sara.jumpReviewed) << "a child made here started at the beginning";
    EXPECT_NE(children[0].id, children[1].id) << "children made within one tick of the clock keep apart";
    EXPECT_NE(children[1].id, children[2].id);
    EXPECT_EQ(section().at("theme"), "stars");

    // Progress stays across an edit, also a change of track.
    ASSERT_TRUE(test::wait(BraemStore::recordPage(profiles, sara.id, 2)));
    // Sara's goal is 1, so the page recorded just before earned 1 star and the bonus of 5. The
    // edit changes the track and cuts the goal from 40 to 20 but must leave those 6 stars and the
    // page.
    const std::optional<BraemChild> edited = test::wait(BraemStore::updateProfile(
        profiles, sara.id, u" Sarah "_qs, BraemGender::female, u"🦋"_qs, BraemTrack::ammaInOrder, 40));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, u"Sarah");
    EXPECT_EQ(edited->track, BraemTrack::ammaInOrder);
    EXPECT_EQ(edited->dailyGoal, 20);
    EXPECT_EQ(edited->currentPage, 2);
    EXPECT_EQ(edited->starsTotal, 6) << "a page and the bonus of a goal of one page";
    EXPECT_EQ(edited->badges, std::vector<QString>{u"firstPage"_qs});
    EXPECT_EQ(test::wait(BraemStore::updateProfile(profiles, u"nobody"_qs, u"X"_qs, BraemGender::male, u"👦"_qs,
                                                   BraemTrack::fullMushaf, 2)),
              std::nullopt);

    // Removing rewrites the list even when no id matches, so it is the contents that are compared
    // here, not whether a write took place.
    const Json before = section();
    test::wait(BraemStore::remove(profiles, u"nobody"_qs));
    EXPECT_EQ(section(), before) << "removing an unknown child leaves the list as it was";
    test::wait(BraemStore::remove(profiles, sara.id));
    children = test::wait(BraemStore::list(profiles));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name, u"Hind");
    EXPECT_EQ(children[1].name, u"Omar");
}

TEST_F(BraemStoreTest, TheJumpAnswerMovesToShortSurahsKeepingStarsAndOtherBadges)
{
    BraemChild jumped = braemFreshChild();
    jumped.jumpReviewed = false;
    jumped.currentPage = jumped.dayStartPage = 300;
    jumped.starsTotal = 77;
    jumped.readSurahs = {1};
    // Three badges earned by pages and one earned by a streak, to tell which kind the move to
    // another track takes away.
    jumped.badges = {u"firstPage"_qs, u"juzOne"_qs, u"streakWeek"_qs, u"quarter"_qs};
    struct Case {
        bool toShortSurahs;
        BraemTrack track;
        int page;
        std::vector<QString> badges;
    };
    // Answering no only marks the question as answered. Answering yes changes the track, returns
    // the page to 1 and drops the badges for pages, since that reading is no longer claimed; the
    // badge for the streak, the stars and the surahs stay.
    const std::vector<Case> cases{
        {false, BraemTrack::fullMushaf, 300, jumped.badges},
        {true, BraemTrack::shortSurahs, 1, {u"streakWeek"_qs}},
    };
    for (const Case& c : cases) {
        // Planted anew for each case, because the answer before has already changed the stored
        // child.
        putSection(Json{{"children", Json::array({jumped.toJson()})}});
        const std::optional<BraemChild> answered = test::wait(BraemStore::reviewJump(profiles, u"c1"_qs, c.toShortSurahs));
        ASSERT_TRUE(answered);
        EXPECT_TRUE(answered->jumpReviewed);
        EXPECT_EQ(answered->track, c.track);
        EXPECT_EQ(answered->currentPage, c.page);
        // The start of the day moves with the page. Left at 300 with the page at 1, it would put
        // today's count out of step.
        EXPECT_EQ(answered->dayStartPage, c.page);
        EXPECT_EQ(answered->badges, c.badges);
        EXPECT_EQ(answered->starsTotal, 77);
        EXPECT_EQ(answered->readSurahs, std::set<int>{1});
        EXPECT_EQ(test::wait(BraemStore::get(profiles, u"c1"_qs)), answered) << "the answer is stored";
    }
    EXPECT_EQ(test::wait(BraemStore::reviewJump(profiles, u"nobody"_qs, true)), std::nullopt);
}

TEST_F(BraemStoreTest, OverlappingChangesToTheListAllLand)
{
    putSection(Json{{"children", Json::array({braemFreshChild().toJson()})}});
    // Started together, none awaited before the others begin.
    auto adding = BraemStore::create(profiles, u"Omar"_qs, BraemGender::male, u"👦"_qs, BraemTrack::shortSurahs, 2);
    // This step reads the list while the create before it may still be under way. It must apply to
    // the newer list, or the child being added would disappear.
    auto stepping = BraemStore::recordPage(profiles, u"c1"_qs, 2);
    auto answering = BraemStore::reviewJump(profiles, u"c1"_qs, false);
    auto adding2 = BraemStore::create(profiles, u"Hind"_qs, BraemGender::female, u"👧"_qs, BraemTrack::shortSurahs, 2);
    test::wait(std::move(adding));
    test::wait(std::move(stepping));
    test::wait(std::move(answering));
    test::wait(std::move(adding2));
    const std::vector<BraemChild> children = test::wait(BraemStore::list(profiles));
    // Both new children and the first one are there, so no write put back an older copy of the
    // list.
    ASSERT_EQ(children.size(), 3u);
    std::set<QString> names;
    for (const BraemChild& child : children)
        names.insert(child.name);
    EXPECT_EQ(names, (std::set<QString>{u""_qs, u"Omar"_qs, u"Hind"_qs}));
    const std::optional<BraemChild> stepped = test::wait(BraemStore::get(profiles, u"c1"_qs));
    // The answer given after the step changes the same child. Page 2 and the one star remain only
    // if it worked on the record that the step had stored.
    EXPECT_EQ(stepped->currentPage, 2) << "the reward step was not undone by the edits around it";
    EXPECT_EQ(stepped->starsTotal, 1);
}

TEST_F(BraemStoreTest, ADamagedChildrenValueIsAClearErrorAndStaysAsItWas)
{
    // A string, an object that looks like a single child, and a number: none of them is a list,
    // and none may be taken for one or replaced.
    for (const Json& damaged : {Json("c1"), Json::object({{"id", "c1"}}), Json(12)}) {
        putSection(Json{{"children", damaged}});
        // Comparing the files is stricter than comparing the section, as it would also reveal a
        // write that stored equal contents in another form.
        const QByteArray before = fileBytes();
        EXPECT_THROW(test::wait(BraemStore::get(profiles, u"c1"_qs)), BraemDataError) << damaged.dump();
        // The steps fail on their first read, before a write is queued. Creating and removing have
        // no such read and fail inside the transform, and that error must reach the awaiting
        // caller as well.
        EXPECT_THROW(test::wait(BraemStore::recordPage(profiles, u"c1"_qs, 2)), BraemDataError) << damaged.dump();
        EXPECT_THROW(test::wait(BraemStore::recordSurah(profiles, u"c1"_qs, 1)), BraemDataError) << damaged.dump();
        EXPECT_THROW(test::wait(BraemStore::create(profiles, u"A"_qs, BraemGender::male, u"👦"_qs, BraemTrack::fullMushaf, 2)),
                     BraemDataError)
            << damaged.dump();
        EXPECT_THROW(test::wait(BraemStore::remove(profiles, u"c1"_qs)), BraemDataError) << damaged.dump();
        // Listing is the one operation that tolerates the damage, so a screen of children can
        // still open, with nothing on it.
        EXPECT_TRUE(test::wait(BraemStore::list(profiles)).empty());
        EXPECT_EQ(section().at("children"), damaged);
        EXPECT_EQ(fileBytes(), before);
    }
    // No list yet is simply no children.
    putSection(Json::object());
    // A missing list gives none without an error, which sets it apart from the damaged values
    // above.
    EXPECT_EQ(test::wait(BraemStore::get(profiles, u"c1"_qs)), std::nullopt);
}

} // namespace
} // namespace zorva
