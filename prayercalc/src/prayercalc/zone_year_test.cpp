#include "prayercalc/zone_year.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <vector>

namespace prayercalc {
namespace {

struct Change {
    const char* atUtc;
    int before;
    int after;
};

struct ZoneCase {
    const char* zone;
    int year;
    int firstOffset; // four days before 1 January
    std::vector<Change> changes;
};

qint64 utcMsecs(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// The changes of offset of each year's span, with four days either side, as Python's
// zoneinfo gives them.
const std::vector<ZoneCase>& zoneCases()
{
    static const std::vector<ZoneCase> cases = {
        {"Europe/London", 2026, 0, {{"2026-03-29T01:00:00Z", 0, 3600}, {"2026-10-25T01:00:00Z", 3600, 0}}},
        {"America/New_York",
         2026,
         -18000,
         {{"2026-03-08T07:00:00Z", -18000, -14400}, {"2026-11-01T06:00:00Z", -14400, -18000}}},
        // Half an hour forward and back.
        {"Australia/Lord_Howe",
         2026,
         39600,
         {{"2026-04-04T15:00:00Z", 39600, 37800}, {"2026-10-03T15:30:00Z", 37800, 39600}}},
        // The clocks moved at local midnight, which that day skipped.
        {"Asia/Tehran", 2021, 12600, {{"2021-03-21T20:30:00Z", 12600, 16200}, {"2021-09-21T19:30:00Z", 16200, 12600}}},
        // A whole day skipped at the end of the year.
        {"Pacific/Apia",
         2011,
         -36000,
         {{"2011-04-02T14:00:00Z", -36000, -39600},
          {"2011-09-24T14:00:00Z", -39600, -36000},
          {"2011-12-30T10:00:00Z", -36000, 50400}}},
        {"Asia/Riyadh", 2026, 10800, {}},
        {"UTC", 2026, 0, {}},
    };
    return cases;
}

TEST(ZoneYear, HoldsTheChangesOfOffsetAnIndependentTableGives)
{
    for (const ZoneCase& c : zoneCases()) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone{QByteArray(c.zone)};
        ASSERT_TRUE(zone.isValid());
        const ZoneYear year(zone, c.year);
        ASSERT_EQ(year.changes().size(), c.changes.size());
        const qint64 start = QDateTime(QDate(c.year, 1, 1).addDays(-4), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        EXPECT_EQ(year.offsetAt(start), c.firstOffset);
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            const qint64 at = utcMsecs(c.changes[i].atUtc);
            SCOPED_TRACE(c.changes[i].atUtc);
            EXPECT_EQ(year.changes()[i], at);
            EXPECT_EQ(year.offsetAt(at - 1), c.changes[i].before);
            EXPECT_EQ(year.offsetAt(at), c.changes[i].after);
            // Within two days of a change a local reading is left to the zone.
            EXPECT_FALSE(year.steadyAround(at - 86400000, 2 * 86400000LL));
            EXPECT_FALSE(year.utcOfLocal(at + qint64(c.changes[i].after) * 1000 + 3600000));
        }
    }
}

// Every offset, local date and local midnight the table gives is the zone's own.
TEST(ZoneYear, GivesWhatTheZoneGivesThroughTheYear)
{
    for (const ZoneCase& c : zoneCases()) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone{QByteArray(c.zone)};
        const ZoneYear year(zone, c.year);
        const qint64 from = QDateTime(QDate(c.year, 1, 1), QTime(0, 0), Qt::UTC).addDays(-4).toMSecsSinceEpoch();
        const qint64 until = QDateTime(QDate(c.year + 1, 1, 1), QTime(0, 0), Qt::UTC).addDays(4).toMSecsSinceEpoch();
        int mismatches = 0;
        for (qint64 at = from; at < until; at += 37 * 60000 + 1) {
            ASSERT_TRUE(year.covers(at));
            const QDateTime there = QDateTime::fromMSecsSinceEpoch(at, zone);
            if (year.offsetAt(at) != there.offsetFromUtc() || year.dateAt(at) != there.date())
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_FALSE(year.covers(from - 1));
        EXPECT_FALSE(year.covers(until));

        int readings = 0;
        for (QDate date(c.year, 1, 1); date.year() == c.year; date = date.addDays(1)) {
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(ZoneYear::midnightOf(date, zone), QDateTime(date, QTime(0, 0), zone).toMSecsSinceEpoch());
            for (int hour : {0, 2, 12, 23}) {
                const auto at = year.utcOf(date, hour * 3600000LL);
                if (!at)
                    continue;
                ++readings;
                EXPECT_EQ(*at, QDateTime(date, QTime(hour, 0), zone).toMSecsSinceEpoch()) << hour;
            }
        }
        // Only the days near a change are left to the zone.
        EXPECT_GE(readings, 4 * (365 - 5 * int(c.changes.size())));
    }
}

TEST(ZoneYear, KeepsTheYearsAskedForOnAThread)
{
    const QTimeZone london("Europe/London");
    const auto first = ZoneYear::of(london, 2026);
    EXPECT_EQ(ZoneYear::of(london, 2026), first);
    EXPECT_NE(ZoneYear::of(QTimeZone("America/New_York"), 2026), first);
    EXPECT_EQ(ZoneYear::of(london, 2027)->changes().front(), utcMsecs("2027-03-28T01:00:00Z"));
}

} // namespace
} // namespace prayercalc
