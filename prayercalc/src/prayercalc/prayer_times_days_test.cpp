// A run of days must give, day for day and to the millisecond, what the one-day
// computation gives: the run reuses each day's sun for the next day's night, counts
// Julian days and zone offsets on instead of converting dates, and works the
// place's sines out once, and any slip in that shows up here as a differing time. A
// time read alone from a day of the run must be that same time.

#include "prayercalc/calendar_util.h"
#include "prayercalc/prayer_times.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace prayercalc {
namespace {

struct Case {
    const char* name;
    Coordinates place;
    const char* zone; // empty: QTimeZone::utc()
    QDate first;
    int count;
    std::function<CalculationParameters()> parameters;
};

CalculationParameters method(CalculationMethod m)
{
    return getParameters(m);
}

QString describe(const std::optional<std::array<qint64, 6>>& times, const QTimeZone& zone)
{
    if (!times)
        return QStringLiteral("none");
    QStringList parts;
    for (qint64 t : *times)
        parts << QDateTime::fromMSecsSinceEpoch(t, zone).toString(Qt::ISODateWithMs);
    return parts.join(QLatin1Char(' '));
}

TEST(PrayerTimesDays, ARunOfDaysIsTheOneDayComputationDayForDay)
{
    const std::vector<Case> cases = {
        {"Makkah, Umm al-Qura, published minutes and second corrections", {21.4225, 39.8262}, "Asia/Riyadh",
         QDate(2026, 1, 1), 365,
         [] {
             CalculationParameters p = method(CalculationMethod::umm_al_qura);
             p.rounding = PrayerRounding::published;
             p.secondAdjustments = SixValues{29, -31, 45, 1, -1, 59};
             return p;
         }},
        {"Makkah in UTC, the benchmark's set", {21.4225, 39.8262}, "", QDate(2026, 1, 1), 365,
         [] {
             CalculationParameters p = method(CalculationMethod::umm_al_qura);
             p.ishaInterval = 90;
             return p;
         }},
        {"London, summer time both ways, 18 degrees not reached in June", {51.5074, -0.1278}, "Europe/London",
         QDate(2026, 1, 1), 365, [] { return method(CalculationMethod::muslim_world_league); }},
        {"Reykjavik, the safe fajr and isha for months", {64.1466, -21.9426}, "Atlantic/Reykjavik",
         QDate(2026, 1, 1), 365, [] { return method(CalculationMethod::muslim_world_league); }},
        {"Sydney, southern summer time and the hanafi shadow", {-33.8688, 151.2093}, "Australia/Sydney",
         QDate(2026, 1, 1), 365,
         [] {
             CalculationParameters p = method(CalculationMethod::north_america);
             p.madhab = Madhab::hanafi;
             return p;
         }},
        {"Edinburgh, moon-sighting committee above 55 degrees, over a new year into a leap year",
         {55.9533, -3.1883}, "Europe/London", QDate(2027, 10, 1), 500,
         [] { return method(CalculationMethod::moon_sighting_committee); }},
        {"Cape Town, moon-sighting committee in the south, over a new year", {-33.9249, 18.4241}, "Africa/Johannesburg",
         QDate(2027, 12, 20), 30, [] { return method(CalculationMethod::moon_sighting_committee); }},
        {"Tromso, days without sunrise or sunset", {69.6492, 18.9553}, "Europe/Oslo", QDate(2026, 1, 1), 365,
         [] { return method(CalculationMethod::muslim_world_league); }},
        {"Tehran, a maghrib angle and a half-hour zone with summer time", {35.6892, 51.389}, "Asia/Tehran",
         QDate(2021, 1, 1), 365, [] { return method(CalculationMethod::tehran); }},
        {"Apia, near the date line, across its zone's day skip", {-13.8333, -171.7667}, "Pacific/Apia",
         QDate(2011, 11, 1), 90, [] { return method(CalculationMethod::muslim_world_league); }},
        {"Kiritimati, fourteen hours ahead of UT", {1.8721, -157.4278}, "Pacific/Kiritimati", QDate(2026, 1, 1),
         365, [] { return method(CalculationMethod::singapore); }},
        {"St. John's, a half-hour zone, user and method minutes", {47.5615, -52.7126}, "America/St_Johns",
         QDate(2026, 1, 1), 365,
         [] {
             CalculationParameters p = method(CalculationMethod::turkey);
             p.adjustments = SixValues{2, -1, 0, 3, 1, -2};
             return p;
         }},
        {"Amsterdam, its old local mean time was not a whole minute ahead of UT", {52.3676, 4.9041},
         "Europe/Amsterdam", QDate(1937, 1, 1), 365, [] { return method(CalculationMethod::egyptian); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone = *c.zone ? QTimeZone(QByteArray(c.zone)) : QTimeZone::utc();
        ASSERT_TRUE(zone.isValid()) << c.zone;
        const CalculationParameters p = c.parameters();
        const auto run = PrayerTimes::days(c.place, c.first, c.count, p, zone);
        ASSERT_EQ(int(run.size()), c.count);
        // The same run read one time at a time, as a caller wanting a single time does:
        // each day's first question is a different time, asked of a day nothing has
        // been worked out for yet.
        std::vector<std::array<std::optional<qint64>, 6>> single;
        single.reserve(std::size_t(c.count));
        PrayerTimes::eachDay(c.place, c.first, c.count, zone, [&](const PrayerTimes::RunDay& day) {
            std::array<std::optional<qint64>, 6> times;
            const std::size_t start = single.size() % 6;
            for (std::size_t k = 0; k < 6; ++k) {
                const std::size_t i = (start + k) % 6;
                times[i] = day.time(p, PrayerTimes::Prayer(i));
            }
            single.push_back(times);
        });
        ASSERT_EQ(int(single.size()), c.count);
        int differing = 0;
        int missing = 0;
        for (int i = 0; i < c.count; ++i) {
            const QDate day = c.first.addDays(i);
            const auto one
                = PrayerTimes::tryCompute(c.place, CalendarUtil::resolveTime(day.year(), day.month(), day.day()), p, zone);
            const std::optional<std::array<qint64, 6>> expected
                = one ? std::optional(one->msecs()) : std::nullopt;
            missing += expected ? 0 : 1;
            if (run[std::size_t(i)] != expected && ++differing <= 3) {
                ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << "\n  run: "
                              << describe(run[std::size_t(i)], zone).toStdString()
                              << "\n  day: " << describe(expected, zone).toStdString();
            }
            for (std::size_t k = 0; k < 6; ++k) {
                const std::optional<qint64> want = expected ? std::optional((*expected)[k]) : std::nullopt;
                if (single[std::size_t(i)][k] != want && ++differing <= 3) {
                    ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " time " << k << " alone: "
                                  << (single[std::size_t(i)][k] ? *single[std::size_t(i)][k] : -1) << ", day: "
                                  << (want ? *want : -1);
                }
            }
        }
        EXPECT_EQ(differing, 0);
        // Only Tromso has days the computation refuses, and it has both kinds.
        if (std::string(c.name).rfind("Tromso", 0) == 0) {
            EXPECT_GT(missing, 0);
            EXPECT_LT(missing, c.count);
        } else {
            EXPECT_EQ(missing, 0);
        }
    }
}

TEST(PrayerTimesDays, EachDayCanHaveItsOwnParameters)
{
    // Seconds that move every day, a fortnight of another fajr angle, a month of a
    // longer isha interval, the committee's twilight in autumn and days with no set
    // at all: the run must follow each day's set and nothing of the day before.
    const auto parametersOn = [](const QDate& day) -> std::optional<CalculationParameters> {
        if (day.day() == 13)
            return std::nullopt;
        CalculationParameters p = getParameters(day.month() >= 10 ? CalculationMethod::moon_sighting_committee
                                                                  : CalculationMethod::umm_al_qura);
        p.secondAdjustments = SixValues{day.day() - 15, 0, day.day(), -day.day(), 31 - day.day(), day.dayOfYear() % 50};
        if (day >= QDate(2026, 3, 1) && day <= QDate(2026, 3, 14))
            p.fajrAngle = 19.5;
        if (day >= QDate(2026, 2, 18) && day <= QDate(2026, 3, 19))
            p.ishaInterval = 120;
        if (day.month() == 6)
            p.maghribAngle = 1.5;
        return p;
    };
    const QTimeZone zone(QByteArrayLiteral("Europe/London"));
    for (const Coordinates& place : {Coordinates{21.4225, 39.8262}, Coordinates{57.15, -2.11}}) {
        const QDate first(2026, 1, 1);
        const auto run = PrayerTimes::days(place, first, 400, parametersOn, zone);
        ASSERT_EQ(run.size(), 400u);
        int differing = 0;
        int none = 0;
        for (int i = 0; i < 400; ++i) {
            const QDate day = first.addDays(i);
            std::optional<std::array<qint64, 6>> expected;
            if (const auto p = parametersOn(day)) {
                const auto one = PrayerTimes::tryCompute(
                    place, CalendarUtil::resolveTime(day.year(), day.month(), day.day()), *p, zone);
                ASSERT_TRUE(one.has_value()) << day.toString(Qt::ISODate).toStdString();
                expected = one->msecs();
            }
            none += expected ? 0 : 1;
            if (run[std::size_t(i)] != expected && ++differing <= 3) {
                ADD_FAILURE() << place.latitude << " " << day.toString(Qt::ISODate).toStdString()
                              << "\n  run: " << describe(run[std::size_t(i)], zone).toStdString()
                              << "\n  day: " << describe(expected, zone).toStdString();
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(none, 13); // the 13th of each month from January 2026 to January 2027
    }
}

// A run of one day asked for day after day starts on the sun the last run ended on;
// whoever asks next, for another place or on another zone's clock, gets their own.
TEST(PrayerTimesDays, OneDayRunsDayAfterDayAreTheirOwnDays)
{
    struct Asker {
        Coordinates place;
        const char* zone;
    };
    // Each asker takes the day after the one the asker before took.
    const std::vector<std::vector<Asker>> cases = {
        {{{21.4225, 39.8262}, "Asia/Riyadh"}},
        {{{21.4225, 39.8262}, "Asia/Riyadh"}, {{51.5074, -0.1278}, "Europe/London"}},
        // The same place a day on, on clocks twelve hours apart.
        {{{-13.8333, -171.7667}, "Pacific/Pago_Pago"}, {{-13.8333, -171.7667}, "Pacific/Kiritimati"}},
        // The same place and the same offset: the same sun.
        {{{21.4225, 39.8262}, "Asia/Riyadh"}, {{21.4225, 39.8262}, "Asia/Kuwait"}},
    };
    const CalculationParameters p = method(CalculationMethod::muslim_world_league);
    for (const auto& askers : cases) {
        SCOPED_TRACE(std::string(askers.front().zone) + " then " + askers.back().zone);
        for (int d = 0; d < 40; ++d) {
            const Asker& asker = askers[std::size_t(d) % askers.size()];
            const QTimeZone zone{QByteArray(asker.zone)};
            ASSERT_TRUE(zone.isValid());
            const QDate day = QDate(2026, 3, 10).addDays(d);
            const auto run = PrayerTimes::days(asker.place, day, 1, p, zone);
            ASSERT_EQ(run.size(), 1u);
            const auto single
                = PrayerTimes::tryCompute(asker.place, CalendarUtil::resolveTime(day.year(), day.month(), day.day()), p, zone);
            ASSERT_TRUE(single.has_value());
            EXPECT_EQ(describe(run[0], zone), describe(single->msecs(), zone))
                << asker.zone << " " << day.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(PrayerTimesDays, EmptyAndInvalidRequestsGiveNoDays)
{
    const CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
    const Coordinates place{21.4225, 39.8262};
    EXPECT_TRUE(PrayerTimes::days(place, QDate(2026, 1, 1), 0, p, QTimeZone::utc()).empty());
    EXPECT_TRUE(PrayerTimes::days(place, QDate(2026, 1, 1), -3, p, QTimeZone::utc()).empty());
    EXPECT_TRUE(PrayerTimes::days(place, QDate(), 10, p, QTimeZone::utc()).empty());
    EXPECT_EQ(PrayerTimes::days(place, QDate(2026, 1, 1), 1, p, QTimeZone::utc()).size(), 1u);
}

} // namespace
} // namespace prayercalc
