// How long one day's prayer data takes, a month of days (the monthly table, the
// widget feed's 30 days), and a year of the astronomy and of the prayer-times
// service beside npm adhan's.

#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include "prayercalc/calendar_util.h"
#include "prayercalc/prayer_times.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace zorva;

class MemoryStorage : public PrayerSettingsStorage {
public:
    QCoro::Task<> ensureLoaded() override { co_return; }
    std::optional<QString> readString(const QString& key) const override
    {
        return m_values.contains(key) ? std::optional(m_values.value(key)) : std::nullopt;
    }
    QCoro::Task<> writeString(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return;
    }
    std::optional<bool> readBool(const QString&) const override { return std::nullopt; }
    QCoro::Task<> writeBool(QString, bool) override { co_return; }
    bool has(const QString& key) const override { return m_values.contains(key); }
    QCoro::Task<> remove(QString key) override
    {
        m_values.remove(key);
        co_return;
    }
    QCoro::Task<> removeAll(QStringList keys) override
    {
        for (const QString& key : keys)
            m_values.remove(key);
        co_return;
    }

private:
    QMap<QString, QString> m_values;
};

struct Setup {
    MemoryStorage storage;
    PrayerSettings settings{storage};
    QTimeZone zone{"Asia/Riyadh"};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    PrayerPlace place{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262, std::nullopt, std::nullopt};

    explicit Setup(prayercalc::PrayerCalcMethod method)
    {
        // The in-memory storage completes at once, so the setters are done on return.
        settings.setMethod(method);
        settings.setPlace(place);
    }
};

void loadOneDay(benchmark::State& state)
{
    Setup setup(prayercalc::PrayerCalcMethod(state.range(0)));
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), setup.zone);
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.service.load(setup.place, noon));
}
BENCHMARK(loadOneDay)
    ->Arg(int(prayercalc::PrayerCalcMethod::ummAlQura))
    ->Arg(int(prayercalc::PrayerCalcMethod::muslimWorldLeague))
    ->Arg(int(prayercalc::PrayerCalcMethod::turkey))
    ->Unit(benchmark::kMicrosecond);

void loadMonth(benchmark::State& state)
{
    Setup setup(prayercalc::PrayerCalcMethod::ummAlQura);
    const QDate first(2026, 3, 1);
    for (auto _ : state) {
        for (int day = 0; day < 30; ++day)
            benchmark::DoNotOptimize(setup.service.load(setup.place, QDateTime(first.addDays(day), QTime(12, 0), setup.zone)));
    }
}
BENCHMARK(loadMonth)->Unit(benchmark::kMillisecond);

// One year of days for one place (Makkah unless --at says) by the astronomy alone,
// with the parameters npm adhan's UmmAlQura method uses (fajr 18.5°, isha 90
// minutes after maghrib), to set beside bench/prayer_year_adhan.mjs, which times the
// same year on node. A day whose sun does not rise or reach the asr shadow is all -1.
prayercalc::Coordinates yearPlace{21.4225, 39.8262};

prayercalc::CalculationParameters adhanUmmAlQura()
{
    prayercalc::CalculationParameters params = prayercalc::parameters(prayercalc::PrayerCalcMethod::ummAlQura);
    params.ishaInterval = 90;
    // adhan rounds every time to the nearest minute; this method's own published
    // rounding would differ from it by design.
    params.rounding = prayercalc::PrayerRounding::nearest;
    return params;
}

// The year one day at a time, as a caller asking for single days computes it.
std::vector<std::array<int, 6>> astronomyYear()
{
    const prayercalc::Coordinates makkah = yearPlace;
    const prayercalc::CalculationParameters params = adhanUmmAlQura();
    const QTimeZone utc(QByteArrayLiteral("UTC"));
    std::vector<std::array<int, 6>> minutes;
    minutes.reserve(365);
    const QDate first(2026, 1, 1);
    for (int d = 0; d < 365; ++d) {
        const QDate date = first.addDays(d);
        int year = 0, month = 0, dayOfMonth = 0;
        date.getDate(&year, &month, &dayOfMonth);
        const auto times = prayercalc::PrayerTimes::tryCompute(
            makkah, prayercalc::CalendarUtil::resolveTime(year, month, dayOfMonth), params, utc);
        const qint64 base = QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        std::array<int, 6> day{-1, -1, -1, -1, -1, -1};
        if (times) {
            for (std::size_t i = 0; i < 6; ++i)
                day[i] = int(std::lround(double(times->msecs()[i] - base) / 60000.0));
        }
        minutes.push_back(day);
    }
    return minutes;
}

// The same year as one run of days (the monthly table's and the feed's way): the
// same minutes, each day's sun worked out once.
std::vector<std::array<int, 6>> astronomyYearRun()
{
    static const QTimeZone utc(QByteArrayLiteral("UTC"));
    const QDate first(2026, 1, 1);
    const auto days = prayercalc::PrayerTimes::days(yearPlace, first, 365, adhanUmmAlQura(), utc);
    std::vector<std::array<int, 6>> minutes;
    minutes.reserve(days.size());
    qint64 base = QDateTime(first, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (const auto& times : days) {
        std::array<int, 6> day{-1, -1, -1, -1, -1, -1};
        if (times) {
            for (std::size_t i = 0; i < 6; ++i)
                day[i] = int(std::lround(double((*times)[i] - base) / 60000.0));
        }
        minutes.push_back(day);
        base += 86400000;
    }
    return minutes;
}

void astronomyOneYear(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(astronomyYear());
}
BENCHMARK(astronomyOneYear)->Unit(benchmark::kMillisecond);

void astronomyOneYearRun(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(astronomyYearRun());
}
BENCHMARK(astronomyOneYearRun)->Unit(benchmark::kMillisecond);

// A year of the service's days (stations, refinements and the night's parts included).
void loadYear(benchmark::State& state)
{
    Setup setup(prayercalc::PrayerCalcMethod::ummAlQura);
    const QDate first(2026, 1, 1);
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day)
            benchmark::DoNotOptimize(setup.service.load(setup.place, QDateTime(first.addDays(day), QTime(12, 0), setup.zone)));
    }
}
BENCHMARK(loadYear)->Unit(benchmark::kMillisecond);

// The same year as the service's one run of days, the screens' way (the monthly
// table, the widget feed): the same data as loadYear's, kept as instants.
void serviceYear(benchmark::State& state)
{
    Setup setup(prayercalc::PrayerCalcMethod::ummAlQura);
    const QDate first(2026, 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.service.days(setup.place, first, 365));
}
BENCHMARK(serviceYear)->Unit(benchmark::kMillisecond);

// The run of days with every day then read as date-times in the zone, as a screen
// showing the whole year would.
void serviceYearRead(benchmark::State& state)
{
    Setup setup(prayercalc::PrayerCalcMethod::ummAlQura);
    const QDate first(2026, 1, 1);
    for (auto _ : state) {
        const PrayerDays days = setup.service.days(setup.place, first, 365);
        for (int day = 0; day < days.size(); ++day)
            benchmark::DoNotOptimize(days.at(day));
    }
}
BENCHMARK(serviceYearRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // --at LAT,LON: the place of the year benchmark. --print-year: the year's minutes
    // after UTC midnight, one day a line, as the node script prints them.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--at") {
            const QList<QByteArray> parts = QByteArray(argv[i + 1]).split(',');
            if (parts.size() != 2) {
                std::fprintf(stderr, "--at wants LAT,LON\n");
                return 2;
            }
            yearPlace = {parts[0].toDouble(), parts[1].toDouble()};
            for (int j = i; j + 2 < argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--print-year" || arg == "--print-year-by-day") {
            const auto year = arg == "--print-year" ? astronomyYearRun() : astronomyYear();
            for (const auto& day : year)
                std::printf("%d %d %d %d %d %d\n", day[0], day[1], day[2], day[3], day[4], day[5]);
            return 0;
        }
        // --years N: that many runs of the year and nothing else, for timing the whole
        // process beside "prayer_year_adhan.mjs --years N" (each warms up first).
        if (arg == "--years" && i + 1 < argc) {
            const int years = QByteArray(argv[i + 1]).toInt();
            for (int w = 0; w < 20; ++w)
                benchmark::DoNotOptimize(astronomyYearRun());
            QElapsedTimer timer;
            timer.start();
            for (int y = 0; y < years; ++y)
                benchmark::DoNotOptimize(astronomyYearRun());
            const double perYear = double(timer.nsecsElapsed()) / 1e6 / std::max(years, 1);
            std::printf("prayercalc, one year of days: %.3f ms (%.2f us per day)\n", perYear, perYear * 1000 / 365);
            return 0;
        }
        // --service-years N: the same for the prayer-times service's year (Makkah, Umm
        // al-Qura in Riyadh's zone, with its refinements, Ramadan rules and night marks).
        if (arg == "--service-years" && i + 1 < argc) {
            const int years = QByteArray(argv[i + 1]).toInt();
            Setup setup(prayercalc::PrayerCalcMethod::ummAlQura);
            const QDate first(2026, 1, 1);
            for (int w = 0; w < 20; ++w)
                benchmark::DoNotOptimize(setup.service.days(setup.place, first, 365));
            QElapsedTimer timer;
            timer.start();
            for (int y = 0; y < years; ++y)
                benchmark::DoNotOptimize(setup.service.days(setup.place, first, 365));
            const double perYear = double(timer.nsecsElapsed()) / 1e6 / std::max(years, 1);
            std::printf("prayer-times service, one year of days: %.3f ms (%.2f us per day)\n", perYear,
                        perYear * 1000 / 365);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
