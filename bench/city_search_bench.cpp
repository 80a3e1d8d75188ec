// One keystroke of the city picker: a search over the whole generated world
// catalogue (about 135,000 cities), for queries that stop early, that scan every
// key, and that find nothing; one load of the catalogue; and the keystroke as the
// user meets it, in the picker reached the user's way (the home's prayer card, its
// settings dialog, then the picker over both), a typed key to the window's frame,
// letter by letter, beside the same letters' search alone in the same run. Needs
// the catalogue set-up builds into <build>/assets.

#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/prayer_card.h"
#include "app/startup_report.h"
#include "base/async.h"
#include "bench_event_loop.h"
#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/prayer_times/city_catalog.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "features/prayer_times/prayer_times_service.h"
#include "support/city_picker_fixture.h"
#include "support/fake_prayer_storage.h"
#include "support/home_services.h"
#include "theme/zorva_fonts.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using namespace zorva;

struct World {
    QTemporaryDir dir;
    ContentPaths paths = ContentPaths::under(dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, QString(), QString::fromUtf8(buildinfo::packagedAssetsDir())};
};

World& world()
{
    static World w;
    return w;
}

void waitFor(QCoro::Task<> task)
{
    bool done = false;
    auto runner = [](QCoro::Task<> t, bool& flag) -> QCoro::Task<> {
        co_await std::move(t);
        flag = true;
    };
    QCoro::Task<> running = runner(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

CityCatalog& loaded(const QString& language)
{
    CityCatalog& catalog = CityCatalog::instance();
    if (!catalog.isLoadedFor(language))
        waitFor(catalog.load(world().root, language));
    return catalog;
}

void searchKeystroke(benchmark::State& state, const char* query, const char* language)
{
    CityCatalog& catalog = loaded(QString::fromLatin1(language));
    if (catalog.cityCount() == 0) {
        state.SkipWithError("no city catalogue: run scripts/setup.sh");
        return;
    }
    const QString q = QString::fromUtf8(query);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<City> result = catalog.search(q);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["results"] = double(found);
    state.counters["cities"] = catalog.cityCount();
}
// A common first letter: 80 prefix matches come early.
BENCHMARK_CAPTURE(searchKeystroke, firstLetter, "m", "en")->Unit(benchmark::kMicrosecond);
// Few prefix matches: every key is scanned.
BENCHMARK_CAPTURE(searchKeystroke, cityName, "makkah", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, innerLetters, "ton", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, noMatch, "qqqzx", "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, arabic, "مكة", "ar")->Unit(benchmark::kMicrosecond);

void loadCatalogue(benchmark::State& state)
{
    CityCatalog catalog;
    for (auto _ : state) {
        waitFor(catalog.load(world().root, QStringLiteral("ar")));
        state.PauseTiming();
        catalog.release();
        state.ResumeTiming();
    }
}
BENCHMARK(loadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);

// Counts the widgets painted anywhere in the application.
class PaintCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

// The keystroke as the user meets it: the picker reached the user's way, the home's
// prayer card's settings button and then its settings dialog's city button, so the
// picker lies over the dialog over the home, with a city stored (the home ticks
// beneath). Each letter of `word` goes to the field as a typed key and is timed
// until the window has painted what it changed (the offscreen window's frame); the
// reference is each prefix's search alone, in the same run.
void pickerKeystroke(benchmark::State& state, const char* word)
{
    const QString typed = QString::fromUtf8(word);
    CityCatalog& catalog = loaded(QStringLiteral("ar"));
    const QList<City> stored = catalog.search(typed);
    if (stored.isEmpty()) {
        state.SkipWithError("no city catalogue: run scripts/setup.sh");
        return;
    }
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    waitFor(alertSettings.load());
    waitFor(settings.setPlace(CityPicker::placeOf(stored.first(), QStringLiteral("ar"))));
    catalog.release();
    const QTimeZone zone("Asia/Riyadh");
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    StartupReport report;
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1600, 1000);
    new HandedDown<ContentRoot*>(&world().root, &window);
    PrayerCard* card = nullptr;
    const auto openPicker = [](QWidget* context) { return showCityPicker(context); };
    HomeShell home(test::homeServices(settings, service, Clock::system(), report,
                                      {[&] {
                                           card = new PrayerCard(settings, alertSettings);
                                           card->setCityPicker(openPicker);
                                           card->setSettingsOpener([&settings, openPicker](QWidget* context) {
                                               fireAndForget(showPrayerSettings(context, settings, openPicker),
                                                             QStringLiteral("prayer settings window"));
                                           });
                                           return card;
                                       },
                                       [&] { return new CalendarCard(settings, [] { return true; }); },
                                       [] { return new MomentCard; }}),
                   &window);
    home.setGeometry(window.rect());
    window.show();
    bench::runEventsUntil([] { return false; }, 1000);
    if (!card) {
        state.SkipWithError("the home made no prayer card");
        return;
    }
    QTest::mouseClick(card->settingsButton(), Qt::LeftButton);
    PrayerSettingsWindow* dialog = nullptr;
    bench::runEventsUntil([&] { return (dialog = window.findChild<PrayerSettingsWindow*>()) && dialog->isVisible(); },
                          5000);
    if (!dialog) {
        state.SkipWithError("the prayer card's settings button opened no dialog");
        return;
    }
    // The dialog's opening transition is over before its city button is clicked.
    bench::runEventsUntil([] { return false; }, 1000);
    QTest::mouseClick(dialog->cityButton(), Qt::LeftButton);
    CityPicker* picker = nullptr;
    bench::runEventsUntil(
        [&] { return (picker = window.findChild<CityPicker*>()) && picker->shown() == CityPicker::Shown::results; },
        60000);
    if (!picker || picker->shown() != CityPicker::Shown::results) {
        state.SkipWithError("the settings dialog's city button showed no city list");
        return;
    }
    picker->searchField()->setFocus(Qt::OtherFocusReason);
    bench::runEventsUntil([] { return false; }, 1000);
    // Each key is seen to have painted before its time counts.
    PaintCount counter;
    QCoreApplication::instance()->installEventFilter(&counter);

    double longest = 0, first = 0, total = 0, searchLongest = 0, searchTotal = 0;
    for (auto _ : state) {
        searchLongest = searchTotal = 0;
        for (qsizetype letters = 1; letters <= typed.size(); ++letters) {
            QElapsedTimer clock;
            clock.start();
            benchmark::DoNotOptimize(CityCatalog::instance().search(typed.left(letters)));
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            searchLongest = std::max(searchLongest, ms);
            searchTotal += ms;
        }
        longest = total = 0;
        for (qsizetype letters = 1; letters <= typed.size(); ++letters) {
            const int paintsBefore = counter.paints;
            QElapsedTimer clock;
            clock.start();
            // A key with its letter, as the keyboard sends an Arabic one.
            test::typeInto(picker->searchField(), typed.mid(letters - 1, 1));
            // The update it asked for: the window paints what changed.
            QCoreApplication::processEvents();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (counter.paints == paintsBefore) {
                state.SkipWithError("a key painted nothing");
                return;
            }
            if (letters == 1)
                first = ms;
            longest = std::max(longest, ms);
            total += ms;
            // A user types a key at a time: what the key set going settles before the next.
            state.PauseTiming();
            bench::runEventsUntil([] { return false; }, 300);
            state.ResumeTiming();
        }
        state.PauseTiming();
        picker->searchField()->clear();
        bench::runEventsUntil([] { return false; }, 300);
        state.ResumeTiming();
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    state.counters["first_letter_ms"] = first;
    state.counters["longest_ms"] = longest;
    state.counters["total_ms"] = total;
    state.counters["search_longest_ms"] = searchLongest;
    state.counters["search_total_ms"] = searchTotal;
}
BENCHMARK_CAPTURE(pickerKeystroke, arabic, "المدينة")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The picker draws offscreen, in the application's own fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    zorva::ZorvaFonts::registerPackaged();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
