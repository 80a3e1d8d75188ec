// How long one day's prayer data takes, and a month of days (the monthly table,
// the widget feed's 30 days).

#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"

#include <QCoreApplication>
#include <QMap>

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
