// The khatmah record's JSON, the plan arithmetic and the khair daily snapshot,
// against tables written from the plans' rules and against quran-meta.

#include "features/khatmah/khair_daily.h"
#include "features/khatmah/khatmah.h"
#include "features/khatmah/khatmah_plan.h"

#include "support/quran_meta.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json khatmahJson(const char* text) { return Json::parse(text); }

// Pages of portions as "first-last".
std::vector<std::string> spans(const std::vector<KhatmahWird>& wirds)
{
    // Plain strings make a failed comparison readable and keep the expected tables short.
    std::vector<std::string> out;
    for (const KhatmahWird& w : wirds)
        out.push_back(std::to_string(w.firstPage) + "-" + std::to_string(w.lastPage));
    return out;
}

Khatmah khatmahOf(KhatmahPlan plan, int startPage, int days = 30)
{
    // Nothing here is derived from the plan: a sahaba khatmah gets the `days` it is given, so a
    // test has to pass the length that fits its start page. The day starts one page earlier, so
    // the start page counts as read today.
    Khatmah k;
    k.id = u"k"_qs;
    k.plan = plan;
    k.startPage = startPage;
    k.currentPage = startPage;
    k.dayStartPage = startPage - 1;
    k.targetDays = days;
    return k;
}

// Noon by default, far from midnight, so that only the tests about the edge of a day need to give
// a time.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

TEST(KhatmahRecordTest, ReadsDefaultsClampsAndWritesItsKeysInOrder)
{
    const KhatmahRecord empty = KhatmahRecord::fromJson(khatmahJson("{}"));
    EXPECT_TRUE(empty.khatmahs.empty());
    EXPECT_EQ(empty.archivedRounds, 0);
    EXPECT_EQ(empty.toJson(), khatmahJson(R"({"khatmahs": [], "archivedRounds": 0})"));

    const Khatmah fresh = Khatmah::fromJson(khatmahJson("{}"));
    EXPECT_EQ(fresh.id, u"");
    EXPECT_EQ(fresh.name, u"");
    EXPECT_EQ(fresh.targetDays, 30);
    EXPECT_EQ(fresh.currentPage, 1);
    EXPECT_EQ(fresh.dayStartPage, 0);
    EXPECT_EQ(fresh.startPage, 1);
    EXPECT_EQ(fresh.reminderMinutes, 1200);
    EXPECT_EQ(fresh.plan, KhatmahPlan::even);
    EXPECT_EQ(fresh.unit, KhatmahUnit::juz);
    EXPECT_TRUE(fresh.surahs.empty() && fresh.rounds.empty());
    EXPECT_FALSE(fresh.done);
    EXPECT_EQ(fresh.startMillis + fresh.doneMillis + fresh.openedMillis, 0);

    // Each row sets the keys it is about, and all other columns must come out as defaults. Numbers
    // out of range are clamped and fractions cut off, so 700.9 gives page 604. Unknown or
    // differently cased names fall back to the default plan and unit. In the surah list 0, 115 and
    // "3" are dropped, 1.5 becomes 1, and the rest is sorted with its duplicate kept: {1, 2, 2}.
    const struct {
        const char* object;
        int reminder;
        KhatmahPlan plan;
        KhatmahUnit unit;
        std::vector<int> surahs;
        int page;
    } cases[] = {
        {R"({"reminderMinutes": -30})", -1, KhatmahPlan::even, KhatmahUnit::juz, {}, 1},
        {R"({"reminderMinutes": 2000})", 1439, KhatmahPlan::even, KhatmahUnit::juz, {}, 1},
        {R"({"reminderMinutes": 12.7})", 12, KhatmahPlan::even, KhatmahUnit::juz, {}, 1},
        {R"({"plan": "Sahaba", "unit": "Juz"})", 1200, KhatmahPlan::even, KhatmahUnit::juz, {}, 1},
        {R"({"plan": "parts", "unit": "hizb", "currentPage": 700.9})", 1200, KhatmahPlan::parts, KhatmahUnit::hizb, {},
         604},
        {R"({"plan": 3, "unit": null, "currentPage": -4})", 1200, KhatmahPlan::even, KhatmahUnit::juz, {}, 1},
        {R"({"surahs": [0, 2, "3", 115, 2, 1.5]})", 1200, KhatmahPlan::even, KhatmahUnit::juz, {1, 2, 2}, 1},
    };
    for (const auto& c : cases) {
        const Khatmah k = Khatmah::fromJson(khatmahJson(c.object));
        EXPECT_EQ(k.reminderMinutes, c.reminder) << c.object;
        EXPECT_EQ(k.plan, c.plan) << c.object;
        EXPECT_EQ(k.unit, c.unit) << c.object;
        EXPECT_EQ(k.surahs, c.surahs) << c.object;
        EXPECT_EQ(k.currentPage, c.page) << c.object;
    }
    // Stricter than the fields above: 2.0 is not cut to 2 but counts as 0, like a negative number
    // or a string.
    for (const char* archived : {R"({"archivedRounds": 2.0})", R"({"archivedRounds": -1})", R"({"archivedRounds": "3"})"})
        EXPECT_EQ(KhatmahRecord::fromJson(khatmahJson(archived)).archivedRounds, 0) << archived;

    Khatmah k = fresh;
    k.id = u"42"_qs;
    k.surahs = {18, 36};
    k.rounds = {{5, 9}};
    const Json written = k.toJson();
    // The keys are collected in the order in which they are written, because that order is part of
    // what is checked. Comparing parsed objects would not state it as plainly.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "targetDays", "startMillis", "currentPage", "todayKey",
                                              "dayStartPage", "done", "startPage", "reminderMinutes", "plan", "surahs",
                                              "ayahUq", "completions", "openedMillis", "unit", "doneMillis", "rounds"}));
    EXPECT_EQ(written.at("rounds"), khatmahJson(R"([{"start": 5, "done": 9}])"));
    EXPECT_EQ(Khatmah::fromJson(written), k);
}

TEST(KhatmahRecordTest, AValueOfTheWrongTypeMakesTheSectionUnreadable)
{
    // Each text holds one value of the wrong JSON type, such as a string for a page or an object
    // for a list. One bad value makes the whole section fail, unlike an unknown plan name, which
    // only falls back.
    for (const char* broken :
         {R"({"khatmahs": [{"currentPage": "12"}]})", R"({"khatmahs": [{"done": 1}]})",
          R"({"khatmahs": [{"surahs": {}}]})", R"({"khatmahs": [{"name": 5}]})",
          R"({"khatmahs": [{"rounds": [{"start": "x"}]}]})", R"({"khatmahs": [{"rounds": {}}]})"})
        EXPECT_THROW(KhatmahRecord::fromJson(khatmahJson(broken)), KhatmahFormatError) << broken;
    // Elements that are not objects are skipped, as is a "khatmahs" that is not a list.
    EXPECT_EQ(KhatmahRecord::fromJson(khatmahJson(R"({"khatmahs": [1, "x", {}]})")).khatmahs.size(), 1u);
    EXPECT_TRUE(KhatmahRecord::fromJson(khatmahJson(R"({"khatmahs": {"a": {}}})")).khatmahs.empty());
}

TEST(KhatmahRecordTest, CompletedCountAndReplacing)
{
    Khatmah a = khatmahOf(KhatmahPlan::even, 1);
    a.id = u"a"_qs;
    a.completions = 1;
    a.done = true;
    Khatmah b = khatmahOf(KhatmahPlan::even, 1);
    b.id = u"b"_qs;
    KhatmahRecord record;
    record.khatmahs = {a, b};
    record.archivedRounds = 2;
    // 2 archived rounds, 1 earlier completion of a and its finished current round make 4; b adds
    // nothing.
    EXPECT_EQ(record.completedCount(), 4);

    // The callback would return an empty khatmah, so an equal record shows that an unknown id
    // replaces nothing.
    EXPECT_EQ(record.replacing(u"nobody"_qs, [](const Khatmah&) { return Khatmah(); }), record);
    const KhatmahRecord changed = record.replacing(u"b"_qs, [](const Khatmah& k) {
        Khatmah moved = k;
        moved.currentPage = 9;
        return moved;
    });
    EXPECT_EQ(changed.khatmahs[0], a);
    EXPECT_EQ(changed.khatmahs[1].currentPage, 9);
}

TEST(KhatmahPlanTest, EvenSplits)
{
    Khatmah month = khatmahOf(KhatmahPlan::even, 1, 30);
    // 604 pages over 30 days are 20 each with 4 left over, and the first four days take one more:
    // 4 x 21 = 84, so the fifth portion begins at page 85.
    const std::vector<KhatmahWird> wirds = month.wirds();
    ASSERT_EQ(wirds.size(), 30u);
    const std::vector<std::string> pages = spans(wirds);
    EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 5),
              (std::vector<std::string>{"1-21", "22-42", "43-63", "64-84", "85-104"}));
    EXPECT_EQ(pages.back(), "585-604");
    for (size_t i = 4; i < wirds.size(); ++i)
        EXPECT_EQ(wirds[i].pages(), 20) << i;
    EXPECT_EQ(month.dailyGoal(), 21);

    // Pages 300 to 604 are 305, or 43 a day with 4 left over: four portions of 44 and then three
    // of 43.
    EXPECT_EQ(spans(khatmahOf(KhatmahPlan::even, 300, 7).wirds()),
              (std::vector<std::string>{"300-343", "344-387", "388-431", "432-475", "476-518", "519-561", "562-604"}));
    // Five pages cannot fill 30 days. There are as many portions as pages, and no empty ones.
    const std::vector<KhatmahWird> many = khatmahOf(KhatmahPlan::even, 600, 30).wirds();
    EXPECT_EQ(spans(many), (std::vector<std::string>{"600-600", "601-601", "602-602", "603-603", "604-604"}));
    EXPECT_EQ(spans(khatmahOf(KhatmahPlan::even, 604, 30).wirds()), std::vector<std::string>{"604-604"});
    EXPECT_TRUE(evenWirds(3, 10, 11).empty());
}

TEST(KhatmahPlanTest, SahabaPortions)
{
    Khatmah k = khatmahOf(KhatmahPlan::sahaba, 300, 4);
    // The first portion begins at 282, where the portion holding page 300 begins, and not at the
    // start page itself.
    EXPECT_EQ(spans(k.wirds()), (std::vector<std::string>{"282-366", "367-445", "446-517", "518-604"}));
    // Numbers in the list count the days of this khatmah, so the fourth of the seven portions is
    // number 1 here.
    EXPECT_EQ(k.wirds().front().number, 1);
    EXPECT_EQ(sahabaDaysFrom(300), 4);
    EXPECT_EQ(k.wirdCount(), 4);
    // The goal is the whole portion, 282 to 366, which is 85 pages. Pages 282 to 300 count as
    // done, including those before the start page, and make 19.
    EXPECT_EQ(k.dailyGoal(), 85);
    EXPECT_EQ(k.goalPagesDone(), 19);

    // 106 is the first page of the second portion, so one page of its 102 is done. Here the number
    // is the portion's place among all seven.
    k.currentPage = 106;
    EXPECT_EQ(k.sahabaPortion()->number, 2);
    EXPECT_EQ(k.dailyGoal(), 102);
    EXPECT_EQ(k.goalPagesDone(), 1);
    EXPECT_EQ(sahabaPortionAt(105), 1);
    EXPECT_EQ(sahabaDaysFrom(1), 7);
    // Page 518 opens the last portion, so one day is left from there up to page 604.
    EXPECT_EQ(sahabaDaysFrom(518), 1);
    EXPECT_EQ(sahabaDaysFrom(604), 1);
    EXPECT_EQ(khatmahOf(KhatmahPlan::even, 1).sahabaPortion(), std::nullopt);
}

TEST(KhatmahPlanTest, PartsSplits)
{
    // 30 juz over 10 days are 3 a day, and the third ends on page 61.
    const std::vector<KhatmahWird> juz = partsWirds(10, 1, KhatmahUnit::juz);
    ASSERT_EQ(juz.size(), 10u);
    EXPECT_EQ(juz[0].firstPage, 1);
    EXPECT_EQ(juz[0].lastPage, 61);
    EXPECT_EQ(juz[0].units, (KhatmahUnitRange{KhatmahUnit::juz, 1, 3}));

    const std::vector<KhatmahWird> hizb = partsWirds(7, 1, KhatmahUnit::hizb);
    ASSERT_EQ(hizb.size(), 7u);
    // 60 hizb over 7 days are 8 each with 4 left over, so the first four days take 9: 4 x 9 + 3 x
    // 8 = 60.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(hizb[i].units->last - hizb[i].units->first + 1, i < 4 ? 9 : 8) << i;
    EXPECT_EQ(hizb.back().units->last, 60);
    // 30 juz do not divide by 7 but do by 10. The units per day are rounded up, so 30 / 7 gives 5.
    EXPECT_TRUE(partsUneven(7, 1, KhatmahUnit::juz));
    EXPECT_FALSE(partsUneven(10, 1, KhatmahUnit::juz));
    EXPECT_EQ(partsUnitsPerDay(7, 1, KhatmahUnit::juz), 5);
    // A juz is not split, so 40 days still give 30 portions.
    EXPECT_EQ(partsWirdCount(40, 1, KhatmahUnit::juz), 30);

    // The first portion begins at the start of the unit that holds the start page.
    EXPECT_EQ(partsWirds(30, 30, KhatmahUnit::juz).front().firstPage, 22);
    // Quarter portions share their boundary pages.
    const std::vector<KhatmahWird> quarters = partsWirds(240, 1, KhatmahUnit::quarter);
    // A quarter can begin in the middle of a page, so page 5 belongs to both the first and the
    // second. Page counts of neighbouring portions must not simply be added up.
    EXPECT_EQ(quarters[0].lastPage, 5);
    EXPECT_EQ(quarters[1].firstPage, 5);

    // On the last page no portion is left. The goal is then 1 and not 0, with no pages done.
    Khatmah read = khatmahOf(KhatmahPlan::parts, 1, 10);
    read.currentPage = 604;
    EXPECT_EQ(read.partsWird(), std::nullopt);
    EXPECT_EQ(read.dailyGoal(), 1);
    EXPECT_EQ(read.goalPagesDone(), 0);
    Khatmah reading = khatmahOf(KhatmahPlan::parts, 1, 10);
    reading.currentPage = 10;
    EXPECT_EQ(reading.partsWird()->number, 1);
    // The first portion covers pages 1 to 61, and reading has reached page 10 of it.
    EXPECT_EQ(reading.dailyGoal(), 61);
    EXPECT_EQ(reading.goalPagesDone(), 10);

    // The end of a range is the ayah before the next unit begins: juz 2 starts at 2:142, so juz 1
    // ends at 2:141.
    EXPECT_EQ(khatmahUnitAyahs({KhatmahUnit::juz, 1, 1}),
              std::make_pair(KhatmahAyahRef{1, 1}, KhatmahAyahRef{2, 141}));
    // No quarter follows the last one, so its end is the last ayah of surah 114.
    EXPECT_EQ(khatmahUnitAyahs({KhatmahUnit::quarter, 240, 240}).second, (KhatmahAyahRef{114, 6}));
    // A range that ends where a surah ends: the next quarter starts at ayah 1 of the next surah.
    EXPECT_EQ(khatmahUnitAyahs({KhatmahUnit::juz, 14, 14}).second, (KhatmahAyahRef{16, 128}));
}

TEST(KhatmahPlanTest, SurahSplits)
{
    // The order of the list does not matter. Surahs 1 and 2 join into pages 1-49, and the three
    // short ones share page 604, which counts once: 50 pages in all.
    const std::vector<KhatmahRun> runs = khatmahRunsFor({114, 1, 2, 113, 112});
    EXPECT_EQ(runs, (std::vector<KhatmahRun>{{1, 49}, {604, 604}}));
    EXPECT_EQ(khatmahRunPages(runs), 50);
    // A portion does not reach across the gap between two runs. The single page takes one day, and
    // the other two split 49 pages into 25 and 24.
    EXPECT_EQ(spans(surahsWirds(3, runs)), (std::vector<std::string>{"1-25", "26-49", "604-604"}));
    // Four days for 49 pages give 13, 12, 12 and 12, with the fifth kept for page 604.
    EXPECT_EQ(spans(surahsWirds(5, runs)), (std::vector<std::string>{"1-13", "14-25", "26-37", "38-49", "604-604"}));
    const std::vector<KhatmahWird> month = surahsWirds(30, runs);
    ASSERT_EQ(month.size(), 30u);
    // 29 days go to the 49 pages, so 20 of them take two pages and 9 take one. The two-page
    // portions end at page 40.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(month[i].pages(), 2) << i;
    EXPECT_EQ(spans(month)[19], "39-40");
    EXPECT_EQ(spans(month)[20], "41-41");
    EXPECT_EQ(spans(month)[28], "49-49");
    EXPECT_EQ(spans(month)[29], "604-604");
    EXPECT_EQ(month[29].number, 30);

    // Surah 36 is named twice but counted once. The runs have 12, 6 and 3 pages, so 7 days split
    // them into 4, 2 and 1 portions of 3 pages each.
    const std::vector<KhatmahRun> apart = khatmahRunsFor({36, 67, 18, 36});
    EXPECT_EQ(apart, (std::vector<KhatmahRun>{{293, 304}, {440, 445}, {562, 564}}));
    for (const KhatmahWird& w : surahsWirds(7, apart))
        EXPECT_EQ(w.pages(), 3);
    EXPECT_EQ(surahsWirds(7, apart).size(), 7u);

    // Counts of 1, 1 and 2 (sum 4) give one back from the last run.
    EXPECT_EQ(spans(surahsWirds(3, {{1, 1}, {3, 3}, {10, 107}})),
              (std::vector<std::string>{"1-1", "3-3", "10-107"}));
    // One day was asked for, but each of the three runs needs a portion of its own.
    EXPECT_EQ(surahsWirdCount(1, apart), 3);
    // Touching or shared pages join.
    EXPECT_EQ(khatmahRunsFor({110, 112}), (std::vector<KhatmahRun>{{603, 604}}));

    // A surahs plan without surahs has no pages, so its counts are 0 and progress does not divide
    // by zero. The final page still falls back to 604.
    Khatmah none = khatmahOf(KhatmahPlan::surahs, 1);
    EXPECT_TRUE(none.allRuns().empty());
    EXPECT_TRUE(none.wirds().empty());
    EXPECT_EQ(none.wirdCount(), 0);
    EXPECT_EQ(none.totalPages(), 0);
    EXPECT_EQ(none.progress(), 0);
    EXPECT_EQ(none.finalPage(), 604);

    // 49 of the 50 chosen pages are read, which leaves page 604. Today's count runs from page 21
    // to 49, which is 29.
    Khatmah chosen = khatmahOf(KhatmahPlan::surahs, 1, 3);
    chosen.surahs = {1, 2, 112, 113, 114};
    chosen.currentPage = 49;
    chosen.dayStartPage = 20;
    EXPECT_DOUBLE_EQ(chosen.progress(), 49.0 / 50);
    EXPECT_EQ(chosen.pagesLeft(), 1);
    EXPECT_EQ(chosen.pagesToday(), 29);
    EXPECT_EQ(chosen.finalPage(), 604);
    // The run that holds page 30 is cut there, and later runs stay whole.
    EXPECT_EQ(khatmahRunsFrom(chosen.allRuns(), 30), (std::vector<KhatmahRun>{{30, 49}, {604, 604}}));
    // Page 300 lies between the runs, so only the 49 pages of the first run count up to it.
    EXPECT_EQ(khatmahRunPagesUpTo(chosen.allRuns(), 300), 49);
}

TEST(KhatmahPlanTest, DayHelpers)
{
    // Calendar days are counted with both ends included, so two minutes across midnight make 2.
    EXPECT_EQ(khatmahCalendarDays(local(2025, 3, 7, 23, 59), local(2025, 3, 8, 0, 1)), 2);
    EXPECT_EQ(khatmahCalendarDays(local(2025, 3, 7, 23, 59), local(2025, 3, 7, 8, 0)), 1);
    // An end before the start still counts as 1 day, never 0 or less.
    EXPECT_EQ(khatmahCalendarDays(local(2025, 3, 7), local(2025, 3, 1)), 1);
    // 27 and 28 February and 1 and 2 March make 4, as 2025 is not a leap year.
    EXPECT_EQ(khatmahCalendarDays(local(2025, 2, 27), local(2025, 3, 2)), 4);
    EXPECT_EQ(khatmahDayKey(local(2025, 3, 7)), u"2025-03-07");
    // Month and day are padded to two digits, but the year is not padded to four.
    EXPECT_EQ(khatmahDayKey(QDateTime(QDate(999, 1, 5), QTime(12, 0))), u"999-01-05");
    EXPECT_EQ(khatmahJuzOfPage(21), 1);
    EXPECT_EQ(khatmahJuzOfPage(250), 13);
    // The table starts at index 0, so index 29 is juz 30.
    EXPECT_EQ(juzStartPages()[29], 582);
}

TEST(KhairDailyTest, ReadKeepsOnlyWellFormedEntries)
{
    const Json empty = khatmahJson(R"({"v": 1, "w": {}, "k": {}})");
    for (const Json& value : {Json(), Json("text"), Json::array({1, 2})})
        EXPECT_EQ(KhairDaily::read(value), empty) << value.dump();

    // A day stays if its key has the form of a padded date and its value is 1. 2025-02-30 passes,
    // as the calendar is not consulted, while 2025-1-1 does not. Khatmahs without an id, without
    // an object or with a percent as text are dropped. For the rest, 150.4 is capped at 100 and
    // 49.5 rounds to 50, while the time -3 becomes 0 and 1.9 is cut to 1.
    const Json read = KhairDaily::read(khatmahJson(R"({
        "w": {"2025-01-02": 2, "2025-02-30": 1, "2025-1-1": 1, "2025-01-01": 1.0},
        "k": {"": {"p": 5, "at": 1}, "a": 3, "b": {"p": "7", "at": 1},
              "c": {"p": 150.4, "at": -3}, "d": {"p": 49.5, "at": 1.9}}})"));
    // Text is compared because JSON values 1 and 1.0 are equal as numbers, and the day's value has
    // to be written as 1.
    EXPECT_EQ(jsonText(read),
              jsonText(khatmahJson(R"({"v": 1, "w": {"2025-01-01": 1, "2025-02-30": 1},
                                "k": {"c": {"p": 100, "at": 0}, "d": {"p": 50, "at": 1}}})")));

    Json many = Json::object();
    const QDate first(2020, 1, 1);
    // 801 days in a row are one more than is kept, so the oldest, 2020-01-01, has to go and the
    // newest, at offset 800, has to stay.
    for (int i = 0; i < 801; ++i)
        many[first.addDays(i).toString(u"yyyy-MM-dd"_qs).toStdString()] = 1;
    const Json kept = KhairDaily::read(Json{{"w", many}});
    EXPECT_EQ(kept["w"].size(), 800u);
    EXPECT_FALSE(kept["w"].contains("2020-01-01"));
    EXPECT_TRUE(kept["w"].contains(first.addDays(800).toString(u"yyyy-MM-dd"_qs).toStdString()));
}

TEST(KhairDailyTest, StampKeepsTheTimeOfAnUnchangedPercentAndMergeTakesTheNewer)
{
    Khatmah k = khatmahOf(KhatmahPlan::even, 1);
    k.currentPage = 60; // 9.9 % -> 10
    const QDateTime t1 = local(2025, 3, 1, 9);
    const QDateTime t2 = local(2025, 3, 1, 10);
    const Json once = KhairDaily::stamped(Json(), {k}, t1);
    EXPECT_EQ(once["k"]["k"], (Json{{"p", 10}, {"at", t1.toMSecsSinceEpoch()}}));
    // Stamping an hour later keeps t1, because the percent is still 10. The time says when the
    // percent last changed, not when it was last stamped.
    EXPECT_EQ(KhairDaily::stamped(once, {k}, t2)["k"]["k"]["at"], t1.toMSecsSinceEpoch());
    k.currentPage = 67; // 11.1 % -> 11
    EXPECT_EQ(KhairDaily::stamped(once, {k}, t2)["k"]["k"], (Json{{"p", 11}, {"at", t2.toMSecsSinceEpoch()}}));

    // A deleted khatmah leaves at the next stamp; an account copy that still has it brings it back.
    const Json gone = KhairDaily::stamped(once, {}, t2);
    EXPECT_TRUE(gone["k"].empty());
    EXPECT_EQ(KhairDaily::merge(gone, once)["k"]["k"]["p"], 10);

    const Json a = khatmahJson(R"({"w": {"2025-01-01": 1}, "k": {"x": {"p": 10, "at": 5}}})");
    const Json b = khatmahJson(R"({"w": {"2025-01-02": 1}, "k": {"x": {"p": 90, "at": 5}, "y": {"p": 1, "at": 2}}})");
    const Json merged = KhairDaily::merge(a, b);
    EXPECT_EQ(merged["k"]["x"]["p"], 10) << "equal times keep the first argument's entry";
    // An entry found on one side only is taken over, and the days of both sides are united.
    EXPECT_EQ(merged["k"]["y"]["p"], 1);
    EXPECT_EQ(merged["w"], khatmahJson(R"({"2025-01-01": 1, "2025-01-02": 1})"));
    // One millisecond newer is enough for the second argument to win.
    const Json later = khatmahJson(R"({"k": {"x": {"p": 90, "at": 6}}})");
    EXPECT_EQ(KhairDaily::merge(a, later)["k"]["x"]["p"], 90);
}

TEST(KhairDailyTest, TheWirdOfADayCountsWhenOnScheduleOrCompletedThatDay)
{
    const QDateTime today = local(2025, 3, 2, 15);
    Khatmah sahaba = khatmahOf(KhatmahPlan::sahaba, 1, 7);
    // Begun at 20:00 the evening before, so only 19 hours have passed. It is still the second day,
    // as calendar days count.
    sahaba.startMillis = local(2025, 3, 1, 20).toMSecsSinceEpoch();
    sahaba.currentPage = 207; // portions 1 and 2 finished: day 2 on schedule
    EXPECT_TRUE(KhairDaily::wirdDoneToday(sahaba, today));
    // Page 150 is inside the second portion, which ends at 207, so the second day's reading is not
    // finished.
    sahaba.currentPage = 150;
    EXPECT_FALSE(KhairDaily::wirdDoneToday(sahaba, today));
    EXPECT_TRUE(KhairDaily::stamped(Json(), {sahaba}, today)["w"].empty());

    Khatmah behind = khatmahOf(KhatmahPlan::even, 1, 30);
    // The 30 days ran out long ago; completing the round today is what makes the day count.
    behind.startMillis = local(2025, 1, 1).toMSecsSinceEpoch();
    behind.currentPage = 604;
    behind.done = true;
    behind.doneMillis = local(2025, 3, 2, 9).toMSecsSinceEpoch();
    EXPECT_TRUE(KhairDaily::wirdDoneToday(behind, today));
    EXPECT_EQ(KhairDaily::stamped(Json(), {behind}, today)["w"], khatmahJson(R"({"2025-03-02": 1})"));
    // The completion is now yesterday's, and with no start time there is no schedule to be
    // measured by, so even page 604 does not count for today.
    behind.startMillis = 0;
    behind.doneMillis = local(2025, 3, 1, 9).toMSecsSinceEpoch();
    EXPECT_FALSE(KhairDaily::wirdDoneToday(behind, today));
}

// The tables checked once against an independent published data set. It
// begins juz 4 (quarter 25) at 3:93 where the Madinah print begins it at 3:92,
// so the last page of quarter 24 differs too; everything else agrees.
TEST(KhatmahTablesTest, AgreeWithQuranMeta)
{
    // The script prints first page, last page and ayah count for each surah, and surah, ayah,
    // first and last page for each quarter. A quarter's last page is that of the ayah before the
    // next quarter begins, or of the very last ayah. The filter removes list entries that are not
    // real ayah ids.
    const ::test::QuranMetaRun run = ::test::runQuranMeta(R"(const page = id => m.findPagebyAyahId(id);
const surahs = [];
for (let s = 1; s <= 114; s++) {
  const first = m.findAyahIdBySurah(s, 1);
  const count = m.getAyahCountInSurah(s);
  surahs.push([page(first), page(first + count - 1), count]);
}
const q = m.HizbQuarterList.filter(id => id >= 1 && id <= m.meta.numAyahs);
const quarters = q.map((id, i) => [...m.findSurahAyahByAyahId(id), page(id),
                                   page(i + 1 < q.length ? q[i + 1] - 1 : m.meta.numAyahs)]);
console.log(JSON.stringify({ surahs, quarters }));
)");
    // Stops here with the tool's own message, since without output there is nothing to parse or
    // compare.
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const Json data = parseJson(run.output);

    // The size is asserted before the loop, which reads all 114 entries by index.
    ASSERT_EQ(data["surahs"].size(), 114u);
    int ayahs = 0;
    for (int s = 1; s <= 114; ++s) {
        const Json& theirs = data["surahs"][size_t(s - 1)];
        EXPECT_EQ(khatmahSurahPages(s).firstPage, theirs[0].get<int>()) << "surah " << s;
        EXPECT_EQ(khatmahSurahPages(s).lastPage, theirs[1].get<int>()) << "surah " << s;
        EXPECT_EQ(khatmahAyahCount(s), theirs[2].get<int>()) << "surah " << s;
        ayahs += khatmahAyahCount(s);
    }
    // A check of our own table that does not lean on the other data set: the counts of all surahs
    // add up to 6236.
    EXPECT_EQ(ayahs, 6236);

    ASSERT_EQ(data["quarters"].size(), 240u);
    for (int q = 1; q <= 240; ++q) {
        const Json& theirs = data["quarters"][size_t(q - 1)];
        const KhatmahQuarterRow ours = khatmahQuarter(q);
        // The two known differences are checked with the values of both sides, so a change in
        // either table shows up here instead of being skipped over.
        if (q == 24) {
            EXPECT_EQ(ours.lastPage, 61);
            EXPECT_EQ(theirs[3].get<int>(), 62);
            continue;
        }
        if (q == 25) {
            EXPECT_EQ((KhatmahAyahRef{ours.surah, ours.ayah}), (KhatmahAyahRef{3, 92}));
            EXPECT_EQ((KhatmahAyahRef{theirs[0].get<int>(), theirs[1].get<int>()}), (KhatmahAyahRef{3, 93}));
            continue;
        }
        EXPECT_EQ(ours.surah, theirs[0].get<int>()) << "quarter " << q;
        EXPECT_EQ(ours.ayah, theirs[1].get<int>()) << "quarter " << q;
        EXPECT_EQ(ours.firstPage, theirs[2].get<int>()) << "quarter " << q;
        EXPECT_EQ(ours.lastPage, theirs[3].get<int>()) << "quarter " << q;
    }
    // A juz has 8 quarters, so juz 1 begins with quarter 1, juz 2 with quarter 9 and juz 30 with
    // quarter 233. This ties the separate juz table to the quarter table.
    for (int juz = 1; juz <= 30; ++juz)
        EXPECT_EQ(juzStartPages()[size_t(juz - 1)], khatmahQuarter(8 * (juz - 1) + 1).firstPage) << "juz " << juz;
    // The sahaba portions are the pages of their first and last surahs.
    for (const SahabaPortion& portion : sahabaPortions()) {
        EXPECT_EQ(portion.firstPage, khatmahSurahPages(portion.firstSurah).firstPage) << portion.number;
        EXPECT_EQ(portion.lastPage, khatmahSurahPages(portion.lastSurah).lastPage) << portion.number;
    }
}

} // namespace
} // namespace zorva
