// The profile's own counters: adhkar said, completed sets, and the headline
// counts read with the khatmah and tasbih sections.

#include "features/profile/profile_stats.h"

#include "features/khatmah/khatmah_counts.h"
#include "features/mushaf/reading_log.h"
#include "features/tasbih/tasbih_counts.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json json(const char* text)
{
    return parseJson(QByteArray(text));
}

class ProfileStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading must come first: the id is read from the active profile, and value() throws if
        // there is none.
        test::wait(manager.load(&store));
        id = manager.activeId().value();
    }
    Json section(const QString& name) { return test::wait(manager.readToolData(id, name)); }

    // Order matters: the store is built from dir and clock and the manager from clock, and members
    // are destroyed in reverse, so the folder outlives both.
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QString id;
};

TEST_F(ProfileStatsTest, AMalformedCounterStartsAgainAtOne)
{
    // Negative, fractional and text counters all read as 0, so one card brings each to 1. The
    // extra key shows that the update edits the section and keeps entries it does not use.
    for (const char* stored : {R"({"adhkarSaid":-3,"other":true})", R"({"adhkarSaid":2.5,"other":true})",
                               R"({"adhkarSaid":"7","other":true})"}) {
        test::wait(manager.writeToolData(id, ProfileStats::kSection, json(stored)));
        EXPECT_EQ(test::wait(ProfileStats::read(manager, id)).adhkar, 0) << stored;
        test::wait(ProfileStats::addAdhkarSaid(manager, QDateTime(QDate(2024, 3, 1), QTime(8, 0))));
        const Json after = section(ProfileStats::kSection);
        EXPECT_EQ(after.at("adhkarSaid"), 1) << stored;
        EXPECT_EQ(after.at("other"), true) << stored;
    }
    // Each card also counts on its day in the reading log.
    EXPECT_EQ(section(ReadingLog::kSection).at("adhkarDays").at("2024-03-01"), 3);
}

TEST_F(ProfileStatsTest, ASetKeepsItsLastDay)
{
    const QDateTime monday(QDate(2024, 3, 4), QTime(7, 0));
    test::wait(ProfileStats::markSetCompleted(manager, "morning", monday));
    // An hour later is still the same day, so the entry does not change.
    test::wait(ProfileStats::markSetCompleted(manager, "morning", monday.addSecs(3600)));
    EXPECT_EQ(section(ProfileStats::kSection).at("adhkarSets"), json(R"({"morning":"2024-03-04"})"));
    test::wait(ProfileStats::markSetCompleted(manager, "morning", monday.addDays(2)));
    // An empty set id is ignored, so the last day stays 2024-03-06 and no entry with an empty key
    // appears.
    test::wait(ProfileStats::markSetCompleted(manager, "", monday.addDays(3)));
    EXPECT_EQ(section(ProfileStats::kSection).at("adhkarSets"), json(R"({"morning":"2024-03-06"})"));
}

TEST_F(ProfileStatsTest, ReadsTheThreeCounts)
{
    // The khatmahs figure is 2 archived rounds + 1 completion + 1 for the done khatmah = 4; the
    // text entry in the list is skipped.
    test::wait(manager.writeToolData(id, "khatmahs", json(R"({"archivedRounds":2,"khatmahs":[
        {"completions":1,"done":true},{"completions":0,"done":false},"not a khatmah"]})")));
    // A negative lifetime falls back to the tallies: 5 + 7 = 12, with the bare number under c left
    // out.
    test::wait(manager.writeToolData(id, "tasbih", json(R"({"lifetime":-1,"tallies":{"a":{"total":5},"b":{"total":7},"c":3}})")));
    test::wait(manager.writeToolData(id, ProfileStats::kSection, json(R"({"adhkarSaid":9})")));
    EXPECT_EQ(test::wait(ProfileStats::read(manager, id)), (ProfileCounts{9, 4, 12}));

    // A khatmah value of the wrong type makes the whole read fail.
    test::wait(manager.writeToolData(id, "khatmahs", json(R"({"khatmahs":[{"currentPage":"12"}]})")));
    EXPECT_THROW(test::wait(ProfileStats::read(manager, id)), KhatmahFormatError);
}

TEST(ProfileStatsCounts, KhatmahAndTasbihReaders)
{
    struct Khatmah {
        const char* section;
        qint64 count;
    };
    // The count is the archived rounds plus, for each khatmah, its completions and one more when
    // done. A fractional archivedRounds, even 2.0, gives 0, yet completions is cut to a whole
    // number: 2.9 becomes 2, and done makes it 3. Negative numbers count as 0, and a null done as
    // not done.
    for (const Khatmah& c : {Khatmah{"{}", 0}, Khatmah{R"({"archivedRounds":2.0})", 0},
                             Khatmah{R"({"archivedRounds":-1})", 0}, Khatmah{R"({"archivedRounds":3,"khatmahs":{}})", 3},
                             Khatmah{R"({"khatmahs":[{"completions":2.9,"done":true,"plan":7,"surahs":[1]}]})", 3},
                             Khatmah{R"({"khatmahs":[{"completions":-4,"done":null}]})", 0}})
        EXPECT_EQ(khatmahCompletedCount(json(c.section)), c.count) << c.section;
    // These wrong types throw, unlike the ones above that are passed over, such as a number for
    // the plan or an object for the khatmahs list.
    for (const char* broken : {R"({"khatmahs":[{"done":1}]})", R"({"khatmahs":[{"surahs":{}}]})",
                               R"({"khatmahs":[{"rounds":[{"start":"x"}]}]})", R"({"khatmahs":[{"name":5}]})"})
        EXPECT_THROW(khatmahCompletedCount(json(broken)), KhatmahFormatError) << broken;

    EXPECT_EQ(tasbihLifetimeOf(json(R"({"lifetime":9})")), 9);
    EXPECT_EQ(tasbihLifetimeOf(json(R"({"lifetime":-1,"tallies":{"a":{"total":5},"b":{"total":7},"c":1}})")), 12);
    EXPECT_EQ(tasbihLifetimeOf(json(R"({"tallies":{"a":{"total":-5},"b":{"total":"7"}}})")), 0);
    EXPECT_EQ(tasbihLifetimeOf(json("{}")), 0);
    // 33.7 is cut to 33, and -1 becomes 0 but keeps its day. The impossible 30 February and the
    // day holding a bare number are dropped.
    EXPECT_EQ(tasbihTapsPerDay(json(R"({"days":{"2024-03-01":{"t":33.7},"2024-02-30":{"t":5},"2024-03-02":{"t":-1},"2024-03-03":4}})")),
              (std::map<QString, qint64>{{"2024-03-01", 33}, {"2024-03-02", 0}}));
}

TEST(ProfileStatsSets, SetDaysAndTheirMerge)
{
    // JSON text is decoded first, then only the entry with a day-shaped text survives; broken text
    // and arrays give an empty object.
    EXPECT_EQ(ProfileStats::setDays(Json(R"({"a":"2024-01-05","b":"yesterday","c":7})")), json(R"({"a":"2024-01-05"})"));
    EXPECT_EQ(ProfileStats::setDays(Json("")), Json::object());
    EXPECT_EQ(ProfileStats::setDays(Json("{not json")), Json::object());
    EXPECT_EQ(ProfileStats::setDays(json("[1,2]")), Json::object());
    const Json merged = ProfileStats::mergeSetDays(json(R"({"y":"2024-03-09","x":"2024-03-01"})"),
                                                   json(R"({"x":"2024-03-05","z":"2024-02-01"})"));
    // x is on both sides and takes the later 2024-03-05. Comparing the dump rather than the object
    // checks the key order too.
    EXPECT_EQ(merged.dump(), R"({"x":"2024-03-05","y":"2024-03-09","z":"2024-02-01"})");
    // With nothing to merge, the sorted, cleaned form of the first.
    EXPECT_EQ(ProfileStats::mergeSetDays(json(R"({"b":"2024-01-01","a":"x"})"), Json()).dump(), R"({"b":"2024-01-01"})");
}

TEST(ProfileStatsNoProfile, NothingChangesAndNothingIsLogged)
{
    test::FakeClock clock;
    // The manager is never loaded, so no profile is active and both calls return before they write
    // or log.
    ProfileManager manager(clock);
    test::LogCapture log;
    test::wait(ProfileStats::addAdhkarSaid(manager, clock.now()));
    test::wait(ProfileStats::markSetCompleted(manager, "morning", clock.now()));
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
} // namespace zorva
