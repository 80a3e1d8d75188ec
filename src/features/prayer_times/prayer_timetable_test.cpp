/*
 * Exercises the timetable value on its own: dates, the stored JSON in both directions, the times
 * of one day, the end notice and the names of the source. Most tests build their timetable by
 * decoding short JSON made with withDays and kDay, so a break in decode shows up in the lookup
 * tests as well. The expected strings are exact, which pins key order, padding and the absence of
 * spaces.
 */
#include "features/prayer_times/prayer_timetable.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// A valid day, 05:00 to 19:30 in minutes. The refusal cases below change one entry of this list at
// a time.
const QString kDay = QStringLiteral("[300,390,720,930,1080,1170]");

// The extra text lands directly after the version number, so it must start with a comma, as in
// ,"name":5. Both places are filled in one pass, so a percent sign inside the days is not taken
// for another placeholder.
QString withDays(const QString& days, const QString& extra = {})
{
    return QStringLiteral("{\"v\":1%1,\"days\":{%2}}").arg(extra, days);
}

TEST(PrayerTimetable, ParseDate)
{
    EXPECT_EQ(PrayerTimetable::parseDate(QStringLiteral("2025-03-07")), QDate(2025, 3, 7));
    EXPECT_EQ(PrayerTimetable::parseDate(QStringLiteral("2025-3-7")), QDate(2025, 3, 7));
    EXPECT_EQ(PrayerTimetable::parseDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    // The first four have the right shape and fail only as calendar dates. The others fail the
    // pattern: a space at either end, a short year, slashes, a three-digit month, digits of
    // another script, and empty text.
    for (const char* bad : {"2025-02-30", "2025-13-01", "2025-00-10", "2025-01-00", " 2025-01-01", "2025-01-01 ",
                            "25-01-01", "2025/01/01", "2025-001-01", "٢٠٢٥-01-01", ""})
        EXPECT_EQ(PrayerTimetable::parseDate(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(PrayerTimetable, DecodeAndEncodeRoundTrip)
{
    // The days come in descending order and one is unpadded, so the text expected from encode
    // differs from this input in both respects.
    const QString text = QStringLiteral("{\"v\":1,\"name\":\"مسجد النور\",\"days\":{\"2025-03-08\":[301,391,721,931,1081,1171],"
                                        "\"2025-3-7\":[300,390,720,930,1080,1170]}}");
    const auto timetable = PrayerTimetable::decode(text);
    ASSERT_TRUE(timetable.has_value());
    EXPECT_EQ(timetable->name(), QStringLiteral("مسجد النور"));
    EXPECT_EQ(timetable->dayCount(), 2);
    EXPECT_EQ(timetable->first(), QDate(2025, 3, 7));
    EXPECT_EQ(timetable->last(), QDate(2025, 3, 8));
    const QString encoded = timetable->encode();
    EXPECT_EQ(encoded, QStringLiteral("{\"v\":1,\"name\":\"مسجد النور\",\"days\":{\"2025-03-07\":[300,390,720,930,1080,1170],"
                                      "\"2025-03-08\":[301,391,721,931,1081,1171]}}"));
    // Equality covers the name as well as the days, so this shows that encode loses neither.
    EXPECT_EQ(PrayerTimetable::decode(encoded), timetable);
}

TEST(PrayerTimetable, TheLaterSpellingOfADateWins)
{
    // The two keys are different strings in the JSON but the same calendar date. The minutes 1 to
    // 6 are valid because only range and order are checked, and they make it plain which entry
    // survived.
    const auto t = PrayerTimetable::decode(withDays(QStringLiteral("\"2025-03-07\":%1,\"2025-3-7\":[1,2,3,4,5,6]").arg(kDay)));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->dayCount(), 1);
    EXPECT_EQ(t->days().minutesOn(QDate(2025, 3, 7)), (prayercalc::PrayerDayTable::Minutes{1, 2, 3, 4, 5, 6}));
}

TEST(PrayerTimetable, DecodeRefusesTheWholeTimetableAtTheFirstFault)
{
    // Covers the checks from the outside in: JSON syntax, root type, version, the days object,
    // then the minutes. 720 twice fails because times must rise strictly, and 1440 is one past the
    // last minute. The final entry has a good first day, yet its impossible second date refuses
    // the whole text.
    const QString refused[] = {
        QStringLiteral("not json"),
        QStringLiteral("[]"),
        QStringLiteral("{\"days\":{\"2025-01-01\":%1}}").arg(kDay),
        QStringLiteral("{\"v\":2,\"days\":{\"2025-01-01\":%1}}").arg(kDay),
        QStringLiteral("{\"v\":1,\"days\":[]}"),
        withDays({}),
        withDays(QStringLiteral("\"2025-01-01\":[300,390,720,720,1080,1170]")),
        withDays(QStringLiteral("\"2025-01-01\":[300,390,720,930,1080,1440]")),
        withDays(QStringLiteral("\"2025-01-01\":[300,390,720,930,1080]")),
        withDays(QStringLiteral("\"2025-01-01\":[300.5,390,720,930,1080,1170]")),
        withDays(QStringLiteral("\"2025-01-01\":[-1,390,720,930,1080,1170]")),
        withDays(QStringLiteral("\"2025-01-01\":[\"300\",390,720,930,1080,1170]")),
        withDays(QStringLiteral("\"2025-01-01\":%1,\"2025-02-30\":%1").arg(kDay)),
    };
    for (const QString& text : refused)
        EXPECT_EQ(PrayerTimetable::decode(text), std::nullopt) << text.toStdString();
}

TEST(PrayerTimetable, DecodeAcceptsUpTo3660Days)
{
    // Produces distinct, padded dates in sequence, so the number of keys equals the number of days
    // and the limit is met exactly.
    auto daysText = [](int count) {
        QStringList days;
        QDate date(2020, 1, 1);
        for (int i = 0; i < count; ++i, date = date.addDays(1))
            days << QStringLiteral("\"%1\":%2").arg(date.toString(QStringLiteral("yyyy-MM-dd")), kDay);
        return withDays(days.join(QLatin1Char(',')));
    };
    EXPECT_EQ(PrayerTimetable::decode(daysText(3660))->dayCount(), 3660);
    EXPECT_EQ(PrayerTimetable::decode(daysText(3661)), std::nullopt);
}

TEST(PrayerTimetable, ANameOfAnotherTypeIsDropped)
{
    const auto t = PrayerTimetable::decode(withDays(QStringLiteral("\"2025-01-01\":%1").arg(kDay), QStringLiteral(",\"name\":5")));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->name(), std::nullopt);
    // Without a name the key is left out altogether instead of being written as null.
    EXPECT_EQ(t->encode(), QStringLiteral("{\"v\":1,\"days\":{\"2025-01-01\":[300,390,720,930,1080,1170]}}"));
}

TEST(PrayerTimetable, TimesOnACoveredDay)
{
    const QTimeZone zone("Europe/London");
    const auto t = PrayerTimetable::decode(withDays(QStringLiteral("\"2025-03-07\":%1").arg(kDay)));
    const auto times = t->timesOn(QDate(2025, 3, 7), zone);
    ASSERT_TRUE(times.has_value());
    ASSERT_EQ(times->size(), 6u);
    // 300 minutes is 05:00 on the zone's clock, and 1170 is 19:30.
    EXPECT_EQ(times->at(PrayerEvent::fajr), QDateTime(QDate(2025, 3, 7), QTime(5, 0), zone));
    EXPECT_EQ(times->at(PrayerEvent::sunrise), QDateTime(QDate(2025, 3, 7), QTime(6, 30), zone));
    EXPECT_EQ(times->at(PrayerEvent::isha), QDateTime(QDate(2025, 3, 7), QTime(19, 30), zone));
    // The table supplies only the six stored times, so midnight has no entry in the map.
    EXPECT_EQ(times->count(PrayerEvent::midnight), 0u);
    // The neighbouring days on either side show that a day outside the table gives nothing instead
    // of the nearest covered one.
    EXPECT_EQ(t->timesOn(QDate(2025, 3, 8), zone), std::nullopt);
    EXPECT_EQ(t->timesOn(QDate(2025, 3, 6), zone), std::nullopt);
}

TEST(PrayerTimetable, EndNotice)
{
    // Only the first and the last day of March are covered, so the dates in between show that the
    // notice depends on the last day alone. 31 March minus 7 is 24 March, the first day that gives
    // soon; the 23rd still gives nothing.
    const auto t = PrayerTimetable::decode(withDays(QStringLiteral("\"2025-03-01\":%1,\"2025-03-31\":%1").arg(kDay)));
    EXPECT_EQ(t->endOn(QDate(2025, 3, 23)), std::nullopt);
    EXPECT_EQ(t->endOn(QDate(2025, 3, 24)), PrayerTimetableEnd::soon);
    EXPECT_EQ(t->endOn(QDate(2025, 3, 31)), PrayerTimetableEnd::soon);
    EXPECT_EQ(t->endOn(QDate(2025, 4, 1)), PrayerTimetableEnd::ended);
}

TEST(PrayerTimesSource, Parse)
{
    EXPECT_EQ(parsePrayerTimesSource(QStringLiteral("timetable")), PrayerTimesSource::timetable);
    // The comparison respects case, and unknown text falls back to computed instead of failing.
    EXPECT_EQ(parsePrayerTimesSource(QStringLiteral("Timetable")), PrayerTimesSource::computed);
    // A null QString is still a present value here, so it takes the text comparison, while
    // std::nullopt below skips it.
    EXPECT_EQ(parsePrayerTimesSource(QString()), PrayerTimesSource::computed);
    EXPECT_EQ(parsePrayerTimesSource(std::nullopt), PrayerTimesSource::computed);
    EXPECT_EQ(toName(PrayerTimesSource::timetable), QStringLiteral("timetable"));
}

} // namespace
} // namespace zorva
