// Memorization plans: the page arithmetic against cases worked out by hand from
// the 604-page print's juz and quarter tables, the tables themselves against
// quran-meta, the stored form's lenient and strict reading, the streaks, and
// the store's whole read-change-write of the profile section.

#include "features/memorization/memorization_plan.h"
#include "features/memorization/memorization_store.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/quran_meta.h"
#include "support/wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Fills the fields directly instead of going through fromJson, so out-of-range values such as a
// start of 0 or 50 pages a day reach the plan as they are.
MemorizationPlan memPlanOf(MemorizationPace pace, MemorizationOrder order, int start, int completed = 0,
                        int perDay = 1)
{
    MemorizationPlan plan;
    plan.id = QStringLiteral("p_1");
    plan.pace = pace;
    plan.order = order;
    plan.startPage = start;
    plan.completed = completed;
    plan.perDay = perDay;
    return plan;
}


TEST(MemorizationPlanPages, ForwardAndDescendingOrders)
{
    const MemorizationPlan forward = memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1);
    EXPECT_EQ(forward.totalPages(), 604);
    EXPECT_EQ(forward.totalPortions(), 604);
    EXPECT_EQ(forward.currentPage(), 1);
    EXPECT_FALSE(forward.previousPage());
    EXPECT_FALSE(forward.reviewSlice());

    // 582 opens juz 30, so nothing is left out: its 23 pages plus the 581 before it make 604.
    const MemorizationPlan amma = memPlanOf(MemorizationPace::page, MemorizationOrder::descendingJuz, 582);
    EXPECT_EQ(amma.totalPages(), 604);
    EXPECT_EQ(amma.pageAtIndex(22), 604);
    EXPECT_EQ(amma.pageAtIndex(23), 562);
    EXPECT_EQ(amma.indexOfPage(562), 23);
    EXPECT_EQ(amma.pageAtIndex(603), 21); // juz 1 comes last
    EXPECT_EQ(amma.pageAtIndex(9999), 21);
    EXPECT_EQ(amma.pageAtIndex(-4), 582);

    // Started inside juz 30: its earlier pages never come.
    const MemorizationPlan inside = memPlanOf(MemorizationPace::page, MemorizationOrder::descendingJuz, 590);
    EXPECT_EQ(inside.totalPages(), 596);
    // Going there and back for each index shows that the two conversions undo each other, and the
    // set's size shows that no page comes twice.
    std::set<int> seen;
    for (int i = 0; i < inside.totalPages(); ++i) {
        const int page = inside.pageAtIndex(i);
        EXPECT_EQ(inside.indexOfPage(page), i) << page;
        seen.insert(page);
    }
    EXPECT_EQ(seen.size(), 596u);
    for (int page = 582; page <= 589; ++page)
        EXPECT_FALSE(seen.contains(page)) << page;
    EXPECT_EQ(inside.indexOfPage(585), 585 - 590); // forward-style offset, callers hold it
}

TEST(MemorizationPlanPages, PortionsByPace)
{
    // Five pages a day, juz 30 downwards: the day at the end of the juz is short.
    const MemorizationPlan five = memPlanOf(MemorizationPace::pages, MemorizationOrder::descendingJuz, 582, 0, 5);
    // The fifth day covers indices 20..22 only, three pages, and the sixth opens juz 29 at index
    // 23 with five pages again.
    const std::vector<MemPageRange> days = {{582, 586}, {587, 591}, {592, 596}, {597, 601}, {602, 604}, {562, 566}};
    for (size_t k = 0; k < days.size(); ++k) {
        const MemIndexRange r = five.portionIndices(int(k));
        EXPECT_EQ((MemPageRange{five.pageAtIndex(r.first), five.pageAtIndex(r.last)}), days[k]) << k;
    }

    struct PerDayCase {
        int perDay;
        int portions;
    };
    // The rate is held to 1..20 before the days are cut, so 0 acts as 1 and 50 as 20. A short last
    // day rounds the count up: 604 / 20 gives 31 and 604 / 7 gives 87.
    for (const PerDayCase c : {PerDayCase{0, 604}, {1, 604}, {50, 31}, {20, 31}, {7, 87}})
        EXPECT_EQ(memPlanOf(MemorizationPace::pages, MemorizationOrder::forward, 1, 0, c.perDay).totalPortions(), c.portions) << c.perDay;

    const MemorizationPlan half = memPlanOf(MemorizationPace::halfPage, MemorizationOrder::forward, 10);
    // From page 10 there are 604 + 1 - 10 = 595 pages, each taken in two halves. One finished half
    // leaves the learner on page 10; the second moves on to 11.
    EXPECT_EQ(half.totalPortions(), 2 * 595);
    EXPECT_EQ(half.portionIndices(0), (MemIndexRange{0, 0}));
    EXPECT_EQ(half.portionIndices(1), (MemIndexRange{0, 0}));
    EXPECT_EQ(half.copyWith({}, 1).currentPage(), 10);
    EXPECT_EQ(half.copyWith({}, 2).currentPage(), 11);

    // Quarters: a shared page belongs to the quarter that begins on it; a
    // quarter is cut to its own juz for the pages, not for the printed range.
    EXPECT_EQ(MemorizationPlan::quarterStartPageFor(6), 5);
    EXPECT_EQ(MemorizationPlan::quarterStartPageFor(1), 1);
    EXPECT_EQ(MemorizationPlan::quarterAtPage(604), 239);
    // Page 120 closes juz 6 while quarter 47 is printed up to 121. Hence two pages for counting
    // and pacing, 2 * 60 and 2 * 90 seconds, but three in the printed range.
    const MemorizationPlan quarter = memPlanOf(MemorizationPace::hizbQuarter, MemorizationOrder::forward, 119);
    EXPECT_EQ(quarter.currentQuarter(), 47);
    EXPECT_EQ(quarter.currentPortionPages(), 2);
    EXPECT_EQ(quarter.currentPortionPrintedPages(), (MemPageRange{119, 121}));
    EXPECT_EQ(quarter.currentStartAyah(), (MemAyahPosition{5, 67}));
    EXPECT_EQ(quarter.totalPortions(), 240 - 47);
    EXPECT_EQ(quarter.pacingSeconds(), (std::pair{120, 180}));
    // Eight finished portions are the whole of juz 30, quarters 232..239, so the ninth is 8 * 28 =
    // 224.
    const MemorizationPlan quarterDown = memPlanOf(MemorizationPace::hizbQuarter, MemorizationOrder::descendingJuz, 582, 8);
    EXPECT_EQ(quarterDown.totalPortions(), 240);
    EXPECT_EQ(quarterDown.currentQuarter(), 224); // juz 29's first quarter follows juz 30's last
    EXPECT_EQ(quarterDown.currentPage(), 562);
}

TEST(MemorizationPlanPages, ProgressReviewLinkAndPacing)
{
    // Pages 600..604 make five portions, all done. pageIndex then equals the total, one past the
    // last index, whereas currentPage stays on the last page.
    const MemorizationPlan tail = memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 600, 5);
    EXPECT_TRUE(tail.isFinished());
    EXPECT_EQ(tail.pageIndex(), tail.totalPages());
    EXPECT_EQ(tail.currentPage(), 604);
    EXPECT_EQ(tail.previousPage(), 604);
    EXPECT_EQ(tail.copyWith({}, 4).previousPage(), 603);

    struct ReviewCase {
        MemorizationPlan plan;
        std::optional<MemIndexRange> indices;
        std::optional<MemPageRange> pages;
        bool contiguous;
    };
    // With 14 pages done the groups hold 3 and there are 5 of them; 14 % 5 picks the last, which
    // starts at index 12 and is cut at 13. With 28 the groups hold 5, and 28 % 6 = 4 starts at
    // index 20; its end pages 602 and 563 come back sorted.
    const ReviewCase cases[] = {
        {memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1, 13), MemIndexRange{9, 11}, MemPageRange{10, 12}, true},
        {memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1, 14), MemIndexRange{12, 13}, MemPageRange{13, 14}, true},
        {memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1, 1), MemIndexRange{0, 0}, MemPageRange{1, 1}, true},
        // P = 28 over a juz boundary: indices 20..24 are 602..604 then 562..563.
        {memPlanOf(MemorizationPace::page, MemorizationOrder::descendingJuz, 582, 28), MemIndexRange{20, 24}, MemPageRange{563, 602}, false},
        {memPlanOf(MemorizationPace::page, MemorizationOrder::descendingJuz, 582, 0), std::nullopt, std::nullopt, false},
    };
    for (const ReviewCase& c : cases) {
        EXPECT_EQ(c.plan.reviewSliceIndices(), c.indices) << c.plan.completed;
        EXPECT_EQ(c.plan.reviewSlice(), c.pages) << c.plan.completed;
        EXPECT_EQ(c.plan.reviewSliceIsContiguous(), c.contiguous) << c.plan.completed;
        EXPECT_EQ(c.plan.reviewSliceLength(), c.indices ? c.indices->last - c.indices->first + 1 : 0);
    }

    // 40 pages done steps back to index 10, page 11. With 10 done the window would start at -20
    // and is held to the first page. The descending plan goes from index 33 to 3, page 585, back
    // in juz 30.
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1, 40).linkStartPage(), 11);
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1, 10).linkStartPage(), 1);
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::descendingJuz, 582, 33).linkStartPage(), 585);

    EXPECT_EQ(memPlanOf(MemorizationPace::halfPage, MemorizationOrder::forward, 1).pacingSeconds(), (std::pair{30, 60}));
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 1).pacingSeconds(), (std::pair{60, 90}));
    EXPECT_EQ(memPlanOf(MemorizationPace::pages, MemorizationOrder::descendingJuz, 582, 4, 5).pacingSeconds(), (std::pair{180, 270}));
    EXPECT_TRUE(memPlanOf(MemorizationPace::pages, MemorizationOrder::forward, 1, 0, 2).isMultiPage());
    EXPECT_FALSE(memPlanOf(MemorizationPace::pages, MemorizationOrder::forward, 1, 0, 1).isMultiPage());
    EXPECT_TRUE(memPlanOf(MemorizationPace::hizbQuarter, MemorizationOrder::forward, 1).isMultiPage());
}

TEST(MemorizationPlanStreaks, DistinctDaysAcrossGapsAndClockChanges)
{
    MemorizationPlan plan;
    // 2 March stands twice and counts once; "2024-3" has too few parts and "a-b-c" no numbers, so
    // both are skipped. That leaves 1, 2 and 4 March: best run 2, three active days.
    plan.log = {u"2024-03-01"_qs, u"2024-03-02"_qs, u"2024-03-02"_qs, u"2024-03-04"_qs, u"2024-3"_qs, u"a-b-c"_qs};
    // 5 March is not logged, so the streak is read from the 4th and is still 1; on the 6th the day
    // before is missing as well and it drops to 0.
    EXPECT_EQ(plan.streakStats(QDate(2024, 3, 5)), (MemStreakStats{2, 1, 3}));
    EXPECT_EQ(plan.streakStats(QDate(2024, 3, 4)), (MemStreakStats{2, 1, 3}));
    EXPECT_EQ(plan.streakStats(QDate(2024, 3, 6)), (MemStreakStats{2, 0, 3}));
    EXPECT_EQ(MemorizationPlan().streakStats(QDate(2024, 3, 6)), (MemStreakStats{0, 0, 0}));

    // The days around the spring and autumn clock changes (23 and 25 hours long
    // in most zones that keep summer time) still follow each other.
    plan.log = {u"2024-03-30"_qs, u"2024-03-31"_qs, u"2024-04-01"_qs, u"2024-10-26"_qs, u"2024-10-27"_qs,
                u"2024-10-28"_qs, u"2024-10-29"_qs};
    EXPECT_EQ(plan.streakStats(QDate(2024, 10, 29)), (MemStreakStats{4, 4, 7}));
    // The best run looks at all logged days, even those after `today`, so October's four still win
    // while the current streak counts back from 1 April.
    EXPECT_EQ(plan.streakStats(QDate(2024, 4, 2)), (MemStreakStats{4, 3, 7}));
}

TEST(MemorizationPlanJson, LenientDefaultsStrictTypesAndKeyOrder)
{
    const MemorizationPlan empty = MemorizationPlan::fromJson(Json::object(), {});
    EXPECT_TRUE(empty.id.startsWith(u"p_"_qs));
    EXPECT_NE(empty.id, MemorizationPlan::fromJson(Json::object()).id);
    EXPECT_EQ(MemorizationPlan::fromJson(Json::object(), u"p_entry3"_qs).id, u"p_entry3"_qs);
    EXPECT_EQ(empty.pace, MemorizationPace::page);
    EXPECT_EQ(empty.order, MemorizationOrder::forward);
    EXPECT_EQ(empty.perDay, 1);
    EXPECT_EQ(empty.startPage, 1);

    // Unknown pace and order names fall back to the defaults, fractions lose their decimals, an
    // unknown step turns into memorize and the number in the log becomes text.
    const MemorizationPlan odd = MemorizationPlan::fromJson(parseJson(
        R"({"id":"a","pace":"weekly","order":"sideways","perDay":4.9,"startPage":12.7,"completed":3,
            "steps":["tafsir","shout"],"log":["2024-01-01",7]})"));
    EXPECT_EQ(odd.pace, MemorizationPace::page);
    EXPECT_EQ(odd.order, MemorizationOrder::forward);
    EXPECT_EQ(odd.perDay, 4);
    EXPECT_EQ(odd.startPage, 12);
    EXPECT_EQ(odd.todaySteps, (std::set<MemStep>{MemStep::tafsir, MemStep::memorize}));
    EXPECT_EQ(odd.log, (QStringList{u"2024-01-01"_qs, u"7"_qs}));

    // Each document has one value of a type that must not be replaced by a default, the last one
    // being the document itself. Pace and order are absent because a wrong type there falls back.
    for (const char* bad : {R"({"perDay":"5"})", R"({"id":5})", R"({"name":["x"]})", R"({"steps":"memorize"})",
                            R"({"log":{"a":1}})", R"([1])"})
        EXPECT_THROW(MemorizationPlan::fromJson(parseJson(bad)), std::runtime_error) << bad;

    MemorizationPlan plan = memPlanOf(MemorizationPace::pages, MemorizationOrder::descendingJuz, 582, 2, 3);
    plan.name = u"Plan"_qs;
    // Set in reverse to show that the steps are written in enum order. Comparing the whole dump
    // also fixes the order of the keys.
    plan.todaySteps = {MemStep::review, MemStep::repeat};
    plan.log = {u"2024-03-01"_qs};
    EXPECT_EQ(plan.toJson().dump(),
              R"({"id":"p_1","name":"Plan","pace":"pages","perDay":3,"startPage":582,"order":"descendingJuz",)"
              R"("completed":2,"steps":["repeat","review"],"log":["2024-03-01"]})");
    const MemorizationPlan back = MemorizationPlan::fromJson(plan.toJson());
    EXPECT_EQ(back.toJson(), plan.toJson());
    // Only a custom pace keeps its pages a day.
    plan.pace = MemorizationPace::page;
    // The 3 set above is not written for this pace, so reading the plan back gives the default 1.
    EXPECT_FALSE(plan.toJson().contains("perDay"));
    EXPECT_EQ(MemorizationPlan::fromJson(plan.toJson()).perDay, 1);
    // A damaged start page is held to the print.
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 0).currentPage(), 1);
    EXPECT_EQ(memPlanOf(MemorizationPace::page, MemorizationOrder::forward, 900).totalPages(), 1);
}

TEST(MemorizationPlanJson, SafeIds)
{
    for (const char* id : {"p_1734500000000000", "p_entry1", "A-z_09"})
        EXPECT_TRUE(isSafePlanId(QString::fromUtf8(id))) << id;
    // Besides slashes, dots and a space these cover a non-ASCII character and an id of 66
    // characters, two over the limit.
    for (const char* id : {"", "../x", "a/b", "a\\b", "..", "p 1", "p_\xd9\xa1",
                           "p_1234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(isSafePlanId(QString::fromUtf8(id))) << id;
}

// Checked once against an independent data set. It begins juz 4 (quarter 25)
// at 3:93 where this print begins it at 3:92, so the end of quarter 24 differs too.
TEST(MemorizationPlanTables, AgreeWithQuranMeta)
{
    // The script prints one row per quarter: surah, ayah, first page, last page. A quarter ends on
    // the page of the ayah just before the next one begins, and the last quarter on that of the
    // final ayah. The filters keep only ids within the ayah count.
    const ::test::QuranMetaRun run = ::test::runQuranMeta(R"(const page = id => m.findPagebyAyahId(id);
const q = m.HizbQuarterList.filter(id => id >= 1 && id <= m.meta.numAyahs);
const quarters = q.map((id, i) => [...m.findSurahAyahByAyahId(id), page(id),
                                   page(i + 1 < q.length ? q[i + 1] - 1 : m.meta.numAyahs)]);
const juz = m.JuzList.filter(id => id >= 1 && id <= m.meta.numAyahs).map(page);
console.log(JSON.stringify({ quarters, juz }));
)");
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const Json data = parseJson(run.output);
    ASSERT_EQ(data["quarters"].size(), 240u);
    ASSERT_EQ(data["juz"].size(), 30u);
    for (int juz = 1; juz <= 30; ++juz) {
        EXPECT_EQ(memJuzFirstPage(juz), data["juz"][size_t(juz - 1)].get<int>()) << "juz " << juz;
        EXPECT_EQ(memJuzOfPage(memJuzFirstPage(juz)), juz);
        EXPECT_EQ(memJuzOfPage(memJuzLastPage(juz)), juz);
    }
    for (int q = 0; q < 240; ++q) {
        const Json& theirs = data["quarters"][size_t(q)];
        const MemPageRange pages = memQuarterPages(q);
        const MemAyahPosition start = memQuarterStartAyah(q);
        EXPECT_EQ(pages.start, theirs[2].get<int>()) << "quarter " << q;
        if (q == 23) {
            EXPECT_EQ(pages.end, 61);
        } else {
            EXPECT_EQ(pages.end, theirs[3].get<int>()) << "quarter " << q;
        }
        // Only the start ayah departs from the data set here; both pages have been compared above
        // before the loop moves on.
        if (q == 24) {
            EXPECT_EQ(start, (MemAyahPosition{3, 92}));
            continue;
        }
        EXPECT_EQ(start, (MemAyahPosition{theirs[0].get<int>(), theirs[1].get<int>()})) << "quarter " << q;
    }
}

// googletest builds a new fixture for each test, so stored sections and clock changes do not carry
// over. The store is declared last because its constructor takes the other two, and members are
// built in order of declaration.
class MemorizationStoreTest : public ::testing::Test {
protected:
    QCoro::Task<std::vector<MemorizationPlan>> list() { return store.list(); }

    test::FakeToolData data;
    test::FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(21, 30))};
    MemorizationStore store{data, clock};
};

TEST_F(MemorizationStoreTest, LifeCycleKeepsOtherKeysAndOrder)
{
    data.sections[{u"p1"_qs, u"hifzSchedule"_qs}] = parseJson(R"({"teacher":"kept","plans":[]})");
    // The name is trimmed, and for the quarter pace the start moves from page 6 back to 5, where
    // its quarter begins.
    const MemorizationPlan a = test::wait(store.create(u"  Mine  "_qs, MemorizationOrder::forward, MemorizationPace::hizbQuarter, 1, 6));
    EXPECT_EQ(a.name, u"Mine"_qs);
    EXPECT_EQ(a.startPage, 5);
    EXPECT_EQ(a.id, u"p_"_qs + QString::number(clock.now().toMSecsSinceEpoch() * 1000));
    // Ids are made from the clock's milliseconds, so moving it on gives the second plan a
    // different one.
    clock.advance(std::chrono::milliseconds(5));
    const MemorizationPlan b = test::wait(store.create(u"b"_qs, MemorizationOrder::descendingJuz, MemorizationPace::pages, 25, 582));
    EXPECT_EQ(b.perDay, 25);
    EXPECT_EQ(b.totalPortions(), memPlanOf(MemorizationPace::pages, MemorizationOrder::descendingJuz, 582, 0, 20).totalPortions());

    // Each call passes on the plan returned by the one before. Listen is ticked and unticked, so
    // memorize alone remains.
    MemorizationPlan ticked = test::wait(store.toggleStep(a, MemStep::listen));
    ticked = test::wait(store.toggleStep(ticked, MemStep::memorize));
    ticked = test::wait(store.toggleStep(ticked, MemStep::listen));
    EXPECT_EQ(ticked.todaySteps, std::set<MemStep>{MemStep::memorize});

    // Finishing a portion empties the ticked steps and logs the clock's day each time, so two on
    // one day leave two equal entries.
    MemorizationPlan done = test::wait(store.completePortion(ticked));
    done = test::wait(store.completePortion(done));
    EXPECT_EQ(done.completed, 2);
    EXPECT_TRUE(done.todaySteps.empty());
    EXPECT_EQ(done.log, (QStringList{u"2024-03-05"_qs, u"2024-03-05"_qs}));
    test::wait(store.rename(done, u" New name "_qs));

    const std::vector<MemorizationPlan> plans = test::wait(list());
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].id, a.id);
    EXPECT_EQ(plans[0].name, u"New name"_qs);
    EXPECT_EQ(plans[0].completed, 2);
    EXPECT_EQ(plans[1].id, b.id);
    EXPECT_EQ(data.stored(u"p1"_qs, u"hifzSchedule"_qs)["teacher"], "kept");

    test::wait(store.remove(a.id));
    const std::vector<MemorizationPlan> left = test::wait(list());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, b.id);
}

TEST_F(MemorizationStoreTest, IdlessEntriesKeepTheirPlaceAndBadEntriesFailWithoutAWrite)
{
    data.sections[{u"p1"_qs, u"hifzSchedule"_qs}] =
        parseJson(R"({"plans":[{"name":"old","completed":1},{"id":"p_2","name":"two"}]})");
    const std::vector<MemorizationPlan> first = test::wait(list());
    ASSERT_EQ(first.size(), 2u);
    // An entry without an id must get the same one on each read, or toggleStep below could not
    // find it and replace it in place.
    EXPECT_EQ(test::wait(list())[0].id, first[0].id);
    test::wait(store.toggleStep(first[0], MemStep::memorize));
    const Json stored = data.stored(u"p1"_qs, u"hifzSchedule"_qs)["plans"];
    ASSERT_EQ(stored.size(), 2u); // replaced in place, not appended
    EXPECT_EQ(stored[0]["id"], first[0].id.toStdString());
    EXPECT_EQ(stored[0]["steps"], parseJson(R"(["memorize"])"));

    data.sections[{u"p1"_qs, u"hifzSchedule"_qs}] = parseJson(R"({"plans":[{"id":"x","completed":"many"}]})");
    // A copy to compare with after the failures. The new plan is valid in itself; create throws
    // because of the entry already stored.
    const Json before = data.stored(u"p1"_qs, u"hifzSchedule"_qs);
    EXPECT_THROW(test::wait(list()), std::runtime_error);
    EXPECT_THROW(test::wait(store.create(u"n"_qs, MemorizationOrder::forward, MemorizationPace::page, 1, 1)), std::runtime_error);
    EXPECT_EQ(data.stored(u"p1"_qs, u"hifzSchedule"_qs), before);
}

TEST_F(MemorizationStoreTest, WithoutAProfileNothingIsStored)
{
    // Without an active profile create still returns a plan, but the list stays empty and the fake
    // counts no update.
    data.active.reset();
    const MemorizationPlan made = test::wait(store.create(u"x"_qs, MemorizationOrder::forward, MemorizationPace::page, 1, 1));
    EXPECT_EQ(made.name, u"x"_qs);
    EXPECT_TRUE(test::wait(list()).empty());
    EXPECT_EQ(data.updates, 0);
}

} // namespace
} // namespace zorva
