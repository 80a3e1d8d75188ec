// The reading log as the statistics read it: the record codec's merge and own
// record, the ledger from a section with its phone copy, and the adhkar counter.

#include "features/mushaf/reading_log.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include "base/atomic_file.h"
#include "utils/day_key.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace zorva {
namespace {

// Fixtures are written as raw JSON text and parsed here, so one helper gives both the inputs and
// the expected values. A bare Json("...") elsewhere in these tests is a JSON string holding text,
// not parsed JSON, and the decode and encode cases depend on that difference.
Json json(const char* text)
{
    return parseJson(QByteArray(text));
}

// The table merges two partial records and compares one key of the result. The checks after it
// cover what a table of single keys can't show: foreign keys, repeated merging and swapped
// arguments.
TEST(QuranStatsRecordFormat, MergeTakesTheLargerOfEachValue)
{
    // `a` and `b` may leave out keys, and a missing key counts as holding nothing. No input
    // carries "v", so the version check in the loop proves that merge adds it.
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        const char* key;
        const char* expected;
    };
    // Wrong shapes are repaired before comparing. For "h", [1,2] is padded to [1,2,0,0,0] and the
    // six-element list is cut to [0,5,0,0,0], so the maximum is [1,5,0,0,0] and the 9 is lost. A
    // day entry needs a real date and at least two elements; [10,2,99] keeps its first two.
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
    // The merge gives [60,4] for the day, [7,8,9] for "b", the first of March for "f" and 2
    // adhkar. Each value is already at least as large, or as early, as in either input, so sync
    // can repeat a merge without drift.
    const Json once = QuranStatsRecordFormat::merge(a, b);
    EXPECT_EQ(QuranStatsRecordFormat::merge(once, b), once);
    EXPECT_EQ(QuranStatsRecordFormat::merge(once, a), once);
    // Either order gives the same values (key order aside).
    const auto values = [](const Json& record) {
        // The record is wrapped as the phone copy of an otherwise empty section, so the profile's
        // own record adds nothing. The ledger keeps days in sorted maps, which removes the key
        // order that differs between the two merges.
        const ReadingLedger ledger = ReadingLedger::fromData(Json{{"phone", record}});
        return std::tuple(ledger.pagesByDay, ledger.secondsByDay, ledger.parts, ledger.carryPages, ledger.first,
                          ledger.best, ledger.adhkarDays);
    };
    EXPECT_EQ(values(QuranStatsRecordFormat::merge(a, b)), values(QuranStatsRecordFormat::merge(b, a)));
}

// Checks how own turns the section's separate maps into one record, with malformed values mixed in
// among good ones.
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
    // Of the five listed pages just 3 and 1 count, and 12.9 s is cut to 12, giving [12,2]. An
    // empty page list still makes a [0,0] day, but 0.5 s rounds down to nothing and leaves no day.
    // Negative parts and carried seconds become 0, and `best` fills the first of the three "b"
    // slots.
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

TEST(QuranStatsRecordFormat, AccountValuesDecodeEncodeAndUnite)
{
    namespace F = QuranStatsRecordFormat;
    // decode: what an account may hold, as text or as an already decoded value.
    struct DecodeCase {
        const char* what;
        Json value;
        const char* expected;
    };
    // Text that parses is still refused unless it is an object, so the array and the quoted string
    // give {}. The unknown key "zz" comes through and no missing keys are added: decode doesn't
    // normalise, that is left to merge.
    const DecodeCase decodes[] = {
        {"empty text", Json(""), "{}"},
        {"text that is not JSON", Json("{\"v\":1"), "{}"},
        {"a JSON array", Json("[1,2]"), "{}"},
        {"a JSON string", Json("\"x\""), "{}"},
        {"a JSON object", Json(R"({"v":1,"zz":[3]})"), R"({"v":1,"zz":[3]})"},
        {"an already decoded object", json(R"({"d":{}})"), R"({"d":{}})"},
        {"no value", Json(), "{}"},
        {"a number", Json(5), "{}"},
    };
    for (const DecodeCase& c : decodes)
        EXPECT_EQ(F::decode(c.value), json(c.expected)) << c.what;

    // encode: nothing only when neither the profile nor any phone copy holds anything.
    struct EncodeCase {
        const char* what;
        const char* section;
        Json account;
        std::optional<const char*> expected;
    };
    // A stored first day alone isn't reading, so it encodes to nothing. A phone copy is enough by
    // its presence, even when it holds no counts. Where there is a copy, the account value isn't
    // used: its day 2024-03-01 is missing from the result, and 2024-03-02 is the larger of [10,5]
    // and the profile's own [0,1].
    const EncodeCase encodes[] = {
        {"never read, no copy, empty account", "{}", Json(""), std::nullopt},
        {"never read, no copy, account not JSON", R"({"first":"2024-03-01"})", Json("oops"), std::nullopt},
        {"one adhkar day", R"({"adhkarDays":{"2024-03-01":2}})", Json(""),
         R"({"v":1,"d":{},"h":[0,0,0,0,0],"c":[0,0],"b":[0,0,0],"ad":{"2024-03-01":2}})"},
        {"a day with an empty page list and seconds", R"({"days":{"2024-03-01":[]},"seconds":{"2024-03-01":40}})",
         Json(""), R"({"v":1,"d":{"2024-03-01":[40,0]},"h":[0,0,0,0,0],"c":[0,0],"b":[0,0,0],"ad":{}})"},
        {"the account value when there is no phone copy", R"({"days":{"2024-03-02":[1,2]}})",
         Json(R"({"v":1,"d":{"2024-03-01":[90,3]},"b":[4,5,6],"f":"2024-03-01","x":1})"),
         R"({"v":1,"d":{"2024-03-01":[90,3],"2024-03-02":[0,2]},"b":[4,5,6],"f":"2024-03-01","x":1,)"
         R"("h":[0,0,0,0,0],"c":[0,0],"ad":{}})"},
        {"the phone copy wins over the account value",
         R"({"days":{"2024-03-02":[1]},"phone":{"d":{"2024-03-02":[10,5]}}})", Json(R"({"d":{"2024-03-01":[9,9]}})"),
         R"({"d":{"2024-03-02":[10,5]},"v":1,"h":[0,0,0,0,0],"c":[0,0],"b":[0,0,0],"ad":{}})"},
        {"a phone copy with nothing read still writes", R"({"phone":{"v":1}})", Json(""),
         R"({"v":1,"d":{},"h":[0,0,0,0,0],"c":[0,0],"b":[0,0,0],"ad":{}})"},
    };
    for (const EncodeCase& c : encodes) {
        const std::optional<QString> encoded = F::encode(json(c.section), c.account);
        // A mismatch ends the whole test here. That keeps the dereference of c.expected below
        // valid, since both optionals are then known to be set or empty together.
        ASSERT_EQ(encoded.has_value(), c.expected.has_value()) << c.what;
        if (encoded) {
            EXPECT_EQ(parseJson(encoded->toUtf8()), json(*c.expected)) << c.what;
        }
    }

    // unite: values from both, unknown keys from the second value only.
    const QString united = F::unite(Json(R"({"d":{"2024-03-01":[5,1]},"a":1})"),
                                    json(R"({"d":{"2024-03-01":[2,7]},"b":[1,0,0],"z":2})"));
    // The first argument was text and the second an already decoded object. The day takes its
    // seconds from the first, 5 over 2, and its pages from the second, 7 over 1.
    const Json merged = parseJson(united.toUtf8());
    EXPECT_EQ(merged.at("d"), json(R"({"2024-03-01":[5,7]})"));
    EXPECT_EQ(merged.at("b"), json("[1,0,0]"));
    EXPECT_TRUE(merged.contains("z"));
    EXPECT_FALSE(merged.contains("a"));
    // Unlike encode, unite has no "nothing" result: two unusable values still give a complete
    // record of zeros.
    EXPECT_EQ(parseJson(F::unite(Json(""), Json("not json")).toUtf8()),
              json(R"({"v":1,"d":{},"h":[0,0,0,0,0],"c":[0,0],"b":[0,0,0],"ad":{}})"));

    // keepPhone: replaced whole on import, removed when the account holds nothing.
    Json section = json(R"({"days":{},"phone":{"d":{"2024-03-01":[1,1]}}})");
    // The old copy's "d" must vanish rather than be merged, so the new record replaces the object
    // as a whole. keepPhone changes just the Json in memory.
    F::keepPhone(section, json(R"({"v":1,"b":[3,0,0]})"));
    EXPECT_EQ(section, json(R"({"days":{},"phone":{"v":1,"b":[3,0,0]}})"));
    F::keepPhone(section, std::nullopt);
    EXPECT_EQ(section, json(R"({"days":{}})"));
    // The imported copy then reaches the ledger the statistics read.
    F::keepPhone(section, F::decode(Json(R"({"d":{"2024-03-01":[120,6]}})")));
    // A record's day entry is [seconds, pages], so 6 is the page count and 120 the seconds.
    EXPECT_EQ(ReadingLedger::fromData(section).pagesByDay, (std::map<QString, qint64>{{"2024-03-01", 6}}));
}

// One section holds both an own record and a phone copy, with each side larger in some values.
// This shows that the ledger picks the maximum value by value rather than choosing one side or
// adding them.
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
    // For 2024-03-01 the own list has 3 pages and the copy 5, so 5 stands; a sum would count
    // reading known to both sides twice. Days with zero pages get no entry: 2024-03-02 has time
    // but no pages, so it appears only in the seconds below.
    EXPECT_EQ(ledger.pagesByDay, (std::map<QString, qint64>{{"2024-03-01", 5}, {"2024-03-03", 1}, {"2024-02-28", 7}}));
    EXPECT_EQ(ledger.secondsByDay, (std::map<QString, qint64>{{"2024-03-01", 300}, {"2024-03-02", 90}}));
    EXPECT_EQ(ledger.parts, (std::array<qint64, 5>{50, 100, 0, 0, 290}));
    // The two carried totals are compared separately: 30 pages come from the copy (30 over 20),
    // while the 1000 seconds come from the section.
    EXPECT_EQ(ledger.carryPages, 30);
    EXPECT_EQ(ledger.carrySeconds, 1000);
    EXPECT_EQ(ledger.first, QStringLiteral("2024-02-28"));
    EXPECT_EQ(ledger.best, 9);
    EXPECT_EQ(ledger.adhkarDays, (std::map<QString, qint64>{{"2024-03-01", 4}}));
    // ownPages counts the merged ledger, phone days included: 30 carried plus 13 on dated days
    // makes 43.
    EXPECT_EQ(ledger.ownPages(), 30 + 5 + 1 + 7);
    EXPECT_EQ(ledger.ownSeconds(), 1000 + 300 + 90);

    const ReadingStats stats = readingStatsOf(ledger);
    // The days are the union of both maps' keys, so a day with just pages or just seconds is
    // included.
    EXPECT_EQ(stats.days.size(), 4u);
    // DayReading is {pages, seconds}, the reverse of the [seconds, pages] order in the record.
    EXPECT_EQ(stats.days.at("2024-03-02"), (DayReading{0, 90}));
    EXPECT_EQ(stats.days.at("2024-03-01"), (DayReading{5, 300}));
    EXPECT_EQ(stats.totalPages, 43);
    EXPECT_EQ(stats.firstDay, QDate(2024, 2, 28));
    // The ledger's own days can't show a run of nine, so the stored best has to be carried
    // through.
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

// Runs without the fixture, since it checks a counter that doesn't depend on the gap clocks.
TEST(ReadingLog, AdhkarAreCountedPerDayWithinTheWindow)
{
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store(dir.path(), clock);
    ProfileManager manager(clock);
    // The load must finish first, because the active profile's id is read right after it. The
    // store is declared before the manager, so it outlives the manager that was given its pointer.
    test::wait(manager.load(&store));
    const QString id = manager.activeId().value();
    test::wait(manager.writeToolData(id, ReadingLog::kSection,
                                     json(R"({"days":{"2024-03-01":[1]},"adhkarDays":{"2023-01-01":3,"2024-02-20":2,"bad":-1}})")));
    const QDateTime time(QDate(2024, 3, 1), QTime(9, 0));
    // The day comes from the time passed in, not from the fake clock. The first call creates the
    // entry for 2024-03-01 and the second raises it to 2.
    test::wait(ReadingLog::recordAdhkar(manager, id, time));
    test::wait(ReadingLog::recordAdhkar(manager, id, time));
    const Json section = test::wait(manager.readToolData(id, ReadingLog::kSection));
    // 2023-01-01 lies more than 400 days before: dropped; the pages stay untouched.
    EXPECT_EQ(section.at("adhkarDays"), json(R"({"2024-02-20":2,"2024-03-01":2})"));
    EXPECT_EQ(section.at("days"), json(R"({"2024-03-01":[1]})"));
    const ReadingLedger ledger = test::wait(ReadingLog::ledger(manager, id));
    EXPECT_EQ(ledger.adhkarDays.at("2024-03-01"), 2);
}

// A profile's reading log over a fake clock, with each test starting as a new launch.
class ReadingLogRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The gap clocks and held time live outside the manager, so they would otherwise leak from
        // one test into the next within the same process.
        ReadingLog::forgetMemory();
        test::wait(manager.load(&store));
        id = manager.activeId().value();
        // Connected after the load, so writes made while loading aren't counted. The manager is
        // also the context object, which ends the connection when the manager is destroyed.
        QObject::connect(&manager, &ProfileManager::sectionWrites, &manager, [this](const SectionWriteEvent& event) {
            if (event.section == ReadingLog::kSection)
                ++writes;
        });
    }
    void TearDown() override { ReadingLog::forgetMemory(); }

    // Waits for each record to finish, so a test that reads the section next sees the result of
    // this call.
    void record(const QDateTime& at, QList<int> pages) { test::wait(ReadingLog::record(manager, id, at, pages)); }
    // Reads what is stored and doesn't flush, so time still held in memory is absent. Use this to
    // check whether something was written.
    Json section() { return test::wait(manager.readToolData(id, ReadingLog::kSection)); }
    // Flushes first, so held time is included and also becomes stored. Calling it in the middle of
    // a test changes what later section() calls return.
    ReadingLedger ledger() { return test::wait(ReadingLog::ledger(manager, id)); }

    // The order of these members matters: the store is built from the directory and the clock, and
    // the manager from the clock. Destruction runs in reverse, so the manager goes first.
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QString id;
    int writes = 0;
};

// A gap is credited when the next page is shown, so each case needs two records: one to start the
// clock and one to close the gap.
TEST_F(ReadingLogRecords, GapsAreCreditedToTheDayAndPartOfTheEarlierPage)
{
    struct Case {
        const char* what;
        QDateTime first;
        QList<int> firstPages;
        qint64 gapMs;
        qint64 credited;
    };
    const QDateTime morning(QDate(2024, 3, 1), QTime(9, 0));
    // A gap over the cap earns nothing instead of being cut to the cap: 300 s gives 300, but 301 s
    // gives 0. Whole seconds are credited, so 90.9 s gives 90 and 0.7 s gives 0.
    const Case cases[] = {
        {"exactly the cap of one page", morning, {5}, 300'000, 300},
        {"one second over the cap", morning, {5}, 301'000, 0},
        {"a flick under a second", morning, {5}, 700, 0},
        {"fractions of a second are dropped", morning, {5}, 90'900, 90},
        {"a spread doubles the cap", morning, {4, 5}, 600'000, 600},
        {"a spread over its cap", morning, {4, 5}, 600'001, 0},
        {"the clock set back", morning, {5}, -60'000, 0},
        {"across midnight", QDateTime(QDate(2024, 3, 1), QTime(23, 58)), {5}, 240'000, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the gap between the previous case's last record and this case's first
        // could be credited as reading.
        ReadingLog::forgetMemory();
        test::wait(manager.writeToolData(id, ReadingLog::kSection, Json::object()));
        record(c.first, c.firstPages);
        // The closing record shows a single page, yet a 600 s gap after a spread is still credited
        // in full. The cap follows the pages that were on screen during the gap, not the new ones.
        record(c.first.addMSecs(c.gapMs), {100});
        const ReadingLedger read = ledger();
        const QString day = dayKey(c.first.date());
        // No credit leaves no entry for the day, so the lookup has to allow for a missing key.
        EXPECT_EQ(read.secondsByDay.count(day) ? read.secondsByDay.at(day) : 0, c.credited);
        // In the midnight case the gap ends at 00:02 on the next day, and all 240 s still belong
        // to the day it began.
        EXPECT_EQ(read.ownSeconds(), c.credited) << "no other day gets any of it";
        const int part = ReadingLog::dayPartOf(c.first);
        EXPECT_EQ(read.parts[size_t(part)], c.credited);
    }
    // The loop gets its expected part from dayPartOf itself, so it would agree with any answer.
    // This fixes the late-evening value independently.
    EXPECT_EQ(ReadingLog::dayPartOf(QDateTime(QDate(2024, 3, 1), QTime(23, 58))), 4);

    // The clock set back moves the gap clock: the next page counts from the new time.
    ReadingLog::forgetMemory();
    test::wait(manager.writeToolData(id, ReadingLog::kSection, Json::object()));
    // The records are at 9:00, 8:50 and 8:51. The second gap is negative and earns 0 but moves the
    // clock to 8:50, so the third earns 60 s. If the clock had stayed at 9:00, the third gap would
    // be negative too.
    record(morning, {1});
    record(morning.addSecs(-600), {2});
    record(morning.addSecs(-540), {3});
    EXPECT_EQ(ledger().ownSeconds(), 60);
}

TEST_F(ReadingLogRecords, PageTurnsWriteOnlyNewPagesOrTimeHeldThirtySeconds)
{
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
    record(t0, {4, 5});
    EXPECT_EQ(section().at("days"), json(R"({"2024-03-01":[4,5]})"));
    // A baseline is taken instead of assuming an exact count for the first record; the later
    // checks compare against it.
    const int afterFirst = writes;
    EXPECT_GE(afterFirst, 1);

    // The same spread again: 20 s credited and held, nothing written.
    record(t0.addSecs(20), {5, 4});
    EXPECT_EQ(writes, afterFirst);
    // 40 s later the held time (created at +20 s) is 30 s old or more: written.
    record(t0.addSecs(50), {4, 5});
    EXPECT_EQ(writes, afterFirst + 1);
    EXPECT_EQ(section().at("seconds"), json(R"({"2024-03-01":50})"));

    // Invalid pages change nothing and do not start or move the gap clock.
    record(t0.addSecs(60), {0, 605});
    record(t0.addSecs(70), {});
    EXPECT_EQ(writes, afterFirst + 1);
    // The gap is measured from +50 s, the last valid record, so 30 s are credited and the total is
    // 80. Page 6 is new, which forces the write at once.
    record(t0.addSecs(80), {6});
    EXPECT_EQ(section().at("days"), json(R"({"2024-03-01":[4,5,6]})"));
    EXPECT_EQ(section().at("seconds"), json(R"({"2024-03-01":80})"));
}

TEST_F(ReadingLogRecords, DaysLeaveTheWindowIntoTheCarriedTotals)
{
    // The third day has one usable page and 12 usable seconds, and the second day's 0.5 s counts
    // as 0. The stored best of 2 is lower than the three-day run these days form, so the write has
    // to raise it.
    test::wait(manager.writeToolData(id, ReadingLog::kSection, json(R"({
        "days": {"2023-01-01": [1, 2], "2023-01-02": [3], "2023-01-03": [3, "x", 700, 4.5]},
        "seconds": {"2023-01-01": 50, "2023-01-02": 0.5, "2023-01-03": 12.9},
        "best": 2, "first": "2022-12-01", "phone": {"keep": true}, "other": 1
    })")));
    // Taken before any record as the reference for the end of the test: 4 pages and 62 seconds.
    const ReadingLedger before = ledger();

    // 400 days after 2023-01-01 is 2024-02-05: the cut-off day itself stays.
    record(QDateTime(QDate(2024, 2, 5), QTime(9, 0)), {10});
    Json stored = section();
    EXPECT_TRUE(stored.at("days").contains("2023-01-01"));
    EXPECT_EQ(stored.at("days").at("2023-01-03"), json("[3]")) << "malformed pages are dropped when written";
    EXPECT_EQ(stored.at("seconds"), json(R"({"2023-01-01":50,"2023-01-03":12})"));
    EXPECT_EQ(stored.at("best"), 3) << "three days in a row";

    // 401 days after it, the day moves into the carry; the totals do not change.
    ReadingLog::forgetMemory();
    // The cut-off is now 2023-01-02, so one day leaves, taking its 2 pages and 50 seconds into the
    // carry.
    record(QDateTime(QDate(2024, 2, 6), QTime(9, 0)), {11});
    stored = section();
    EXPECT_FALSE(stored.at("days").contains("2023-01-01"));
    EXPECT_FALSE(stored.at("seconds").contains("2023-01-01"));
    EXPECT_EQ(stored.at("carryPages"), 2);
    EXPECT_EQ(stored.at("carrySeconds"), 50);
    // The two old days left form a run of two, so this value survives only because it was stored
    // before the first day went.
    EXPECT_EQ(stored.at("best"), 3) << "the best run outlives its days";
    EXPECT_EQ(stored.at("first"), "2022-12-01") << "the first day never moves later";
    EXPECT_EQ(stored.at("phone"), json(R"({"keep":true})"));
    EXPECT_EQ(stored.at("other"), 1);
    const ReadingLedger after = ledger();
    // The 2 extra are pages 10 and 11 recorded above. Had the dropped day not been carried, the
    // total would have stayed at 4.
    EXPECT_EQ(after.ownPages(), before.ownPages() + 2);
    EXPECT_EQ(after.ownSeconds(), before.ownSeconds());
}

// Each call reads the section, changes it and writes it back. If two calls overlapped, the later
// write would erase the earlier one's page, so they have to run one after another.
TEST_F(ReadingLogRecords, RecordsQueuedTogetherNeverOverwriteEachOther)
{
    const QDateTime t0(QDate(2024, 3, 7), QTime(10, 0));
    std::vector<QCoro::Task<>> pending;
    for (int page = 1; page <= 12; ++page) {
        // The task isn't awaited here, so it outlives the temporaries in this expression. That
        // works because record takes the id, time and pages by value.
        pending.push_back(ReadingLog::record(manager, id, t0.addSecs(page * 30), {page}));
        if (page % 4 == 0)
            pending.push_back(ReadingLog::recordAdhkar(manager, id, t0));
    }
    // Tasks can be moved but not copied, hence the reference and the move.
    for (auto& task : pending)
        test::wait(std::move(task));
    const Json stored = section();
    EXPECT_EQ(stored.at("days"), json(R"({"2024-03-07":[1,2,3,4,5,6,7,8,9,10,11,12]})"));
    EXPECT_EQ(stored.at("adhkarDays"), json(R"({"2024-03-07":3})"));
    // Twelve pages 30 s apart have eleven gaps between them, 330 s in all. The first page has no
    // earlier record to count from.
    EXPECT_EQ(ledger().ownSeconds(), 11 * 30);
}

TEST_F(ReadingLogRecords, TimeHeldAtQuitIsWrittenByTheExitFlush)
{
    const QDateTime t0(QDate(2024, 3, 7), QTime(10, 0));
    record(t0, {9});
    // The page isn't new and the 100 s have only just begun to be held, so neither reason to write
    // applies.
    record(t0.addSecs(100), {9});
    clock.setNow(t0.addSecs(130));
    EXPECT_EQ(section().at("seconds"), Json::object()) << "held in memory until now";
    test::wait(ReadingLog::flushAll(manager));
    // The clock stands at +130 s, but the 30 s after the last record aren't credited: the flush
    // writes held time and doesn't close the open gap.
    EXPECT_EQ(section().at("seconds"), json(R"({"2024-03-07":100})"));
    // The first flush took the held time out of memory. If it had stayed there, this call would
    // add it again and store 200.
    test::wait(ReadingLog::flushAll(manager));
    EXPECT_EQ(section().at("seconds"), json(R"({"2024-03-07":100})")) << "flushed once";
}

// Quitting right after a page turn: the first page of a launch holds no time,
// and its write was still queued when the exit flush returned.
TEST_F(ReadingLogRecords, TheExitFlushWaitsForEveryQueuedWrite)
{
    const QDateTime t0(QDate(2024, 3, 7), QTime(10, 0));
    // Left pending on purpose, so that the exit flush is what has to wait for the write.
    QCoro::Task<> turned = ReadingLog::record(manager, id, t0, {5});
    test::wait(ReadingLog::flushAll(manager));
    // The disk as the next start finds it, read without running the event loop again.
    const std::optional<QByteArray> onDisk = readWholeFile(store.dataFile(id));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(parseJson(*onDisk)["readingLog"]["days"], json(R"({"2024-03-07":[5]})"));
    // Lets the coroutine finish before the fixture destroys the manager it refers to.
    test::wait(std::move(turned));
}

// An imported or synced log may hold any count; 9e18 seconds on two days once
// wrapped the totals (undefined behaviour under UBSan). Totals stop at the top.
TEST_F(ReadingLogRecords, HugeStoredCountsSaturateInsteadOfOverflowing)
{
    constexpr qint64 kTop = std::numeric_limits<qint64>::max();
    constexpr int kIntTop = std::numeric_limits<int>::max();
    // The largest qint64 is about 9.22e18. A value of 9e18 fits alone but overflows when added to
    // another, while 9.3e18, 1e19 and 1e300 are already too large to convert. Both the conversion
    // and the addition are therefore tested.
    test::wait(manager.writeToolData(id, ReadingLog::kSection, json(R"({
        "days": {"2024-03-06": [1], "2024-03-07": [2]},
        "seconds": {"2024-03-06": 9e18, "2024-03-07": 9.3e18},
        "parts": [9e18, 1e300, 0, 0, 0],
        "carryPages": 9e18, "carrySeconds": 9e18, "best": 1e300,
        "adhkarDays": {"2024-03-07": 9.3e18},
        "phone": {"d": {"2024-03-05": [9e18, 9e18]}, "c": [1e19, 1e19], "b": [1e300, 0, 0]}
    })")));
    const ReadingLedger stored = ledger();
    EXPECT_EQ(stored.ownPages(), kTop);
    EXPECT_EQ(stored.ownSeconds(), kTop);
    EXPECT_EQ(stored.carryPages, kTop);
    EXPECT_EQ(stored.parts[1], kTop);
    const ReadingStats stats = readingStatsOf(stored);
    // Day values narrow from qint64 to int here, so they stop at the int limit, while the totals
    // below keep the qint64 limit.
    EXPECT_EQ(stats.days.at("2024-03-05"), (DayReading{kIntTop, kIntTop}));
    EXPECT_EQ(stats.totalSeconds, kTop);
    EXPECT_EQ(stats.bestRun, kIntTop);
    // The seven days hold 9e18 pages from the phone copy plus two of the profile's own, so the sum
    // has to be capped before it becomes an int.
    EXPECT_EQ(test::wait(ReadingLog::pagesInLastDays(manager, id, QDate(2024, 3, 7))), kIntTop);

    // Time credited on top of a full day, and one more adhkar on a full count.
    record(QDateTime(QDate(2024, 3, 7), QTime(10, 0)), {3});
    // The two-minute gap credits 120 s to 2024-03-07 and to the morning part, both already at the
    // top, so the write must leave them there rather than wrap to a negative number.
    record(QDateTime(QDate(2024, 3, 7), QTime(10, 2)), {4});
    test::wait(ReadingLog::recordAdhkar(manager, id, QDateTime(QDate(2024, 3, 7), QTime(10, 3))));
    const Json written = section();
    EXPECT_EQ(written["seconds"]["2024-03-07"], kTop);
    EXPECT_EQ(written["parts"][1], kTop);
    EXPECT_EQ(written["adhkarDays"]["2024-03-07"], kTop);
    EXPECT_EQ(ledger().ownSeconds(), kTop);
}

// The two queries read different sources: the seven-day sum uses the merged ledger, while the
// per-day counts use the profile's own page lists.
TEST_F(ReadingLogRecords, PagesOfTheLastSevenDays)
{
    test::wait(manager.writeToolData(id, ReadingLog::kSection, json(R"({
        "days": {"2024-02-29": [1, 2], "2024-03-01": [3], "2024-03-07": [4, 5, 6], "2024-03-08": [7], "2024-03-05": []},
        "phone": {"d": {"2024-03-02": [0, 10]}}
    })")));
    // The range is 1 to 7 March with both ends included. 29 February and 8 March lie just outside
    // it, and the 10 pages come from the phone copy.
    EXPECT_EQ(test::wait(ReadingLog::pagesInLastDays(manager, id, QDate(2024, 3, 7))), 1 + 10 + 3);
    // The phone day 2024-03-02 is absent here, while 2024-03-05 is present with 0 because its
    // empty list is stored.
    EXPECT_EQ(test::wait(ReadingLog::pagesPerDay(manager, id)),
              (std::map<QString, int>{{"2024-02-29", 2}, {"2024-03-01", 1}, {"2024-03-05", 0},
                                      {"2024-03-07", 3}, {"2024-03-08", 1}}));
}

} // namespace
} // namespace zorva
