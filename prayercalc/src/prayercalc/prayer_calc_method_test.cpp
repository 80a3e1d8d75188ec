/*
 * Pins the numbers behind the calculation methods in two layers: the base conventions from
 * getParameters(), then the table rows laid over them by parameters(). Expected minutes in the
 * second layer are sums, so a change to a base convention can break tests in both. Other cases
 * hold the method order, exact name parsing and the independence of returned sets.
 */
#include "prayercalc/prayer_calc_method.h"

#include <gtest/gtest.h>

namespace prayercalc {
namespace {

TEST(CalculationMethod, BaseParameters)
{
    using M = CalculationMethod;
    // An isha of none goes with a nonzero interval, since those conventions set isha a fixed
    // number of minutes after sunset.
    struct Case {
        M method;
        double fajr;
        std::optional<double> isha;
        int interval;
        std::optional<double> maghrib;
        PrayerAdjustments minutes;
    };
    const std::optional<double> none;
    const Case cases[] = {
        {M::muslim_world_league, 18, 17, 0, none, {0, 0, 1, 0, 0, 0}},
        {M::egyptian, 19.5, 17.5, 0, none, {0, 0, 1, 0, 0, 0}},
        {M::karachi, 18, 18, 0, none, {0, 0, 1, 0, 0, 0}},
        {M::umm_al_qura, 18.5, none, 90, none, {}},
        {M::moon_sighting_committee, 18, 18, 0, none, {0, 0, 5, 0, 3, 0}},
        {M::north_america, 15, 15, 0, none, {0, 0, 1, 0, 0, 0}},
        {M::kuwait, 18, 17.5, 0, none, {}},
        {M::qatar, 18, none, 90, none, {}},
        {M::singapore, 20, 18, 0, none, {0, 0, 1, 0, 0, 0}},
        {M::turkey, 18, 17, 0, none, {0, -7, 5, 4, 7, 0}},
        {M::tehran, 17.7, 14, 0, 4.5, {}},
        {M::other, 0, 0, 0, none, {}},
    };
    for (const Case& c : cases) {
        const CalculationParameters p = getParameters(c.method);
        // One loop checks all conventions, so a failure needs the enum value to tell which one it
        // was.
        SCOPED_TRACE(int(c.method));
        EXPECT_EQ(p.method, c.method);
        // Angles are compared without tolerance, so a value reached by arithmetic could fail on
        // its last bit.
        EXPECT_EQ(p.fajrAngle, c.fajr);
        EXPECT_EQ(p.ishaAngle, c.isha);
        EXPECT_EQ(p.ishaInterval, c.interval);
        EXPECT_EQ(p.maghribAngle, c.maghrib);
        EXPECT_EQ(p.methodAdjustments, c.minutes);
        EXPECT_EQ(p.madhab, Madhab::shafi);
        EXPECT_EQ(p.rounding, PrayerRounding::nearest);
        EXPECT_TRUE(p.adjustments.isZero());
        EXPECT_TRUE(p.secondAdjustments.isZero());
    }
}

TEST(PrayerCalcMethod, ThereAre23InTheirOrder)
{
    const auto& all = allPrayerCalcMethods();
    // ASSERT ends the test on a wrong size, because front() and back() are undefined on an empty
    // vector.
    ASSERT_EQ(all.size(), 23u);
    EXPECT_EQ(all.front(), PrayerCalcMethod::ummAlQura);
    EXPECT_EQ(all.back(), PrayerCalcMethod::tehran);
    // The round trip also guards the table's row order: toName() finds a row by index and the
    // parser returns the method stored in it, so with karachi and dubai swapped, karachi would
    // come back as dubai. A duplicated name fails too, because the first match wins.
    for (PrayerCalcMethod method : all)
        EXPECT_EQ(prayerCalcMethodFromName(toName(method)), method);
}

TEST(PrayerCalcMethod, ParseIsExact)
{
    EXPECT_EQ(prayerCalcMethodFromName(QStringLiteral("northAmerica")), PrayerCalcMethod::northAmerica);
    EXPECT_EQ(prayerCalcMethodFromName(QStringLiteral("NorthAmerica")), std::nullopt);
    // A null string matches no row and gives nullopt, not a default method.
    EXPECT_EQ(prayerCalcMethodFromName(QString()), std::nullopt);
    EXPECT_EQ(prayerCalcMethodFromName(QStringLiteral("northamerica")), std::nullopt);
    EXPECT_EQ(asrMadhabFromName(QStringLiteral("hanafi")), AsrMadhab::hanafi);
    EXPECT_EQ(asrMadhabFromName(QStringLiteral("Shafi")), std::nullopt);
    EXPECT_EQ(madhabOf(AsrMadhab::hanafi), Madhab::hanafi);
}

TEST(PrayerCalcMethod, Parameters)
{
    // dubai builds on `other`, whose minutes are all zero, so the sum equals the row's own
    // minutes.
    const CalculationParameters dubai = parameters(PrayerCalcMethod::dubai);
    EXPECT_EQ(dubai.fajrAngle, 18.2);
    EXPECT_EQ(dubai.ishaAngle, 18);
    EXPECT_EQ(dubai.methodAdjustments, (PrayerAdjustments{0, -4, 2, 0, 3, 0}));
    EXPECT_EQ(dubai.rounding, PrayerRounding::nearest);
    EXPECT_EQ(dubai.method, CalculationMethod::other);

    const CalculationParameters uaq = parameters(PrayerCalcMethod::ummAlQura);
    EXPECT_EQ(uaq.ishaInterval, 90);
    EXPECT_EQ(uaq.rounding, PrayerRounding::published);

    // The base's 1 and the row's -1 cancel out.
    EXPECT_EQ(parameters(PrayerCalcMethod::egyptian).methodAdjustments, PrayerAdjustments{});
    EXPECT_EQ(parameters(PrayerCalcMethod::syria).methodAdjustments, (PrayerAdjustments{0, 0, 1, 0, 2, 0}));
    EXPECT_EQ(parameters(PrayerCalcMethod::singapore).methodAdjustments, (PrayerAdjustments{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(parameters(PrayerCalcMethod::singapore).rounding, PrayerRounding::published);
    // qatar's row gives no isha angle, so the base's 90-minute interval has to survive.
    EXPECT_EQ(parameters(PrayerCalcMethod::qatar).ishaInterval, 90);
    EXPECT_EQ(parameters(PrayerCalcMethod::qatar).methodAdjustments, (PrayerAdjustments{-1, 0, 0, 0, 2, 2}));
    EXPECT_EQ(parameters(PrayerCalcMethod::moonsighting).method, CalculationMethod::moon_sighting_committee);
    EXPECT_EQ(ramadanMaghribMinutes(PrayerCalcMethod::qatar), 1);
    EXPECT_EQ(ramadanMaghribMinutes(PrayerCalcMethod::ummAlQura), 0);
}

TEST(PrayerCalcMethod, ParametersAreIndependentSets)
{
    CalculationParameters first = parameters(PrayerCalcMethod::indonesia);
    // Changes to a returned set must not reach the table: if they did, later calls would see 1 and
    // 99.
    first.fajrAngle = 1;
    first.methodAdjustments.fajr = 99;
    EXPECT_NE(first, parameters(PrayerCalcMethod::indonesia));
    const CalculationParameters second = parameters(PrayerCalcMethod::indonesia);
    EXPECT_EQ(second.fajrAngle, 20);
    EXPECT_EQ(second.methodAdjustments, (PrayerAdjustments{2, -3, 3, 2, 3, 2}));
}

} // namespace
} // namespace prayercalc
