/*
 * Turns a date and a latitude into whole seconds for fajr and asr, each a sum of coefficients
 * times yearly cosines and sines, some scaled by latitude. fajrSeconds() and asrSeconds() go
 * through apply(), which weights the list of terms basis() builds from the calendar. seconds()
 * takes three midnights already found by YearDay::of(), reads the cosines and sines from a
 * per-thread table and makes both sums in sumOf(). The two routes must agree, so a change to term
 * order, clamp, latitude scale or rounding in one belongs in the other too.
 */
#include "prayercalc/umm_al_qura_refinement.h"

#include "prayercalc/calendar_util.h"
#include "prayercalc/zone_year.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <memory>

namespace prayercalc {

namespace {

// Position alone ties a coefficient to its term: the constant, six cosine and sine pairs, then the
// latitude term and its two pairs, 18 in all. An inserted value would shift every later one.
const std::vector<double> kFajrCoefficients = {
    0.96501,   -5.502724, -36.797209, 8.174797,  4.988074,   -1.832985, -2.263372, 0.592781, 0.325987,
    -0.179502, -0.053608, -0.295757,  -0.096847, 0.351656,   -3.352485, -17.458358, 1.595443, 2.283641,
};

// Laid out the same way with a third block for the squared latitude term, 35 in all. A length that
// does not match the shape raises no error: both sums end with the shorter of the two.
const std::vector<double> kAsrCoefficients = {
    0.912517,  -6.403873, -26.140179, -3.605594, 5.60537,    -0.029469, -1.612509, -0.583024, -0.705223,
    1.456024,  1.076322,  -0.751762,  0.024136,  0.576669,   -0.078014, 0.245572,  2.757352,  4.925964,
    -4.689314, -6.673116, 5.29289,    5.948379,  -5.302142,  -4.216758, 2.050486,  1.353511,  0.962886,
    0.162031,  5.813184,  -5.08803,   -12.785002, 8.140947,  11.272068, -8.400535, -5.864964,
};

void appendHarmonics(std::vector<double>& out, double factor, int count, double d)
{
    // Starts at 1 because the term for k = 0 is the constant the caller has already added.
    for (int k = 1; k <= count; ++k) {
        out.push_back(factor * std::cos(k * d));
        out.push_back(factor * std::sin(k * d));
    }
}

} // namespace

std::vector<double> UmmAlQuraRefinement::basis(const UmmAlQuraShape& shape, const QDate& date, double latitude,
                                               const QTimeZone& zone)
{
    const QDateTime newYear = CalendarUtil::localMidnight(QDate(date.year(), 1, 1), zone);
    // Days since 1 January, counted from 0 between local midnights of the zone.
    const double n = double(CalendarUtil::elapsedWholeDays(newYear, CalendarUtil::localMidnight(date, zone)));
    const double Y = double(CalendarUtil::elapsedWholeDays(
        newYear, CalendarUtil::localMidnight(QDate(date.year() + 1, 1, 1), zone)));
    const double d = n * 6.283185307179586 / Y;
    // Keeps f between -0.8 and 0.8; latitude 24, the middle of the band, gives 0 and leaves only
    // the plain terms.
    const double phi = std::clamp(latitude, 16.0, 32.0);
    const double f = (phi - 24) / 10;

    std::vector<double> out;
    // An upper bound: the single f and f * f terms are counted even when their blocks are left
    // out, so fajr reserves 19 places for 18 terms.
    out.reserve(std::size_t(1 + 2 * shape.harmonics + 1 + 2 * shape.latitudeHarmonics + 1
                            + 2 * shape.latitudeSquaredHarmonics));
    out.push_back(1.0);
    appendHarmonics(out, 1.0, shape.harmonics, d);
    if (shape.latitudeHarmonics > 0) {
        out.push_back(f);
        appendHarmonics(out, f, shape.latitudeHarmonics, d);
    }
    if (shape.latitudeSquaredHarmonics > 0) {
        out.push_back(f * f);
        appendHarmonics(out, f * f, shape.latitudeSquaredHarmonics, d);
    }
    return out;
}

int UmmAlQuraRefinement::apply(const std::vector<double>& coefficients, const UmmAlQuraShape& shape,
                               const QDate& date, double latitude, const QTimeZone& zone)
{
    const std::vector<double> terms = basis(shape, date, latitude, zone);
    double sum = 0;
    for (std::size_t i = 0; i < coefficients.size() && i < terms.size(); ++i)
        sum += coefficients[i] * terms[i];
    // Halves round away from zero; a plain cast would cut 1.92 down to 1.
    return int(std::round(sum));
}

int UmmAlQuraRefinement::fajrSeconds(const QDate& date, double latitude, const QTimeZone& zone)
{
    return apply(kFajrCoefficients, kFajrShape, date, latitude, zone);
}

int UmmAlQuraRefinement::asrSeconds(const QDate& date, double latitude, const QTimeZone& zone)
{
    return apply(kAsrCoefficients, kAsrShape, date, latitude, zone);
}

UmmAlQuraRefinement::YearDay UmmAlQuraRefinement::YearDay::of(const QDate& date, const QTimeZone& zone)
{
    // The two New Year midnights give the length of the year and the last one the position in it,
    // so seconds() needs neither date nor zone.
    return {ZoneYear::midnightOf(QDate(date.year(), 1, 1), zone),
            ZoneYear::midnightOf(QDate(date.year() + 1, 1, 1), zone), ZoneYear::midnightOf(date, zone)};
}

namespace {

// The sum basis() and apply() make, with the harmonics given: the same terms added in
// the same order, so the same seconds to the last bit; each term is added as it is
// made, without the list of terms basis() returns.
int sumOf(const std::vector<double>& coefficients, const UmmAlQuraShape& shape, const double* cosines,
          const double* sines, double f)
{
    const double* c = coefficients.data();
    const double* const end = c + coefficients.size();
    double sum = 0;
    const auto add = [&](double term) {
        // Advances through the coefficients by one per term, so the order of the add() calls
        // decides which coefficient a term gets.
        if (c != end)
            sum += *c++ * term;
    };
    const auto harmonics = [&](double factor, int count) {
        for (int k = 0; k < count; ++k) {
            // Index k holds the harmonic k + 1. The factor is multiplied in before the
            // coefficient, as in basis(), because another grouping could change the last bit.
            add(factor * cosines[k]);
            add(factor * sines[k]);
        }
    };
    add(1.0);
    harmonics(1.0, shape.harmonics);
    if (shape.latitudeHarmonics > 0) {
        add(f);
        harmonics(f, shape.latitudeHarmonics);
    }
    if (shape.latitudeSquaredHarmonics > 0) {
        add(f * f);
        harmonics(f * f, shape.latitudeSquaredHarmonics);
    }
    return int(std::round(sum));
}

using UmmAlQuraRefinement::kAsrShape;
using UmmAlQuraRefinement::kFajrShape;

// Long enough for every block sumOf() reads. Fajr has no squared latitude block, so that count is
// not listed.
constexpr int kMostHarmonics = std::max({kFajrShape.harmonics, kFajrShape.latitudeHarmonics, kAsrShape.harmonics,
                                         kAsrShape.latitudeHarmonics, kAsrShape.latitudeSquaredHarmonics});

struct Harmonics {
    std::array<double, kMostHarmonics> cosines;
    std::array<double, kMostHarmonics> sines;
};

// cos(k d) and sin(k d) for day n of a year of Y days.
Harmonics harmonicsOf(qint64 n, qint64 Y)
{
    // Evaluated in the same order as in basis(), so that both get the same angle.
    const double d = double(n) * 6.283185307179586 / double(Y);
    Harmonics h{};
    for (int k = 1; k <= kMostHarmonics; ++k) {
        h.cosines[std::size_t(k - 1)] = std::cos(k * d);
        h.sines[std::size_t(k - 1)] = std::sin(k * d);
    }
    return h;
}

// The harmonics depend on the day of the year and the year's length alone, the same
// for every place and every year: each thread works those of a day of a 365- or
// 366-day year out once, when first asked, and reads them from then on.
const Harmonics& harmonicsOn(qint64 n, qint64 Y)
{
    struct Year {
        std::array<Harmonics, 366> days;
        std::bitset<366> known;
    };
    struct Table {
        std::array<Year, 2> years;
    };
    // Being per thread, the table needs no lock, and a thread that never asks allocates nothing.
    // The returned references belong to the calling thread.
    thread_local std::unique_ptr<Table> table;
    thread_local Harmonics other;
    // Years of another length, such as 364 days, are worked out on each call into one slot, which
    // the next such call overwrites.
    if ((Y != 365 && Y != 366) || n < 0 || n >= Y) {
        other = harmonicsOf(n, Y);
        return other;
    }
    // make_unique value-initialises the table, so all the known bits start clear.
    if (!table)
        table = std::make_unique<Table>();
    Year& year = table->years[std::size_t(Y - 365)];
    const std::size_t day = std::size_t(n);
    if (!year.known[day]) {
        year.days[day] = harmonicsOf(n, Y);
        year.known[day] = true;
    }
    return year.days[day];
}

} // namespace

UmmAlQuraRefinement::Seconds UmmAlQuraRefinement::seconds(const YearDay& day, double latitude)
{
    // Milliseconds divided down to whole elapsed days. After clocks go forward an hour, the
    // midnight 100 dates after New Year is 2399 hours on and counts as 99.
    const Harmonics& h = harmonicsOn((day.midnight - day.newYear) / 86400000, (day.nextNewYear - day.newYear) / 86400000);
    const double phi = std::clamp(latitude, 16.0, 32.0);
    const double f = (phi - 24) / 10;
    return {sumOf(kFajrCoefficients, kFajrShape, h.cosines.data(), h.sines.data(), f),
            sumOf(kAsrCoefficients, kAsrShape, h.cosines.data(), h.sines.data(), f)};
}

} // namespace prayercalc
