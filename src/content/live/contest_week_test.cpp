// The contest calendar against Python's zoneinfo, the stage that merges it with
// the server's week records, the telephone normaliser and the record readers.
#include "content/live/contest_models.h"
#include "content/live/contest_service.h"
#include "content/live/contest_week.h"

#include "support/python_json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

QDateTime utcAt(const char* text)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    // A text without a zone is read as local time. Changing only the spec keeps the digits and
    // declares them UTC, where a conversion would shift them by the machine's offset.
    at.setTimeSpec(Qt::UTC);
    return at;
}

TEST(ContestWeekTest, WeeksMatchTheUtcPlusThreeCalendarOfZoneinfo)
{
    struct Case {
        const char* instant; // UTC
        const char* key;
        bool open;
    };
    // The start and the close each appear with the second before them, because the opening instant
    // belongs to the open time and the closing one does not.
    const Case cases[] = {
        {"2025-01-01T10:00:00", "2024-12-27", true},  // a Wednesday
        {"2024-12-26T21:00:00", "2024-12-27", true},  // the Friday begins in UTC+3
        {"2024-12-26T20:59:59", "2024-12-20", false}, // one second before: last week's Thursday
        {"2025-01-01T20:59:59", "2024-12-27", true},
        {"2025-01-01T21:00:00", "2024-12-27", false}, // the close itself
        {"2025-01-02T12:00:00", "2024-12-27", false}, // the Thursday without a contest
        {"2024-02-29T21:00:00", "2024-03-01", true},  // across a leap day
        {"2023-12-28T22:00:00", "2023-12-29", true},  // across a year
    };
    QStringList expressions;
    // The key 2024-03-01 becomes "2024, 03, 01" and then "2024, 3, 1", since Python rejects
    // integer literals with a leading zero. A day such as 27 passes unchanged.
    for (const Case& c : cases)
        expressions << QStringLiteral("ms('Asia/Riyadh', %1, 0, 0)")
                           .arg(QString::fromLatin1(c.key).replace(QLatin1Char('-'), QStringLiteral(", "))
                                    .replace(QStringLiteral(", 0"), QStringLiteral(", ")));
    const QStringList starts = test::pythonCompactJson(expressions);
    for (int index = 0; index < int(std::size(cases)); ++index) {
        const Case& c = cases[index];
        const ContestWeek week = ContestWeek::of(utcAt(c.instant));
        EXPECT_EQ(week.key(), QString::fromLatin1(c.key)) << c.instant;
        EXPECT_EQ(week.start().toMSecsSinceEpoch(), starts[index].toLongLong()) << c.instant;
        EXPECT_EQ(week.closesAt(), week.start().addDays(6)) << c.instant;
        EXPECT_EQ(week.isOpenAt(utcAt(c.instant)), c.open) << c.instant;
    }
}

TEST(ContestWeekTest, CloseAfterNextPreviousWithinAndZones)
{
    // The close is exclusive, so an instant exactly on it already gets the close one week later; a
    // second earlier still gets this one.
    EXPECT_EQ(ContestWeek::closeAfter(utcAt("2025-01-01T21:00:00")), utcAt("2025-01-08T21:00:00"));
    EXPECT_EQ(ContestWeek::closeAfter(utcAt("2025-01-01T20:59:59")), utcAt("2025-01-01T21:00:00"));
    const ContestWeek week = ContestWeek::of(utcAt("2025-01-02T12:00:00"));
    EXPECT_EQ(week.next().key(), u"2025-01-03");
    EXPECT_EQ(week.previous().key(), u"2024-12-20");

    const ContestWeek moved = week.within(utcAt("2025-01-05T00:00:00"), utcAt("2025-01-10T00:00:00"));
    EXPECT_EQ(moved, week) << "equality is by key";
    EXPECT_TRUE(moved.isOpenAt(utcAt("2025-01-08T00:00:00")));
    // 2024-12-30 lies inside the calendar opening but before the moved one of 2025-01-05, so the
    // moved time must win.
    EXPECT_FALSE(moved.isOpenAt(utcAt("2024-12-30T00:00:00")));
    EXPECT_EQ(moved.next().opensAt(), moved.next().start()) << "next carries calendar times";
    EXPECT_EQ(moved.within(std::nullopt, std::nullopt).opensAt(), utcAt("2025-01-05T00:00:00"));

    // 05:30 in Tokyo is 20:30 UTC on the day before, 23:30 in UTC+3, so the date is still
    // Wednesday 2025-01-01.
    const QDateTime tokyo(QDate(2025, 1, 2), QTime(5, 30), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(ContestWeek::of(tokyo).key(), ContestWeek::of(tokyo.toUTC()).key());
    EXPECT_EQ(ContestWeek::of(tokyo).key(), u"2024-12-27");
}

// Builds a week record for the stage tests. Times left out stay empty, which leaves the calendar's
// times of that week in force.
ContestMeta contestTestMeta(const QString& id, bool closed, std::optional<QDateTime> opens = std::nullopt,
                            std::optional<QDateTime> closes = std::nullopt)
{
    ContestMeta meta;
    meta.id = id;
    meta.closed = closed;
    meta.opensAt = opens;
    meta.closesAt = closes;
    return meta;
}

TEST(ContestStageTest, OpenResultsAndNextWeeksByTheirRules)
{
    // Weeks around 2025-01-01: 2024-12-20 (previous), 2024-12-27 (this), 2025-01-03, 2025-01-10.
    const QString previous = u"2024-12-20"_qs;
    const QString current = u"2024-12-27"_qs;
    const QString next = u"2025-01-03"_qs;
    struct Case {
        const char* name;
        const char* instant;
        ContestStage::Metas metas;
        std::optional<QString> open;
        bool openHasMeta;
        QString results;
    };
    // In the tie both weeks close at 2025-01-01 21:00 UTC and the earlier one gives the results.
    // Without times the calendar closes count, 2024-12-25 21:00 UTC for the previous week and
    // 2025-01-01 21:00 UTC for the current one, so the current one is later. In the passed-over
    // case the current week closes at 20:00 UTC, an hour before its start at 21:00, and the stage
    // names 2025-01-03 instead.
    const Case cases[] = {
        {"calendar only, Wednesday 23:59:59 UTC+3", "2025-01-01T20:59:59", {}, current, false, previous},
        {"calendar only, Thursday 00:00 UTC+3", "2025-01-01T21:00:00", {}, std::nullopt, false, previous},
        {"the server's open week", "2024-12-30T10:00:00",
         {{current, contestTestMeta(current, false)}}, current, true, previous},
        {"closed early although the calendar is open", "2024-12-30T10:00:00",
         {{current, contestTestMeta(current, true, std::nullopt, utcAt("2024-12-29T00:00:00"))}}, std::nullopt,
         false, current},
        {"moved dates decide, not the calendar", "2025-01-02T12:00:00",
         {{current, contestTestMeta(current, false, std::nullopt, utcAt("2025-01-03T00:00:00"))}}, current, true,
         previous},
        {"moved dates not yet open", "2024-12-28T10:00:00",
         {{current, contestTestMeta(current, false, utcAt("2024-12-29T00:00:00"))}}, std::nullopt, false,
         previous},
        {"a week closed before this one opened is passed over", "2024-12-30T10:00:00",
         {{current, contestTestMeta(current, true, std::nullopt, utcAt("2024-12-26T20:00:00"))}}, next, false,
         current},
        {"results tie: the earlier candidate wins", "2025-01-02T12:00:00",
         {{previous, contestTestMeta(previous, true, std::nullopt, utcAt("2025-01-01T21:00:00"))},
          {current, contestTestMeta(current, true, std::nullopt, utcAt("2025-01-01T21:00:00"))}},
         std::nullopt, false, previous},
        {"results: the latest close wins", "2025-01-02T12:00:00",
         {{previous, contestTestMeta(previous, true)}, {current, contestTestMeta(current, true)}}, std::nullopt,
         false, current},
    };
    for (const Case& c : cases) {
        const ContestStage stage = ContestStage::at(utcAt(c.instant), c.metas);
        // Presence is compared first, and a mismatch ends the whole test, so the dereference below
        // does not meet an empty week.
        ASSERT_EQ(stage.openWeek.has_value(), c.open.has_value()) << c.name;
        if (c.open) {
            EXPECT_EQ(stage.openWeek->key(), *c.open) << c.name;
            EXPECT_TRUE(stage.isOpen(utcAt(c.instant))) << c.name;
        }
        EXPECT_EQ(stage.openMeta.has_value(), c.openHasMeta) << c.name;
        EXPECT_EQ(stage.resultsWeek.key(), c.results) << c.name;
        // The next week comes from the instant alone: in the passed-over case it is 2025-01-03,
        // the same week as openWeek.
        EXPECT_EQ(stage.nextWeek.key(), ContestWeek::of(utcAt(c.instant)).next().key()) << c.name;
    }
    const ContestStage empty = ContestStage::at(utcAt("2025-01-01T10:00:00"), {});
    // A results week is named even without a server record; only its meta is then empty.
    EXPECT_FALSE(empty.resultsMeta.has_value());
}

TEST(ContestPrizePhoneTest, NumbersNormaliseOrAreRefused)
{
    const QString saudi = u"+966551234567"_qs;
    struct Case {
        QString input;
        std::optional<QString> expected;
    };
    // Arabic-Indic and Persian digits, spaces, punctuation and direction marks reduce to plain
    // digits. The prefixes 0, 00966, 966 and none lead to the same +966 number, and so does a
    // stray 0 after the country code. The limit of 40 UTF-16 units applies to the raw input,
    // blanks included: 10 + 30 fits, 10 + 30 + 1 does not.
    const Case cases[] = {
        {u"0551234567"_qs, saudi},
        {u"٠٥٥١٢٣٤٥٦٧"_qs, saudi},
        {u"۰۵۵۱۲۳۴۵۶۷"_qs, saudi},
        {u"55 123 4567"_qs, saudi},
        {u"966 55 123 4567"_qs, saudi},
        {u"00966 55 123 4567"_qs, saudi},
        {u"+966 055 123 4567"_qs, saudi},
        {u"(055) 123-4567"_qs, saudi},
        {u"\u200f+966\u200e 55.123.4567"_qs, saudi},
        {u"+966 12 345 6789"_qs, std::nullopt},
        {u"+44 20 7946 0958"_qs, u"+442079460958"_qs},
        {u"+123 4567"_qs, std::nullopt},
        {u"+0123456789"_qs, std::nullopt},
        {u"+44 20 7946 095a"_qs, std::nullopt},
        {u"0551234567"_qs + QString(30, QLatin1Char(' ')) + u"0"_qs, std::nullopt}, // 41 units
        {u"0551234567"_qs + QString(30, QLatin1Char(' ')), saudi},                 // 40 units
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizePrizePhone(c.input), c.expected) << c.input.toStdString();
}

TEST(ContestRecordsTest, ReadersTakeDefaultsAndDropBadRecords)
{
    // Wrong values do not fail the whole read: the score 2.9 is cut to 2, difficulty 7 is held at
    // 3, the number among the choices is dropped, and "yes" is no boolean, so correct stays empty.
    // An empty correctChoice counts as absent.
    const ContestProgress progress = ContestProgress::read(parseJson(R"({
        "status": "active", "score": 2.9, "question": {"choices": ["a", 3, "b"], "difficulty": 7,
        "mode": "whichJuz", "position": 4}, "correct": "yes", "timedOut": false, "correctChoice": ""})"));
    EXPECT_FALSE(progress.finished);
    EXPECT_EQ(progress.score, 2);
    ASSERT_TRUE(progress.question);
    EXPECT_EQ(progress.question->choices, (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(progress.question->difficulty, 3);
    EXPECT_EQ(progress.question->timeLimitSec, 30);
    EXPECT_EQ(progress.question->ask, ContestAsk::whichJuz);
    EXPECT_FALSE(progress.correct.has_value());
    EXPECT_EQ(progress.timedOut, false);
    EXPECT_FALSE(progress.correctChoice.has_value());
    // With no text left among the choices there is no question at all.
    EXPECT_FALSE(ContestProgress::read(parseJson(R"({"question": {"choices": [1, 2], "difficulty": 0}})")).question);
    EXPECT_EQ(ContestQuestion::read(parseJson(R"({"choices": ["x"], "difficulty": 0})"))->difficulty, 1);
    // A value that is no object reads as a finished attempt.
    EXPECT_TRUE(ContestProgress::read(parseJson("[]")).finished);

    // The scope picks the rank: on a city board "b" has no cityRank and gets 0, not its worldRank
    // of 1. Prizes outside 1 to 3 are dropped, as is the entry that is no object.
    const std::optional<ContestBoard> city = ContestBoard::read(parseJson(R"({"scope": "city", "entries": [
        {"uid": "a", "worldRank": 9, "cityRank": 2, "prize": 0}, {"uid": "b", "worldRank": 1, "prize": 4},
        {"uid": "c", "prize": 3}, 7]})"));
    ASSERT_TRUE(city);
    ASSERT_EQ(city->entries.size(), 3);
    EXPECT_EQ(city->entries[0].rank, 2);
    EXPECT_EQ(city->entries[1].rank, 0);
    EXPECT_FALSE(city->entries[0].prize || city->entries[1].prize);
    EXPECT_EQ(city->entries[2].prize, 3);
    EXPECT_EQ(ContestBoard::read(parseJson(R"({"entries": [{"worldRank": 4, "cityRank": 1}]})"))->entries[0].rank, 4);

    const std::optional<ContestMeta> meta = ContestMeta::read(u"w"_qs, parseJson(R"({"status": "closed",
        "prizeWinners": [{"place": 4}, {"place": 2, "name": "N"}], "opensAt": 1735246800000.7})"));
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->closed);
    EXPECT_EQ(meta->number, 1);
    ASSERT_EQ(meta->prizeWinners.size(), 1);
    EXPECT_EQ(meta->prizeWinners[0].place, 2);
    // The fraction of a millisecond is cut; the value is 2024-12-26 21:00 UTC, the start of week
    // 2024-12-27.
    EXPECT_EQ(meta->opensAt->toMSecsSinceEpoch(), 1735246800000);
    EXPECT_FALSE(ContestMeta::read(u"w"_qs, Json(nullptr)));

    EXPECT_FALSE(ContestEntry::read(parseJson(R"({"prize": {"place": 4}})"))->prize);
    // A blocked name is withheld although the record holds one. A badge needs a positive number,
    // so 1.7 becomes 1 while 0 and the text "3" are dropped; a prize needs a numeric place from 1
    // to 3.
    const std::optional<ContestProfile> profile = ContestProfile::read(parseJson(R"({"name": "N",
        "nameBlocked": true, "badges": {"perfect": 2, "world_1": 0, "x": "3", "city_1": 1.7},
        "prizes": [{"place": 1, "number": 3}, {"place": "1", "number": 2}, {"place": 5, "number": 1}]})"));
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->name);
    EXPECT_EQ(profile->badges, (QMap<QString, int>{{u"perfect"_qs, 2}, {u"city_1"_qs, 1}}));
    ASSERT_EQ(profile->prizes.size(), 1);
    EXPECT_EQ(profile->prizes[0].number, 3);
}

} // namespace
} // namespace zorva
