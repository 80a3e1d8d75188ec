/*
 * Checks QiyamStore against a fake of the profiles' tool data. The fixture puts raw JSON into the
 * section of profile p1, runs the store's coroutines to their end with test::wait, and compares
 * the records returned or the JSON left behind. The fake's counters and failure switches cover the
 * cases where the data must stay untouched or cannot be reached. The static rules are tested
 * without the fixture.
 */
#include "features/qiyam/qiyam_store.h"

#include "support/fake_tool_data.h"
#include "support/wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

class QiyamStoreTest : public ::testing::Test {
protected:
    QiyamRecord readWith(Json section)
    {
        // Replaces the whole section, so nothing from an earlier case carries over to the next.
        tools.sections[{QStringLiteral("p1"), QiyamStore::kSection}] = std::move(section);
        return test::wait(store.read());
    }
    Json stored() const { return tools.stored(QStringLiteral("p1"), QiyamStore::kSection); }

    test::FakeToolData tools;
    // Declared after tools, whose reference it takes, so it is built after the fake and destroyed
    // before it.
    QiyamStore store{tools};
};

TEST_F(QiyamStoreTest, ReadsDefaultsClampsAndFallsBackPerKey)
{
    struct Case {
        const char* stored;
        int ayah;
        double fontSize;
        double scrollSpeed;
        bool introSeen;
        bool stopAtRakaa;
    };
    // A string or a true is not a number and leaves the default, while a number out of range is
    // pulled to the nearest limit: -4.5 is cut to -4 and becomes 1, and 1e30 becomes 6236. "no"
    // and 0 are not booleans, so stopAtRakaa stays true.
    const Case cases[] = {
        {"{}", 1, 26, 0.3, false, true},
        {R"({"ayah": 0, "fontSize": 10, "scrollSpeed": 0})", 1, 18, 0.05, false, true},
        {R"({"ayah": 7000, "fontSize": 60, "scrollSpeed": 9})", 6236, 48, 5.0, false, true},
        {R"({"ayah": 12.9, "fontSize": 30.5, "scrollSpeed": 0.45})", 12, 30.5, 0.45, false, true},
        {R"({"ayah": "12", "fontSize": "30", "scrollSpeed": true})", 1, 26, 0.3, false, true},
        {R"({"ayah": -4.5, "introSeen": true, "stopAtRakaa": false})", 1, 26, 0.3, true, false},
        {R"({"introSeen": "true", "stopAtRakaa": "no"})", 1, 26, 0.3, false, true},
        {R"({"ayah": 1e30, "stopAtRakaa": 0})", 6236, 26, 0.3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QiyamRecord record = readWith(parseJson(QByteArray(c.stored)));
        EXPECT_EQ(record.ayah, c.ayah);
        EXPECT_DOUBLE_EQ(record.fontSize, c.fontSize);
        EXPECT_DOUBLE_EQ(record.scrollSpeed, c.scrollSpeed);
        EXPECT_EQ(record.introSeen, c.introSeen);
        EXPECT_EQ(record.stopAtRakaa, c.stopAtRakaa);
    }
}

TEST_F(QiyamStoreTest, MarksKeepOnlyWholeAyahKeysAndRakahNumbersInStoredOrder)
{
    // Two entries survive: 2.7 is cut to 2, and the same rak'ah number under another ayah is
    // allowed. 40 staying ahead of 10 shows that the marks are not sorted.
    const QiyamRecord record = readWith(parseJson(QByteArray(
        R"({"rakaat": {"40": 2.7, "10": 2, "x": 3, "7000": 1, "20": 0, "30": 100, "0": 4, "50": "3", "60": -1}})")));
    EXPECT_EQ(record.rakaat, (QiyamMarks{{40, 2}, {10, 2}}));
    EXPECT_TRUE(readWith(parseJson(QByteArray(R"({"rakaat": [[10, 2]]})"))).rakaat.empty());
}

TEST_F(QiyamStoreTest, SetRakaaRewritesTheStoredMarksAndKeepsOtherKeys)
{
    tools.sections[{QStringLiteral("p1"), QiyamStore::kSection}] =
        parseJson(QByteArray(R"({"later": "kept", "rakaat": {"10": 1, "x": 3, "25": 2}})"));
    // Over the stored marks: a bad entry goes at the first rewrite, the same ayah keeps its place.
    EXPECT_EQ(test::wait(store.setRakaa(10, 4)), (QiyamMarks{{10, 4}, {25, 2}}));
    // Both arguments are out of range: 7000 becomes ayah 6236 and 120 becomes 99. Removing ayah 15
    // further down, which has no mark, changes nothing.
    EXPECT_EQ(test::wait(store.setRakaa(7000, 120)), (QiyamMarks{{10, 4}, {25, 2}, {6236, 99}}));
    EXPECT_EQ(test::wait(store.setRakaa(25, std::nullopt)), (QiyamMarks{{10, 4}, {6236, 99}}));
    EXPECT_EQ(test::wait(store.setRakaa(15, std::nullopt)), (QiyamMarks{{10, 4}, {6236, 99}}));
    EXPECT_EQ(stored().dump(), R"({"later":"kept","rakaat":{"10":4,"6236":99}})");

    test::wait(store.clearRakaat());
    EXPECT_EQ(stored()["rakaat"].dump(), "{}");
    EXPECT_EQ(stored()["later"], "kept");
}

TEST_F(QiyamStoreTest, WritesClampAndReadBack)
{
    test::wait(store.recordAyah(9000));
    test::wait(store.recordFontSize(17));
    test::wait(store.recordScrollSpeed(0.01));
    test::wait(store.setStopAtRakaa(false));
    test::wait(store.markIntroSeen());
    // Comparing the text pins the key names, the clamped values and the order of first writing;
    // 18.0 shows that the size is stored as a floating-point number.
    EXPECT_EQ(stored().dump(), R"({"ayah":6236,"fontSize":18.0,"scrollSpeed":0.05,"stopAtRakaa":false,"introSeen":true})");
    const QiyamRecord record = test::wait(store.read());
    EXPECT_EQ(record.ayah, 6236);
    EXPECT_FALSE(record.stopAtRakaa);
    EXPECT_TRUE(record.introSeen);
}

TEST_F(QiyamStoreTest, WithoutAnActiveProfileReadsDefaultsAndWritesNothing)
{
    tools.switchTo(std::nullopt);
    EXPECT_EQ(test::wait(store.read()), QiyamRecord{});
    test::wait(store.recordAyah(40));
    EXPECT_TRUE(test::wait(store.setRakaa(40, 2)).empty());
    // Zero counts show that the store left the data alone, rather than asking for it and finding
    // nothing.
    EXPECT_EQ(tools.updatesStarted, 0);
    EXPECT_EQ(tools.reads, 0);
}

TEST_F(QiyamStoreTest, AFailingProfileFileReachesTheCaller)
{
    tools.failReads = true;
    EXPECT_THROW(test::wait(store.read()), std::runtime_error);
    tools.failUpdates = 1;
    // The update is awaited inside qiyamUpdate, so the error has to pass through that coroutine
    // and setRakaa to get here.
    EXPECT_THROW(test::wait(store.setRakaa(3, 1)), std::runtime_error);
}

TEST(QiyamStoreRules, RakahEndNextNumberAndPace)
{
    // The later ayah stands first, so a lookup that stopped at the first mark at or after ayah 10
    // would give 25 instead of 10.
    const QiyamMarks marks{{25, 2}, {10, 1}};
    EXPECT_EQ(QiyamStore::rakaaEndFor(marks, 10), 10);
    EXPECT_EQ(QiyamStore::rakaaEndFor(marks, 11), 25);
    EXPECT_EQ(QiyamStore::rakaaEndFor(marks, 1), 10);
    EXPECT_EQ(QiyamStore::rakaaEndFor(marks, 26), std::nullopt);
    EXPECT_EQ(QiyamStore::rakaaEndFor({}, 1), std::nullopt);

    EXPECT_EQ(QiyamStore::nextRakaaFor({}), 1);
    // The highest number is in the first mark: going by the last mark would give 2, and by the
    // count of marks 3.
    EXPECT_EQ(QiyamStore::nextRakaaFor({{5, 3}, {9, 1}}), 4);
    EXPECT_EQ(QiyamStore::nextRakaaFor({{5, 99}}), 99);

    // The slider's grid in steps of 0.05, against the pace borders worked out by hand:
    // 0.3 * r^k for k = -1.5, -0.5, 0.5, 1.5 with r = 6^0.4 lie at 0.1024, 0.2096, 0.4293, 0.8790.
    struct Pace {
        double speed;
        QiyamPace pace;
    };
    // 0.01 and 9.0 are outside the speed range and get the pace of the nearest limit.
    const Pace paces[] = {
        {0.01, QiyamPace::verySlow}, {0.05, QiyamPace::verySlow}, {0.10, QiyamPace::verySlow},
        {0.15, QiyamPace::slow},     {0.20, QiyamPace::slow},     {0.25, QiyamPace::medium},
        {0.30, QiyamPace::medium},   {0.40, QiyamPace::medium},   {0.45, QiyamPace::fast},
        {0.85, QiyamPace::fast},     {0.90, QiyamPace::veryFast}, {5.0, QiyamPace::veryFast},
        {9.0, QiyamPace::veryFast},
        // Either side of each border.
        {0.102, QiyamPace::verySlow}, {0.103, QiyamPace::slow},   {0.209, QiyamPace::slow},
        {0.210, QiyamPace::medium},   {0.429, QiyamPace::medium}, {0.430, QiyamPace::fast},
        {0.878, QiyamPace::fast},     {0.880, QiyamPace::veryFast},
    };
    for (const Pace& p : paces)
        EXPECT_EQ(QiyamStore::paceOf(p.speed), p.pace) << p.speed;
}

} // namespace
} // namespace zorva
