// The reading log as the statistics read it: the record codec's merge and own
// record, the ledger from a section with its phone copy, and the adhkar counter.

#include "features/mushaf/reading_log.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json json(const char* text)
{
    return parseJson(QByteArray(text));
}

TEST(QuranStatsRecordFormat, MergeTakesTheLargerOfEachValue)
{
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"best runs element by element", R"({"b":[7,3,9]})", R"({"b":[5,8,1]})", "b", "[7,8,9]"},
        {"day parts of the wrong length", R"({"h":[1,2]})", R"({"h":[0,5,0,0,0,9]})", "h", "[1,5,0,0,0]"},
        {"the earlier valid first day", R"({"f":"2024-03-02"})", R"({"f":"2024-03-01"})", "f", R"("2024-03-01")"},
        {"no valid first day keeps a's", R"({"f":"soon"})", R"({"f":"2024-02-30"})", "f", R"("soon")"},
        {"invalid and short day entries are dropped",
         R"({"d":{"2024-13-01":[1,1],"2024-02-30":[1,1],"2024-03-01":"x","2024-03-02":[5],"2024-03-03":[10,2,99]}})",
         R"({})", "d", R"({"2024-03-03":[10,2]})"},
        {"per day the larger seconds and pages", R"({"d":{"2024-03-01":[60,1]}})",
         R"({"d":{"2024-03-01":[30,4],"2024-03-02":[5,0]}})", "d", R"({"2024-03-01":[60,4],"2024-03-02":[5,0]})"},
        {"adhkar days, a's keys first", R"({"ad":{"2024-03-02":1,"2024-03-01":3}})", R"({"ad":{"2024-03-01":5,"2024-02-01":2}})",
         "ad", R"({"2024-03-02":1,"2024-03-01":5,"2024-02-01":2})"},
    };
    for (const Case& c : cases) {
        const Json merged = QuranStatsRecordFormat::merge(json(c.a), json(c.b));
        EXPECT_EQ(merged.at(c.key), json(c.expected)) << c.what;
        EXPECT_EQ(merged.at("v"), 1) << c.what;
    }
    // Keys the format does not use survive from the first record only.
    const Json merged = QuranStatsRecordFormat::merge(json(R"({"x":1})"), json(R"({"y":2})"));
    EXPECT_TRUE(merged.contains("x"));
    EXPECT_FALSE(merged.contains("y"));
    // Merging again with either input changes nothing.
    const Json a = json(R"({"d":{"2024-03-01":[60,1]},"b":[7,3,9],"f":"2024-03-02","ad":{"2024-03-01":2}})");
    const Json b = json(R"({"d":{"2024-03-01":[30,4]},"b":[5,8,1],"f":"2024-03-01"})");
    const Json once = QuranStatsRecordFormat::merge(a, b);
    EXPECT_EQ(QuranStatsRecordFormat::merge(once, b), once);
    EXPECT_EQ(QuranStatsRecordFormat::merge(once, a), once);
}

TEST(QuranStatsRecordFormat, OwnRecordReadsTheSectionLeniently)
{
    const Json section = json(R"({
        "days": {"2024-03-01": [3, "x", 700, 4.5, 1], "2024-03-02": []},
        "seconds": {"2024-03-01": 12.9, "2024-03-03": 0.5, "2024-03-04": 40},
        "parts": [1, -2, 3.7],
        "carryPages": 10, "carrySeconds": -4, "best": 6.9, "first": "2024-01-01",
        "adhkarDays": {"2024-03-01": 2, "bad": "x"}
    })");
    const Json own = QuranStatsRecordFormat::own(section);
    EXPECT_EQ(own, json(R"({
        "v": 1,
        "d": {"2024-03-01": [12, 2], "2024-03-02": [0, 0], "2024-03-04": [40, 0]},
        "h": [1, 0, 3, 0, 0],
        "c": [10, 0],
        "f": "2024-01-01",
        "b": [6, 0, 0],
        "ad": {"2024-03-01": 2}
    })"));
}

TEST(ReadingLedger, MergesThePhoneCopyAndBuildsTheStatistics)
{
    const Json section = json(R"({
        "days": {"2024-03-01": [1, 2, 3], "2024-03-03": [4]},
        "seconds": {"2024-03-01": 300, "2024-03-02": 90},
        "parts": [0, 100, 0, 0, 290],
        "carryPages": 20, "carrySeconds": 1000, "best": 4,
        "adhkarDays": {"2024-03-01": 2},
        "phone": {"d": {"2024-03-01": [100, 5], "2024-02-28": [0, 7]}, "h": [50, 0, 0, 0, 0],
                  "c": [30, 0], "f": "2024-02-28", "b": [9, 0, 0], "ad": {"2024-03-01": 4}}
    })");
    const ReadingLedger ledger = ReadingLedger::fromData(section);
    EXPECT_EQ(ledger.pagesByDay, (std::map<QString, qint64>{{"2024-03-01", 5}, {"2024-03-03", 1}, {"2024-02-28", 7}}));
    EXPECT_EQ(ledger.secondsByDay, (std::map<QString, qint64>{{"2024-03-01", 300}, {"2024-03-02", 90}}));
    EXPECT_EQ(ledger.parts, (std::array<qint64, 5>{50, 100, 0, 0, 290}));
    EXPECT_EQ(ledger.carryPages, 30);
    EXPECT_EQ(ledger.carrySeconds, 1000);
    EXPECT_EQ(ledger.first, QStringLiteral("2024-02-28"));
    EXPECT_EQ(ledger.best, 9);
    EXPECT_EQ(ledger.adhkarDays, (std::map<QString, qint64>{{"2024-03-01", 4}}));
    EXPECT_EQ(ledger.ownPages(), 30 + 5 + 1 + 7);
    EXPECT_EQ(ledger.ownSeconds(), 1000 + 300 + 90);

    const ReadingStats stats = readingStatsOf(ledger);
    EXPECT_EQ(stats.days.size(), 4u);
    EXPECT_EQ(stats.days.at("2024-03-02"), (DayReading{0, 90}));
    EXPECT_EQ(stats.days.at("2024-03-01"), (DayReading{5, 300}));
    EXPECT_EQ(stats.totalPages, 43);
    EXPECT_EQ(stats.firstDay, QDate(2024, 2, 28));
    EXPECT_EQ(stats.bestRun, 9);

    // Nothing at all: an empty ledger.
    const ReadingLedger empty = ReadingLedger::fromData(Json::object());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.first, std::nullopt);
    EXPECT_EQ(empty.best, 0);
    // Without a stored first day, the earliest valid day key.
    EXPECT_EQ(ReadingLedger::fromData(json(R"({"days":{"2024-05-02":[1],"2024-05-01":[]},"seconds":{"2024-04-30":5}})")).first,
              QStringLiteral("2024-04-30"));
}

TEST(ReadingLog, AdhkarAreCountedPerDayWithinTheWindow)
{
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store(dir.path(), clock);
    ProfileManager manager(clock);
    test::wait(manager.load(&store));
    const QString id = manager.activeId().value();
    test::wait(manager.writeToolData(id, ReadingLog::kSection,
                                     json(R"({"days":{"2024-03-01":[1]},"adhkarDays":{"2023-01-01":3,"2024-02-20":2,"bad":-1}})")));
    const QDateTime time(QDate(2024, 3, 1), QTime(9, 0));
    test::wait(ReadingLog::recordAdhkar(manager, id, time));
    test::wait(ReadingLog::recordAdhkar(manager, id, time));
    const Json section = test::wait(manager.readToolData(id, ReadingLog::kSection));
    // 2023-01-01 lies more than 400 days before: dropped; the pages stay untouched.
    EXPECT_EQ(section.at("adhkarDays"), json(R"({"2024-02-20":2,"2024-03-01":2})"));
    EXPECT_EQ(section.at("days"), json(R"({"2024-03-01":[1]})"));
    const ReadingLedger ledger = test::wait(ReadingLog::ledger(manager, id));
    EXPECT_EQ(ledger.adhkarDays.at("2024-03-01"), 2);
}

} // namespace
} // namespace zorva
