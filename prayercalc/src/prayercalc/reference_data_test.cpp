// The Umm al-Qura refinement, reference stations, day tables and the packaged
// method tables.

#include "prayercalc/calendar_util.h"
#include "prayercalc/method_tables.h"
#include "prayercalc/umm_al_qura_refinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

namespace prayercalc {
namespace {

// Checks the seconds added for fajr and asr against hand-worked sums, then the distance, station,
// day-table and packaged-table lookups against small literal inputs. The refinement is reached by
// two routes, the one-day formulas and the table-backed seconds(), and one test walks whole years
// to hold them equal. Station tests build on haversineKm(), whose own distances are pinned first,
// and the last tests load the same table types from JSON. The tests share no mutable state of
// their own, only this zone, which keeps one offset all year, so its days are 24 hours long.
const QTimeZone kRiyadh("Asia/Riyadh");

TEST(UmmAlQuraRefinement, BasisOnTheFirstOfJanuary)
{
    // (29 - 24) / 10 = 0.5, a value that doubles represent exactly and that sets the latitude
    // terms apart from the plain ones.
    const double latitude = 29; // f = 0.5
    const std::vector<double> fajr = UmmAlQuraRefinement::basis(UmmAlQuraRefinement::kFajrShape, QDate(2026, 1, 1),
                                                                latitude, kRiyadh);
    // On day 0 the angle is 0, so each cosine is 1 and each sine 0: the constant, six (1, 0)
    // pairs, then f itself and two pairs scaled by f. That makes 1 + 12 + 1 + 4 = 18 terms.
    const std::vector<double> expected = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0.5, 0.5, 0, 0.5, 0};
    // Stops the test on a wrong size, since the loop below indexes fajr by the length of expected.
    ASSERT_EQ(fajr.size(), 18u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(fajr[i], expected[i], 1e-12) << i;
    // Asr has a third block, scaled by f squared. Three leading terms and 16 cosine and sine pairs
    // over the blocks give 3 + 32 = 35; the date does not affect the size.
    EXPECT_EQ(UmmAlQuraRefinement::basis(UmmAlQuraRefinement::kAsrShape, QDate(2026, 7, 1), latitude, kRiyadh).size(),
              35u);
}

TEST(UmmAlQuraRefinement, SecondsOnTheFirstOfJanuaryAreTheCoefficientSums)
{
    // d = 0 and f = 0 at latitude 24: the constant plus the six cosine coefficients.
    const double fajr = 0.96501 - 5.502724 + 8.174797 - 1.832985 + 0.592781 - 0.179502 - 0.295757;
    // The sum is 1.92162, which rounds to 2.
    EXPECT_EQ(UmmAlQuraRefinement::fajrSeconds(QDate(2026, 1, 1), 24, kRiyadh), int(std::round(fajr)));
    const double asr = 0.912517 - 6.403873 - 3.605594 - 0.029469 - 0.583024 + 1.456024 - 0.751762;
    // The sum is -9.005181, which rounds to -9.
    EXPECT_EQ(UmmAlQuraRefinement::asrSeconds(QDate(2026, 1, 1), 24, kRiyadh), int(std::round(asr)));
}

TEST(UmmAlQuraRefinement, LatitudeIsClampedTo16To32)
{
    for (const QDate& date : {QDate(2026, 3, 1), QDate(2026, 6, 15), QDate(2026, 11, 30)}) {
        // Latitude 10 is treated as 16, where f is -0.8, and 40 as 32, where f is 0.8. The dates
        // avoid the start of the year so that the sine terms take part too.
        EXPECT_EQ(UmmAlQuraRefinement::fajrSeconds(date, 10, kRiyadh), UmmAlQuraRefinement::fajrSeconds(date, 16, kRiyadh));
        EXPECT_EQ(UmmAlQuraRefinement::fajrSeconds(date, 40, kRiyadh), UmmAlQuraRefinement::fajrSeconds(date, 32, kRiyadh));
        EXPECT_EQ(UmmAlQuraRefinement::asrSeconds(date, 40, kRiyadh), UmmAlQuraRefinement::asrSeconds(date, 32, kRiyadh));
    }
    // Within the band the latitude matters.
    EXPECT_NE(UmmAlQuraRefinement::asrSeconds(QDate(2026, 6, 15), 17, kRiyadh),
              UmmAlQuraRefinement::asrSeconds(QDate(2026, 6, 15), 31, kRiyadh));
}

TEST(UmmAlQuraRefinement, BothSecondsOfADayAreTheOneDayFormulas)
{
    // seconds() reads each day's harmonics from a table a thread fills as it asks, so
    // every day is asked for twice (the second time from the table) and once more on a
    // thread of its own; Apia's 2011, which lost a day, has no table.
    struct Case {
        const char* zone;
        int year;
    };
    // Riyadh supplies a 365-day and a 366-day year without clock changes; London and New York add
    // years whose midnights shift by an hour. Apia went from 29 to 31 December in 2011, leaving
    // 364 days.
    const std::vector<Case> cases = {{"Asia/Riyadh", 2027}, {"Asia/Riyadh", 2028}, {"Europe/London", 2028},
                                     {"America/New_York", 2026}, {"Pacific/Apia", 2011}};
    // Counts the differing days instead of expecting inside the loop, so a break shows as one
    // failure per latitude and not as hundreds.
    const auto mismatches = [&](const Case& c, double latitude) {
        const QTimeZone zone{QByteArray(c.zone)};
        int differing = 0;
        for (QDate date(c.year, 1, 1); date.year() == c.year; date = date.addDays(1)) {
            // Apia's 30 December 2011 has no midnight, so there is no day to compare.
            if (!CalendarUtil::localMidnight(date, zone).isValid())
                continue; // a day the zone skipped
            const auto seconds = UmmAlQuraRefinement::seconds(UmmAlQuraRefinement::YearDay::of(date, zone), latitude);
            if (seconds.fajr != UmmAlQuraRefinement::fajrSeconds(date, latitude, zone)
                || seconds.asr != UmmAlQuraRefinement::asrSeconds(date, latitude, zone))
                ++differing;
        }
        return differing;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
        // Two latitudes inside the band, one on its lower edge and one above it, so the clamp of
        // both routes is compared as well.
        for (const double latitude : {21.4225, 16.0, 27.5, 40.0}) {
            EXPECT_EQ(mismatches(c, latitude), 0) << latitude;
            EXPECT_EQ(mismatches(c, latitude), 0) << latitude << ", asked again";
            int onThread = -1;
            // A new thread starts with an empty table and has to fill its own. The result is read
            // only after join(), and the starting -1 cannot pass for a count of zero.
            std::thread([&] { onThread = mismatches(c, latitude); }).join();
            EXPECT_EQ(onThread, 0) << latitude << ", on another thread";
        }
    }
    // The refinement moves with the day: not a constant a broken table could give.
    const auto first = UmmAlQuraRefinement::seconds(UmmAlQuraRefinement::YearDay::of(QDate(2027, 1, 1), kRiyadh), 24);
    const auto summer = UmmAlQuraRefinement::seconds(UmmAlQuraRefinement::YearDay::of(QDate(2027, 7, 1), kRiyadh), 24);
    EXPECT_NE(first.fajr, summer.fajr);
}

TEST(Haversine, Distances)
{
    // Identical points must give exactly 0, because a table with radius 0 still has to find a
    // station at its own coordinates.
    EXPECT_DOUBLE_EQ(haversineKm(21.4, 39.8, 21.4, 39.8), 0);
    // One degree along a meridian is 12742 * pi / 360, about 111.195 km.
    EXPECT_NEAR(haversineKm(0, 10, 0, 11), 111.2, 0.05);
    // Antipodal points are half a great circle apart, about 20015 km, the largest distance the
    // formula can give.
    EXPECT_NEAR(haversineKm(0, 0, 0, 180), 12742 * M_PI / 2, 1e-6);
}

// A point `km` kilometres due north of (lat, lng).
double northBy(double lat, double km)
{
    // Inverts the arc length on a sphere of diameter 12742 km, the one the distance test uses: 24
    // km over 6371 km is 0.003767 radians, or about 0.216 degrees.
    return lat + km / (12742.0 / 2) * 180 / M_PI;
}

TEST(PrayerStationTable, NearestWithinTheRadius)
{
    // Station a has all-zero offsets and b has distinct ones, so a match on a shows that zero
    // offsets still count as a station found.
    const PrayerStation a{21.4, 39.8, {}};
    const PrayerStation b{24.7, 46.7, {1, 2, 3, 4, 5, 6}};
    const PrayerStationTable table({a, b}, 25, {});
    // 24 km and 26 km lie on either side of the 25 km radius; beyond it the answer is nullopt, not
    // the closest station.
    EXPECT_EQ(table.nearest(northBy(21.4, 24), 39.8), a);
    EXPECT_EQ(table.nearest(northBy(21.4, 26), 39.8), std::nullopt);
    EXPECT_EQ(table.nearest(24.7, 46.7), b);
    // A station exactly at the radius counts.
    const PrayerStationTable exact({a}, haversineKm(21.4, 39.8, 21.5, 39.8), {});
    // The radius, about 11.12 km, comes from haversineKm() itself, since a rounded literal could
    // fall just short and lose the station.
    EXPECT_EQ(exact.nearest(21.5, 39.8), a);
    // Of equally distant stations the later one wins.
    const PrayerStation twin{21.4, 39.8, {9, 9, 9, 9, 9, 9}};
    // The twin shares the coordinates of a and differs only in its offsets, which is how the
    // result shows which of the two was chosen.
    EXPECT_EQ(PrayerStationTable({a, twin}, 25, {}).nearest(21.4, 39.8), twin);
    // Empty tables, and radius 0 away from every station, find nothing.
    EXPECT_EQ(PrayerStationTable().nearest(21.4, 39.8), std::nullopt);
    EXPECT_EQ(PrayerStationTable({a}, 0, {}).nearest(21.41, 39.8), std::nullopt);
    EXPECT_EQ(PrayerStationTable({a}, 0, {}).nearest(21.4, 39.8), a);
}

TEST(PrayerStationTable, SeasonalSeconds)
{
    // A row holds the cosine and sine factors of the yearly wave, then those of the half-yearly
    // one. On 1 January the sines vanish: 3.33 - 5.74 = -2.41 gives -2, 1.2 + 1.3 = 2.5 gives 3,
    // and -0.2 - 0.3 = -0.5 gives -1.
    std::vector<PrayerStationTable::SeasonalRow> rows = {
        {3.33, 22.88, -5.74, -1.6}, {0, 0, 0, 0}, {1.2, 0, 1.3, 0}, {-0.2, 5, -0.3, 5}, {2.5, 0, 0, 0}, {-2.5, 0, 0, 0},
    };
    const PrayerStationTable table({}, 10, rows);
    // On 1 January: round(a1 + a2), halves away from zero.
    EXPECT_EQ(table.seasonalSeconds(QDate(2026, 1, 1)), (std::array<int, 6>{-2, 0, 3, -1, 3, -3}));
    // 1 April is 90 days after 1 January. The period here is a fixed 365.25 days, unlike the
    // refinement, which divides by the actual length of the year. The first row comes to about
    // 28.61, so 29.
    const double x = 90 * 6.283185307179586 / 365.25;
    const auto april1 = table.seasonalSeconds(QDate(2026, 4, 1));
    EXPECT_EQ(april1[0], int(std::round(3.33 * std::cos(x) + 22.88 * std::sin(x) - 5.74 * std::cos(2 * x)
                                        - 1.6 * std::sin(2 * x))));
    EXPECT_EQ(PrayerStationTable().seasonalSeconds(QDate(2026, 4, 1)), (std::array<int, 6>{}));
    // A single row is refused with an exception, while no rows at all give six zeros.
    EXPECT_THROW(PrayerStationTable({}, 10, {{1, 2, 3, 4}}), std::invalid_argument);
}

TEST(PrayerDayTable, KeysAndDates)
{
    // The key is year * 10000 + month * 100 + day, so numeric order is date order.
    EXPECT_EQ(PrayerDayTable::keyOf(QDate(2026, 2, 5)), 20260205);
    EXPECT_EQ(PrayerDayTable::keyOf(QDate(2026, 3, 15)), 20260315);
    EXPECT_EQ(PrayerDayTable::dateOf(20260205), QDate(2026, 2, 5));
    // This moment is already 6 February in UTC; the key has to come from the date on the zone's
    // own clocks.
    const QDateTime lateEvening(QDate(2026, 2, 5), QTime(23, 59), QTimeZone("America/New_York"));
    EXPECT_EQ(PrayerDayTable::keyOf(lateEvening), 20260205);

    // The days are given out of order to show that first(), last(), sortedKeys() and dates() do
    // not depend on the input order.
    const PrayerDayTable table({{20260301, {1, 2, 3, 4, 5, 6}}, {20260110, {0, 0, 0, 0, 0, 0}}, {20261231, {-1, 0, 0, 0, 0, 1}}});
    EXPECT_EQ(table.dayCount(), 3);
    EXPECT_EQ(table.first(), QDate(2026, 1, 10));
    EXPECT_EQ(table.last(), QDate(2026, 12, 31));
    EXPECT_EQ(table.sortedKeys(), (std::vector<int>{20260110, 20260301, 20261231}));
    EXPECT_EQ(table.dates(), (std::vector<QDate>{QDate(2026, 1, 10), QDate(2026, 3, 1), QDate(2026, 12, 31)}));
    EXPECT_EQ(table.minutesOn(QDate(2026, 3, 1)), (PrayerDayTable::Minutes{1, 2, 3, 4, 5, 6}));
    // A day without an entry gives nullopt, which stays distinct from an entry of six zeros such
    // as 10 January.
    EXPECT_EQ(table.minutesOn(QDate(2026, 3, 2)), std::nullopt);
    EXPECT_TRUE(table.covers(QDate(2026, 12, 31)));
    EXPECT_FALSE(PrayerDayTable().first().isValid());
}

TEST(MethodTables, PackagedTablesLoad)
{
    const MethodTables& tables = MethodTables::builtIn();
    const PrayerStationTable& kuwait = tables.stations(PrayerCalcMethod::kuwait);
    EXPECT_EQ(kuwait.radiusKm(), 10);
    // Has to hold before stations()[0] is read.
    ASSERT_EQ(kuwait.stations().size(), 1u);
    EXPECT_EQ(kuwait.stations()[0], (PrayerStation{29.367, 47.9743, {-6, -7, -7, 0, -7, -9}}));
    EXPECT_EQ(kuwait.seasonal().size(), 6u);
    EXPECT_EQ(tables.stations(PrayerCalcMethod::qatar).stations().at(0).offsets,
              (std::array<int, 6>{-1, -1, 59, 58, 0, 0}));
    EXPECT_EQ(tables.stations(PrayerCalcMethod::bahrain).radiusKm(), 40);
    EXPECT_EQ(tables.stations(PrayerCalcMethod::moonsighting).nearest(52.473245, -1.862729)->offsets,
              (std::array<int, 6>{}));
    EXPECT_EQ(tables.stations(PrayerCalcMethod::ummAlQura).radiusKm(), 25);
    EXPECT_TRUE(tables.stations(PrayerCalcMethod::ummAlQura).seasonal().empty());
    EXPECT_EQ(tables.stations(PrayerCalcMethod::turkey).seasonal().at(3),
              (PrayerStationTable::SeasonalRow{-15.96, -63.96, -15.17, -8.24}));
    // Methods without their own table share the empty one.
    EXPECT_EQ(tables.stations(PrayerCalcMethod::karachi).radiusKm(), 0);
    EXPECT_TRUE(tables.stations(PrayerCalcMethod::karachi).stations().empty());
    EXPECT_EQ(tables.dayTable(PrayerCalcMethod::karachi).dayCount(), 0);
    // Every method with seasonal rows has six of four.
    for (PrayerCalcMethod method : allPrayerCalcMethods()) {
        const auto& seasonal = tables.stations(method).seasonal();
        EXPECT_TRUE(seasonal.empty() || seasonal.size() == 6u) << toName(method).toStdString();
    }
}

TEST(MethodTables, DayTablesAndStationsFromAFile)
{
    // A station row is latitude, longitude and six offsets; a day entry is six minutes under an
    // ISO date.
    const MethodTables tables = MethodTables::fromJson(R"({"version": 1,
        "stationTables": {"oman": {"radiusKm": 25, "stations": [[23.6, 58.5, 1, 2, 3, 4, 5, 6]], "seasonal": []}},
        "dayTables": {"moonsighting": {"2026-01-01": [0, 1, 0, -1, -2, -19], "2026-05-01": [-14, 1, 0, -2, -3, 19]}}})");
    const PrayerDayTable& days = tables.dayTable(PrayerCalcMethod::moonsighting);
    EXPECT_EQ(days.dayCount(), 2);
    EXPECT_EQ(days.minutesOn(QDate(2026, 5, 1)), (PrayerDayTable::Minutes{-14, 1, 0, -2, -3, 19}));
    EXPECT_EQ(tables.stations(PrayerCalcMethod::oman).nearest(23.6, 58.5)->offsets, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(MethodTables, MalformedFilesAreRefused)
{
    // These cover text that does not parse, another version number, an unknown method name, a
    // station row of three values, a lone seasonal row, a fractional offset, a date that does not
    // exist and a day with five minutes.
    const char* bad[] = {
        "not json",
        R"({"version": 2})",
        R"({"version": 1, "stationTables": {"nowhere": {"radiusKm": 1}}})",
        R"({"version": 1, "stationTables": {"oman": {"radiusKm": 1, "stations": [[1, 2, 3]]}}})",
        R"({"version": 1, "stationTables": {"oman": {"radiusKm": 1, "seasonal": [[1, 2, 3, 4]]}}})",
        R"({"version": 1, "stationTables": {"oman": {"radiusKm": 1, "stations": [[1, 2, 3, 4, 5, 6, 7, 8.5]]}}})",
        R"({"version": 1, "dayTables": {"moonsighting": {"2026-02-30": [0, 0, 0, 0, 0, 0]}}})",
        R"({"version": 1, "dayTables": {"moonsighting": {"2026-02-03": [0, 0, 0, 0, 0]}}})",
    };
    for (const char* text : bad)
        EXPECT_THROW(MethodTables::fromJson(text), MethodTablesError) << text;
}

} // namespace
} // namespace prayercalc
