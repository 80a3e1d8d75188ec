/*
 * Checks how the calculation method is resolved from country codes and settings, and how the Hijri
 * offset shifts dates in both directions. The tests that need settings build PrayerSettings over a
 * fake storage, then change them through setters wrapped in wait() before the next expectation.
 * The calculation and calendar objects are created once per test, so later expectations also prove
 * that they follow changed settings.
 */
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_calculation.h"
#include "features/prayer_times/prayer_settings.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using prayercalc::PrayerCalcMethod;
using test::wait;

TEST(PrayerCalculation, CountrySuggestions)
{
    // Covers each way out of the lookup: direct entries in either case, both regional sets, the
    // general default for "BR", and codes of the wrong length.
    const std::pair<const char*, std::optional<PrayerCalcMethod>> cases[] = {
        {"SA", PrayerCalcMethod::ummAlQura},      {"sa", PrayerCalcMethod::ummAlQura},
        {"NG", PrayerCalcMethod::egyptian},       {"LK", PrayerCalcMethod::karachi},
        {"BR", PrayerCalcMethod::muslimWorldLeague}, {"GB", PrayerCalcMethod::moonsighting},
        {"ye", PrayerCalcMethod::egyptian},       {"PS", PrayerCalcMethod::jordan},
        {"ZA", PrayerCalcMethod::muslimWorldLeague}, {"BN", PrayerCalcMethod::singapore},
        {"SAU", std::nullopt},                    {"", std::nullopt},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(PrayerCalculation::suggestedMethodFor(QString::fromLatin1(code)), expected) << code;
    EXPECT_EQ(PrayerCalculation::suggestedMethodFor(std::nullopt), std::nullopt);
    // Nigeria is known only through the regional set, so the narrower lookup finds nothing
    // although suggestedMethodFor returns egyptian.
    EXPECT_EQ(PrayerCalculation::methodForCountry(QStringLiteral("NG")), std::nullopt);
    EXPECT_EQ(PrayerCalculation::methodForCountry(QStringLiteral("eh")), PrayerCalcMethod::morocco);
    EXPECT_EQ(PrayerCalculation::parseMethod(QStringLiteral("northAmerica")), PrayerCalcMethod::northAmerica);
    // Method names are matched case-sensitively, unlike country codes.
    EXPECT_EQ(PrayerCalculation::parseMethod(QStringLiteral("NORTHAMERICA")), std::nullopt);
    EXPECT_EQ(PrayerCalculation::parseMethod(std::nullopt), std::nullopt);
    EXPECT_EQ(PrayerCalculation::parseMadhab(QStringLiteral("hanafi")), prayercalc::AsrMadhab::hanafi);
}

TEST(PrayerCalculation, MethodInForce)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings(storage);
    const PrayerCalculation calculation(settings);
    EXPECT_EQ(calculation.method(), PrayerCalcMethod::ummAlQura); // no place
    wait(settings.setPlace({QStringLiteral("Lagos"), QStringLiteral("NG"), 6.5, 3.4, std::nullopt, std::nullopt}));
    EXPECT_EQ(calculation.suggestedMethod(), PrayerCalcMethod::egyptian);
    EXPECT_EQ(calculation.method(), PrayerCalcMethod::egyptian);
    // A place is set, but its three-letter code is unusable, so the result is the same as with no
    // place.
    wait(settings.setPlace({QStringLiteral("X"), QStringLiteral("XYZ"), 0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(calculation.method(), PrayerCalcMethod::ummAlQura);
    // The explicit choice now wins over the suggestion, which would still be ummAlQura.
    wait(settings.setMethod(PrayerCalcMethod::tehran));
    EXPECT_EQ(calculation.method(), PrayerCalcMethod::tehran);
}

TEST(AppHijri, TheOffsetMovesDatesNotMonthLengths)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings(storage);
    const AppHijri hijri(settings);
    const QDate day(2026, 2, 18);
    // Dereferenced without a check, so the day and month used here must lie inside the calendar's
    // table.
    const HijriDate plain = *UmmAlQuraCalendar::fromGregorian(day);
    const QDate ramadanStart = *UmmAlQuraCalendar::toGregorian(1447, 9, 1);
    const int ramadanLength = *UmmAlQuraCalendar::daysInMonth(1447, 9);
    EXPECT_EQ(hijri.fromDate(day), plain);

    // Zero is left out because the expectation above covers the unshifted state.
    for (int offset : {-2, -1, 1, 2}) {
        wait(settings.setHijriOffset(offset));
        SCOPED_TRACE(offset);
        EXPECT_EQ(hijri.fromDate(day), UmmAlQuraCalendar::fromGregorian(day.addDays(offset)));
        // The offset is applied with opposite signs: with 2, 18 February is looked up as 20
        // February, and the start of month 9 falls two days earlier.
        EXPECT_EQ(hijri.toGregorian(1447, 9, 1), ramadanStart.addDays(-offset));
        EXPECT_EQ(hijri.daysInMonth(1447, 9), ramadanLength);
        // toGregorian of fromDate gives the day back, whatever the offset.
        const HijriDate h = *hijri.fromDate(day);
        EXPECT_EQ(hijri.toGregorian(h.year, h.month, h.day), day);
    }
    // The loop leaves the offset at 2, so it is set again for the checks below.
    wait(settings.setHijriOffset(1));
    EXPECT_EQ(hijri.shift(QDate(2026, 12, 31)), QDate(2027, 1, 1));
    // A day one past the month's end runs on into the first of the next month instead of giving no
    // date.
    EXPECT_EQ(hijri.toGregorian(1447, 9, ramadanLength + 1), hijri.toGregorian(1447, 10, 1));
    const test::FakeClock clock(QDateTime(day, QTime(12, 0)));
    // The clock is fixed at noon on the test day, so the current Hijri date is that of the
    // following day.
    EXPECT_EQ(hijri.now(clock), UmmAlQuraCalendar::fromGregorian(day.addDays(1)));
}

TEST(AppHijri, OutsideTheTableThereIsNoDate)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings(storage);
    const AppHijri hijri(settings);
    // These three inputs lie outside the table with no offset set, and each gives nullopt.
    EXPECT_EQ(hijri.fromDate(QDate(2080, 1, 1)), std::nullopt);
    EXPECT_EQ(hijri.toGregorian(1501, 1, 1), std::nullopt);
    EXPECT_EQ(hijri.daysInMonth(1355, 1), std::nullopt);
    // The offset can carry the last day of the table out of it.
    wait(settings.setHijriOffset(1));
    // With an offset of 1 the lookup asks for the day after lastDate(), which the table does not
    // hold.
    EXPECT_EQ(hijri.fromDate(UmmAlQuraCalendar::lastDate()), std::nullopt);
}

TEST(AppHijri, SacredMonths)
{
    // Runs through all twelve months, so the eight that are not sacred are checked as well as
    // months 1, 7, 11 and 12.
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(isSacredHijriMonth(month), month == 1 || month == 7 || month == 11 || month == 12) << month;
}

} // namespace
} // namespace zorva
