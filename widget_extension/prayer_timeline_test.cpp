/*
 * Checks the way from feed to entries, in large part as tables of short text lines. feedOfDays
 * builds a feed of identical days around a fixed date, timelineOf runs it through feedContext and
 * timelineEntries, and describeAll turns the result into lines that a test compares as one list.
 * Because the names carry their day number, a line shows both which prayer is next and which day's
 * list is on display. Clock changes are checked differently: a Python script supplies feeds and
 * expected entries as JSON, and each entry is compared field by field.
 */
#include "prayer_timeline.h"

#include "support/print_qt.h"
#include "support/test_paths.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace zorva::widget {
namespace {

// No clock change here, so the local times of the tables are plain.
const QTimeZone kRiyadh("Asia/Riyadh");
// Days in the tables are offsets from this date: -1 is 30 April, 1 is 2 May.
const QDate kDay0(2024, 5, 1);

struct FeedTime {
    const char* key;
    QTime clock;
    bool prayer;
};
// In clock order, which matters because nextPrayer takes the first match in feed order. Sunrise is
// the one row that is no prayer, so 06:30 must not turn up as an entry.
const FeedTime kDayTimes[] = {{"fajr", QTime(5, 12), true},     {"sunrise", QTime(6, 30), false},
                              {"dhuhr", QTime(12, 8), true},    {"asr", QTime(15, 25), true},
                              {"maghrib", QTime(17, 47), true}, {"isha", QTime(19, 5), true}};

Instant at(int day, QTime clock, const QTimeZone& zone = kRiyadh)
{
    // Riyadh is three hours ahead of UTC, so at(0, 14:00) is 2024-05-01T11:00Z. With another zone
    // the same clock time gives another instant.
    return Instant(QDateTime(kDay0.addDays(day), clock, zone).toMSecsSinceEpoch());
}

// The same six times on each of the given days (0 = kDay0), each named "<key> d<day>".
PrayerFeed feedOfDays(std::initializer_list<int> days)
{
    PrayerFeed feed{QStringLiteral("en"), false, {QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("O")}, {}};
    for (int day : days) {
        // The ISO form is YYYY-MM-DD, the same text feedDayKey builds; in another format no day
        // would be found and the lists would stay empty.
        PrayerFeed::Day entry{kDay0.addDays(day).toString(Qt::ISODate), {}};
        for (const FeedTime& time : kDayTimes) {
            // "asr d0" goes into the short name and the bare "asr" into the full one; describe
            // reads the day back from behind the space.
            const QString name = QString::fromLatin1(time.key) + QStringLiteral(" d") + QString::number(day);
            entry.times.append({name, QString::fromLatin1(time.key), time.clock.toString(QStringLiteral("HH:mm")),
                                at(day, time.clock), time.prayer});
        }
        feed.days.append(entry);
    }
    return feed;
}

// "<local time>[+days] -> <next prayer's name> | <day listed>", for tables of entries.
QString describe(const PrayerEntry& entry, const QTimeZone& zone = kRiyadh)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(entry.date), zone);
    // Seconds are dropped, so an entry at 12:07:59.999 reads "12:07".
    QString text = local.toString(QStringLiteral("HH:mm"));
    if (const qint64 days = kDay0.daysTo(local.date()))
        text += QStringLiteral("+") + QString::number(days);
    text += QStringLiteral(" -> ") + (entry.moment.next ? entry.moment.next->name : QStringLiteral("none"));
    // The listed day is taken from its first time: "fajr d1" gives "d1". first() needs a non-empty
    // list, hence the test before it.
    text += QStringLiteral(" | ")
        + (entry.moment.day.isEmpty() ? QStringLiteral("no day") : entry.moment.day.first().name.section(u' ', 1));
    return text;
}

QStringList describeAll(const QList<PrayerEntry>& entries, const QTimeZone& zone = kRiyadh)
{
    QStringList lines;
    for (const PrayerEntry& entry : entries)
        lines << describe(entry, zone);
    return lines;
}

QList<PrayerEntry> timelineOf(std::optional<PrayerFeed> feed, Instant now, const QTimeZone& zone = kRiyadh)
{
    // "en" only counts when there is no feed; a feed brings its own language.
    return timelineEntries(feedContext(std::move(feed), QStringLiteral("en")), now, zone);
}

// An entry at each prayer and at midnight for 24 hours ahead; sunrise never gets one.
TEST(PrayerTimelineTest, AFullFeedReadAtTwoInTheAfternoonGivesSevenEntries)
{
    // The span runs to 14:00 on day 1: the start, three prayers, midnight and two more prayers
    // make seven. Day -1 lies wholly before it and day 2 wholly after, so neither may leave a
    // trace.
    const QList<PrayerEntry> entries = timelineOf(feedOfDays({-1, 0, 1, 2}), at(0, QTime(14, 0)));
    // At 19:05 the next prayer is already tomorrow's, while today's list stays up until midnight.
    EXPECT_EQ(describeAll(entries), (QStringList{
                                        "14:00 -> asr d0 | d0",
                                        "15:25 -> maghrib d0 | d0",
                                        "17:47 -> isha d0 | d0",
                                        "19:05 -> fajr d1 | d0",
                                        "00:00+1 -> fajr d1 | d1",
                                        "05:12+1 -> dhuhr d1 | d1",
                                        "12:08+1 -> asr d1 | d1",
                                    }));
    EXPECT_EQ(reloadAfter(entries), at(1, QTime(12, 8))) << "asked again after the last entry";
    for (const PrayerEntry& entry : entries) {
        EXPECT_EQ(entry.date, entry.moment.date);
        EXPECT_EQ(entry.strings.next, QStringLiteral("N"));
        EXPECT_EQ(entry.moment.day.size(), 6) << "sunrise is listed among the day's times";
    }
}

TEST(PrayerTimelineTest, EdgesOfTheTwentyFourHours)
{
    struct Case {
        const char* name;
        std::initializer_list<int> days;
        Instant now;
        QStringList expected;
    };
    // The span is open at its start and closed at its end. From 12:08 the prayer at 12:08 the next
    // day is exactly 86,400,000 ms away and counts; from one millisecond earlier it is 86,400,001
    // ms away and does not, while today's 12:08 becomes an entry of its own.
    const Case cases[] = {
        {"the last prayer of the feed falls within the day: the entries stop there", {0}, at(0, QTime(14, 0)),
         {"14:00 -> asr d0 | d0", "15:25 -> maghrib d0 | d0", "17:47 -> isha d0 | d0", "19:05 -> none | d0"}},
        {"a prayer exactly at now has no entry of its own and is not next", {0, 1}, at(0, QTime(15, 25)),
         {"15:25 -> maghrib d0 | d0", "17:47 -> isha d0 | d0", "19:05 -> fajr d1 | d0", "00:00+1 -> fajr d1 | d1",
          "05:12+1 -> dhuhr d1 | d1", "12:08+1 -> asr d1 | d1", "15:25+1 -> maghrib d1 | d1"}},
        {"a prayer exactly 24 hours ahead gets an entry", {0, 1}, at(0, QTime(12, 8)),
         {"12:08 -> asr d0 | d0", "15:25 -> maghrib d0 | d0", "17:47 -> isha d0 | d0", "19:05 -> fajr d1 | d0",
          "00:00+1 -> fajr d1 | d1", "05:12+1 -> dhuhr d1 | d1", "12:08+1 -> asr d1 | d1"}},
        {"a prayer a millisecond beyond does not", {0, 1}, at(0, QTime(12, 8)) - 1,
         {"12:07 -> dhuhr d0 | d0", "12:08 -> asr d0 | d0", "15:25 -> maghrib d0 | d0", "17:47 -> isha d0 | d0",
          "19:05 -> fajr d1 | d0", "00:00+1 -> fajr d1 | d1", "05:12+1 -> dhuhr d1 | d1"}},
        {"without today in the feed the list is empty but the next prayer is found", {1, 2}, at(0, QTime(14, 0)),
         {"14:00 -> fajr d1 | no day", "00:00+1 -> fajr d1 | d1", "05:12+1 -> dhuhr d1 | d1",
          "12:08+1 -> asr d1 | d1"}},
    };
    for (const Case& c : cases) {
        const QList<PrayerEntry> entries = timelineOf(feedOfDays(c.days), c.now);
        EXPECT_EQ(describeAll(entries), c.expected) << c.name;
    }
}

TEST(PrayerTimelineTest, APrayerAtMidnightMakesOneEntryWithTheMidnight)
{
    PrayerFeed feed = feedOfDays({0, 1});
    // Put first because nextPrayer follows feed order: appended after isha, it would be passed
    // over at 20:00 in favour of fajr, which comes later.
    feed.days[1].times.prepend({QStringLiteral("night d1"), QStringLiteral("night"), QStringLiteral("00:00"),
                                at(1, QTime(0, 0)), true});
    // Midnight and the prayer are the same instant and merge in the set. At that moment the prayer
    // is no longer strictly ahead, so fajr is next.
    const QStringList lines = describeAll(timelineOf(feed, at(0, QTime(20, 0))));
    EXPECT_EQ(lines, (QStringList{"20:00 -> night d1 | d0", "00:00+1 -> fajr d1 | d1", "05:12+1 -> dhuhr d1 | d1",
                                  "12:08+1 -> asr d1 | d1", "15:25+1 -> maghrib d1 | d1",
                                  "17:47+1 -> isha d1 | d1", "19:05+1 -> none | d1"}));
}

// The instants decide the next prayer; the widget's own zone decides which day is listed.
TEST(PrayerTimelineTest, AnotherTimeZoneListsTheDayOfItsOwnLocalDate)
{
    const QTimeZone tokyo("Asia/Tokyo"); // six hours ahead of the feed's writer
    const QList<PrayerEntry> entries = timelineOf(feedOfDays({0, 1, 2}), at(0, QTime(14, 0)), tokyo);
    // Midnight in Tokyo is 18:00 in Riyadh, before isha at 19:05. The list therefore turns to d1
    // while the next prayer is still isha d0.
    EXPECT_EQ(describeAll(entries, tokyo), (QStringList{
                                               "20:00 -> asr d0 | d0",
                                               "21:25 -> maghrib d0 | d0",
                                               "23:47 -> isha d0 | d0",
                                               "00:00+1 -> isha d0 | d1",
                                               "01:05+1 -> fajr d1 | d1",
                                               "11:12+1 -> dhuhr d1 | d1",
                                               "18:08+1 -> asr d1 | d1",
                                           }));
}

TEST(PrayerTimelineTest, WithoutAFeedOneEmptyEntryInTheUsersLanguage)
{
    const Instant now = at(0, QTime(9, 30));
    for (const char* language : {"en", "ar"}) {
        const QList<PrayerEntry> entries
            = timelineEntries(feedContext(std::nullopt, QString::fromLatin1(language)), now, kRiyadh);
        ASSERT_EQ(entries.size(), 1) << language;
        EXPECT_EQ(entries[0].date, now);
        EXPECT_EQ(entries[0].moment.next, std::nullopt);
        EXPECT_TRUE(entries[0].moment.day.isEmpty());
        EXPECT_EQ(entries[0].language, QString::fromLatin1(language));
        EXPECT_EQ(entries[0].rtl, QByteArray(language) == "ar");
        EXPECT_FALSE(entries[0].strings.title.isEmpty());
        EXPECT_FALSE(entries[0].strings.open.isEmpty());
        EXPECT_EQ(reloadAfter(entries), std::nullopt) << "only a new feed brings a new timeline";
    }
    // Two equal texts here would mean that the lookup ignores the language.
    EXPECT_NE(feedContext(std::nullopt, QStringLiteral("en")).strings.open,
              feedContext(std::nullopt, QStringLiteral("ar")).strings.open);
}

TEST(PrayerTimelineTest, AFeedWithNoDaysKeepsItsOwnTextsAndDirection)
{
    PrayerFeed feed = feedOfDays({});
    feed.language = QStringLiteral("ar");
    feed.rtl = true;
    const Instant now = at(0, QTime(9, 30));
    // The user's language differs from the feed's: an empty feed is still a feed, so its Arabic
    // and its right-to-left setting must win.
    const QList<PrayerEntry> entries = timelineEntries(feedContext(feed, QStringLiteral("en")), now, kRiyadh);
    // The coming midnight is within the span too, but the first moment has no next prayer and ends
    // the list.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].moment.next, std::nullopt);
    EXPECT_EQ(entries[0].strings.open, QStringLiteral("O"));
    EXPECT_EQ(entries[0].language, QStringLiteral("ar"));
    EXPECT_TRUE(entries[0].rtl);
    EXPECT_EQ(reloadAfter(entries), std::nullopt);
}

TEST(PrayerTimelineTest, TheShownEntryIsTheLastOneBegun)
{
    const QList<PrayerEntry> entries = timelineOf(feedOfDays({0, 1}), at(0, QTime(14, 0)));
    // One second before 15:25 the 14:00 entry still stands; at 15:25 itself the new one has begun.
    EXPECT_EQ(entryAt(entries, at(0, QTime(15, 24, 59)))->moment.next->name, QStringLiteral("asr d0"));
    EXPECT_EQ(entryAt(entries, at(0, QTime(15, 25)))->moment.next->name, QStringLiteral("maghrib d0"));
    // Compares addresses: 13:00 precedes the whole list, and the first entry itself is returned,
    // not a copy.
    EXPECT_EQ(entryAt(entries, at(0, QTime(13, 0))), &entries.first());
    EXPECT_EQ(entryAt({}, 0), nullptr);
}

TEST(PrayerTimelineTest, TheDayKeyIsTheGregorianDateInTheZone)
{
    // 2024-05-01T22:30Z: still the 1st in London, already the 2nd in Riyadh.
    const Instant instant = Instant(QDateTime(QDate(2024, 5, 1), QTime(22, 30), QTimeZone::utc()).toMSecsSinceEpoch());
    // London is on summer time, so the instant is 23:30 there and 01:30 the next day in Riyadh.
    EXPECT_EQ(feedDayKey(instant, QTimeZone("Europe/London")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(feedDayKey(instant, kRiyadh), QStringLiteral("2024-05-02"));
    EXPECT_EQ(feedDayKey(0, QTimeZone::utc()), QStringLiteral("1970-01-01"));
}

// Days of 23 and 25 hours, and a midnight that does not exist, against a reference
// written with Python's zoneinfo.
TEST(PrayerTimelineTest, AcrossClockChangesTheEntriesMatchZoneinfo)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the reference";
    const QString script = ::test::sourceDir() + QStringLiteral("/widget_extension/testdata/dst_timeline.py");
    struct Run {
        const char* zone;
        const char* now;
        int entries;
    };
    // The counts are a second check beside the script's answers: an entry missing from both sides
    // would otherwise go unnoticed.
    const Run runs[] = {
        {"Europe/London", "2024-03-30T14:00", 7},     // a day of 23 hours follows
        {"Europe/London", "2024-03-31T14:00", 7},     // in that day: the next midnight is 23 hours after the last
        {"Europe/London", "2024-10-26T23:30", 7},     // a day of 25 hours follows
        {"Europe/London", "2024-10-27T14:00", 7},     // in that day
        {"America/Sao_Paulo", "2018-11-03T14:00", 7}, // the next midnight falls in the gap: the day starts at 01:00
        {"America/Sao_Paulo", "2018-11-04T14:00", 7}, // in that day, which began at 01:00
    };
    // One process answers all runs: zone and start time follow the script's path in pairs, and the
    // answers are read back by the same index.
    QStringList arguments{script};
    for (const Run& run : runs)
        arguments << QString::fromLatin1(run.zone) << QString::fromLatin1(run.now);
    QProcess reference;
    reference.start(python, arguments);
    // Exit code and output are complete only once the process has finished; a minute is the limit.
    ASSERT_TRUE(reference.waitForFinished(60000));
    ASSERT_EQ(reference.exitCode(), 0) << reference.readAllStandardError().toStdString();
    const auto answers = nlohmann::json::parse(reference.readAllStandardOutput().toStdString());
    ASSERT_EQ(answers.size(), std::size(runs));
    for (size_t r = 0; r < std::size(runs); ++r) {
        const Run& run = runs[r];
        const auto& answer = answers[r];
        // The script's feed passes through the real decoder, so it needs the version and all
        // required keys.
        const std::optional<PrayerFeed> feed = decodeFeed(QByteArray::fromStdString(answer["feed"].dump()));
        ASSERT_TRUE(feed) << run.zone;
        const QTimeZone zone(run.zone);
        const QList<PrayerEntry> entries = timelineOf(feed, answer["now"].get<double>(), zone);
        const auto& expected = answer["expected"];
        // The loop below indexes the expected list by the entry's position, so unequal lengths
        // must stop the test here.
        ASSERT_EQ(qsizetype(expected.size()), entries.size()) << run.zone << " " << run.now << "\n"
                                                              << describeAll(entries, zone).join(u'\n').toStdString();
        EXPECT_EQ(entries.size(), run.entries) << run.zone << " " << run.now;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto& want = expected[size_t(i)];
            // Whole milliseconds here, printed as such when they differ.
            EXPECT_EQ(qint64(entries[i].date), want["date"].get<qint64>()) << run.zone << " entry " << i;
            // A null means that no prayer is left. In the other branch a missing next prayer
            // becomes -1, so it is reported as a mismatch and not dereferenced.
            if (want["next"].is_null())
                EXPECT_EQ(entries[i].moment.next, std::nullopt) << run.zone << " entry " << i;
            else
                EXPECT_EQ(entries[i].moment.next ? qint64(entries[i].moment.next->at) : -1, want["next"].get<qint64>())
                    << run.zone << " entry " << i;
            // The names end in the day they belong to, so the first one shows which day's list was
            // chosen.
            const QString day = QString::fromStdString(want["day"].get<std::string>());
            ASSERT_FALSE(entries[i].moment.day.isEmpty()) << run.zone << " entry " << i;
            EXPECT_TRUE(entries[i].moment.day.first().name.endsWith(day)) << run.zone << " entry " << i;
        }
    }
}

} // namespace
} // namespace zorva::widget
