// Puts the application where a benchmark timed from outside needs it, run by the
// benchmark scripts on a virtual display, never by CTest. It starts as zorva_host does;
// the keys, clicks and frames are xwatch's (bench/xwatch.sh), at the X server.
//   app_driver --choose-city WORD   at the home screen, opens the city picker, types WORD,
//     takes the first city listed and stores it as the user's city, then ends
//   app_driver --city [WORD]        opens the city picker as a user does: a click on the
//     home's prayer card's settings button, then on its settings dialog's city button, so
//     the picker lies over the dialog over the home; once it rests, prints "ready" and waits
//     for a line on its standard input (the keys are typed from outside meanwhile); then
//     times, for each prefix of WORD (default "المدينة"), the catalogue search alone,
//     prints it and ends
//   app_driver --search [WORD]      the same with the reader's search box, opened over the
//     mushaf screen once its splash has gone (default "الرحمن"), beside each prefix's Quran
//     query alone
//   app_driver --turns N GAP_MS curl|slide   opens the mushaf at its first page; once it
//     rests, prints "ready" and, told on its standard input, turns N pages forward one
//     every GAP_MS as the arrow key does (with the page curl or the slide), printing its
//     resident memory every 25 turns
//   app_driver --mushaf             opens the mushaf at its first page over the home screen
//     and leaves it open, at rest, until it is ended (bench/idle_cpu.sh)
//   app_driver --open               at the home screen, prints "ready MX MY SX SY": where the
//     moment card's continue-reading half (the mushaf) and the prayer card's settings button
//     lie on the screen, for a click from outside (bench/screen_open.sh); told on its
//     standard input, says whether the mushaf shows and ends
//   app_driver --open-sheet         opens the mushaf at its first page; once its splash has
//     gone and it rests, prints "ready SX SY IX IY": where the bar's search and index
//     buttons lie on the screen, for a click from outside (bench/screen_open.sh reader);
//     told on its standard input, says which sheet shows and ends

#include "app/app_main.h"
#include "app/home/moment_card.h"
#include "app/home/prayer_card.h"
#include "app/zorva_edu_app.h"
#include "base/async.h"
#include "base/heap_blocks.h"
#include "base/private_files.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "features/prayer_times/city_catalog.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "host_window.h"
#include "linux_host.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/index_tab.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/search_tab.h"
#include "platform/method_channel.h"
#include "platform/pcm_player_plugin.h"
#include "quran/presentation/controllers/quran/quran_search.h"
#include "single_instance.h"
#include "terminate_handshake.h"
#include "utils/build_info.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Everything here runs from the application's own event loop, in steps: a nested
// loop would run the start-up's coroutines inside the driver's frame.

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "app driver: %s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// Runs `then` once whatever an action set going has had `ms` to finish.
void afterSettling(int ms, std::function<void()> then)
{
    QTimer::singleShot(ms, qApp, std::move(then));
}

// Calls `then` with the first widget of that type that `ready` accepts, looking again
// every 20 ms; fails after a minute. Any window: the home's band is laid out on a
// stage of its own.
template <typename Found>
void whenWidget(std::function<bool(Found*)> ready, const char* what, std::function<void(Found*)> then)
{
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited, ready = std::move(ready), what,
                                                    then = std::move(then)] {
        for (QWidget* widget : QApplication::allWidgets()) {
            // By name: the application library's meta-objects need not be the
            // driver's copies, and qobject_cast compares them.
            if (!widget->inherits(Found::staticMetaObject.className()))
                continue;
            auto* found = static_cast<Found*>(widget);
            if (ready(found)) {
                poll->stop();
                poll->deleteLater();
                delete waited;
                then(found);
                return;
            }
        }
        if (waited->elapsed() > 60000)
            fail(what);
    });
    poll->start(20);
}

void typeInProcess(QLineEdit* field, const QString& word)
{
    for (const QChar letter : word) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(field, &release);
    }
}

// A left click at the middle of `button`, as the mouse gives it: press, then release.
void clickAsUser(QAbstractButton* button)
{
    const QPointF middle = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

// The middle of `widget` on the screen, where a click from outside lands on it.
QPoint middleOnScreen(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Prints when each of the first `count` events of `type` (a press of the mouse or of a key)
// arrives, on the monotonic clock (perf record -k mono), so that a profile can be cut to
// what the press set going.
void tellWhenPressed(QEvent::Type type, int count)
{
    struct PressClock : QObject {
        PressClock(QEvent::Type type, int count) : QObject(qApp), m_type(type), m_left(count) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A press passes the filter on its way to the window, then to each widget it
            // is handed to: the window's is the one.
            if (event->type() == m_type && watched->isWindowType()) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("pressed at %lld.%06ld s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
                std::fflush(stdout);
                if (--m_left == 0)
                    qApp->removeEventFilter(this);
            }
            return false;
        }
        QEvent::Type m_type;
        int m_left;
    };
    qApp->installEventFilter(new PressClock(type, count));
}

// Says the screen is ready for the keys, and once told that they were typed, times
// `alone(prefix)` (the work a key sets off, without the screen) for every prefix of
// `word`, prints it and ends the process.
void readyThenReference(const QString& word, const char* unit, std::function<qsizetype(const QString&)> alone)
{
    std::printf("ready\n");
    std::fflush(stdout);
    auto* typed = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(typed, &QSocketNotifier::activated, qApp, [word, unit, alone = std::move(alone)] {
        double longest = 0, total = 0;
        for (qsizetype letters = 1; letters <= word.size(); ++letters) {
            QElapsedTimer reference;
            reference.start();
            const qsizetype found = alone(word.left(letters));
            const double ms = double(reference.nsecsElapsed()) / 1e6;
            std::printf("alone %lld \"%s\": %.2f ms, %lld %s\n", static_cast<long long>(letters),
                        qPrintable(word.left(letters)), ms, static_cast<long long>(found), unit);
            longest = std::max(longest, ms);
            total += ms;
        }
        std::printf("alone: longest %.2f ms, total %.2f ms\n", longest, total);
        std::fflush(stdout);
        _exit(0);
    });
}

// Opens the mushaf at its first page from the home screen, as a reminder opens it: over
// the route on top of the root navigator; `then` gets the screen once it shows.
void openMushafThen(std::function<void(zorva::MushafScreen*)> then)
{
    zorva::ZorvaNavigator* navigator = zorva::ZorvaEduApp::navigator();
    QWidget* context = navigator ? navigator->top() : nullptr;
    if (!context)
        fail("no navigator to open the mushaf in");
    zorva::fireAndForget(zorva::openMushaf(context, 1), QStringLiteral("mushaf"));
    whenWidget<zorva::MushafScreen>([](zorva::MushafScreen* s) { return s->isVisible(); },
                                    "the mushaf screen did not show", std::move(then));
}

// Runs `then` `ms` after the mushaf's opening splash has gone (a user's taps reach the
// bar only then).
void afterSplash(zorva::MushafScreen* screen, int ms, std::function<void()> then)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp,
                     [poll, ms, screen = QPointer<zorva::MushafScreen>(screen), then = std::move(then)] {
                         if (!screen)
                             fail("the mushaf screen went away");
                         if (screen->splash() && screen->splash()->isVisible())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         afterSettling(ms, then);
                     });
    poll->start(20);
}

// Opens the mushaf from the home screen and its search sheet over it.
void openReaderSearch(const QString& word)
{
    openMushafThen(
        [word](zorva::MushafScreen* screen) {
            // The screen's opening transition, its splash and first pages are done before the
            // sheet opens, as when a user opens it from the bar.
            afterSplash(screen, 1500, [word, screen = QPointer<zorva::MushafScreen>(screen)] {
                if (!screen)
                    fail("the mushaf screen went away");
                mushafcore::QuranReaderTools::openSearch(screen, QStringLiteral("ar"));
                whenWidget<mushafcore::SearchTab>(
                    [](mushafcore::SearchTab* t) { return t->isVisible(); }, "the search sheet did not show",
                    [word](mushafcore::SearchTab* tab) {
                        tab->field()->setFocus(Qt::OtherFocusReason);
                        tellWhenPressed(QEvent::KeyPress, int(word.size()));
                        afterSettling(1000, [word] {
                            readyThenReference(word, "results", [](const QString& prefix) {
                                mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
                                // Searched with the sheet's handler held back, so only the query is timed.
                                const QSignalBlocker quiet(&ctrl.search());
                                ctrl.search().runSearch(prefix);
                                return qsizetype(ctrl.search().searchAyahResults().size() +
                                                 ctrl.search().searchSurahResults().size());
                            });
                        });
                    });
            });
        });
}

// Opens the mushaf at its first page and, once it rests, says where its bar's search and
// index buttons lie on the screen, as "ready SX SY IX IY"; the click comes from outside;
// told on its standard input, says which sheet shows ("sheet shown: search", "index" or
// "none") and ends.
void pointAtSheets()
{
    openMushafThen([](zorva::MushafScreen* screen) {
        afterSplash(screen, 1500, [screen = QPointer<zorva::MushafScreen>(screen)] {
            if (!screen || !screen->header())
                fail("the mushaf screen or its bar went away");
            QPoint search, index;
            for (const zorva::ReaderBarButton* button : screen->header()->buttons()) {
                if (button->action().icon == u"search")
                    search = middleOnScreen(button);
                else if (button->action().icon == u"toc")
                    index = middleOnScreen(button);
            }
            if (search.isNull() || index.isNull())
                fail("the mushaf's bar has no search or index button");
            tellWhenPressed(QEvent::MouseButtonPress, 1);
            std::printf("ready %d %d %d %d\n", search.x(), search.y(), index.x(), index.y());
            std::fflush(stdout);
            auto* done = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
            QObject::connect(done, &QSocketNotifier::activated, qApp, [] {
                const auto shows = [](const char* className) {
                    return std::ranges::any_of(QApplication::allWidgets(), [className](QWidget* w) {
                        return w->inherits(className) && w->isVisible();
                    });
                };
                const char* shown = shows(mushafcore::SearchTab::staticMetaObject.className()) ? "search"
                    : shows(mushafcore::IndexTab::staticMetaObject.className())               ? "index"
                                                                                               : "none";
                std::printf("sheet shown: %s\n", shown);
                std::fflush(stdout);
                _exit(0);
            });
        });
    });
}

// The resident memory of this process, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Opens the mushaf at its first page, with the page curl on or off; once it rests, prints
// "ready" and, told on its standard input to go, turns `turns` pages forward, one every
// `gapMs`, as the arrow key does, printing the resident memory every 25 turns; then ends.
void turnReaderPages(int turns, int gapMs, bool curl)
{
    openMushafThen(
        [turns, gapMs, curl](zorva::MushafScreen*) {
            mushafcore::QuranLibrary::quranCtrl().setPageCurl(curl);
            afterSettling(2500, [turns, gapMs] {
                std::printf("ready rss %ld kB\n", residentKb());
                std::fflush(stdout);
                auto* go = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
                QObject::connect(go, &QSocketNotifier::activated, qApp, [go, turns, gapMs] {
                    go->setEnabled(false);
                    auto* tick = new QTimer(qApp);
                    auto* done = new int(0);
                    QObject::connect(tick, &QTimer::timeout, qApp, [tick, done, turns] {
                        mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
                        if (*done == turns) {
                            tick->stop();
                            std::printf("turned %d pages, at page %d, rss %ld kB\n", turns, ctrl.shownPageNumber(),
                                        residentKb());
                            std::fflush(stdout);
                            _exit(0);
                        }
                        if (!ctrl.turnPagesByKey(1))
                            fail("a page did not turn");
                        ++*done;
                        if (*done % 25 == 0) {
                            std::printf("rss after %d turns %ld kB\n", *done, residentKb());
                            std::fflush(stdout);
                        }
                    });
                    tick->start(gapMs);
                });
            });
        });
}

// Opens the mushaf at its first page and leaves it open; says so once it has rested.
void restInMushaf()
{
    openMushafThen([](zorva::MushafScreen*) {
        afterSettling(2500, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    });
}



// Says where the home's two ways into a screen lie on the screen, the mushaf's (the
// moment card's continue-reading half) and the prayer settings dialog's (the prayer
// card's settings button), as "ready MX MY SX SY"; the click comes from outside; ends
// once told on its standard input, or once it has shown what a click opened for `restMs`.
void pointAtScreens(zorva::PrayerCard* card)
{
    whenWidget<zorva::MomentCard>(
        [](zorva::MomentCard* c) { return c->isVisible() && c->readingHalf() && c->readingHalf()->isVisible(); },
        "the home's moment card did not show", [card = QPointer<zorva::PrayerCard>(card)](zorva::MomentCard* moment) {
            if (!card)
                fail("the prayer card went away");
            const QPoint mushaf = middleOnScreen(moment->readingHalf());
            const QPoint settings = middleOnScreen(card->settingsButton());
            tellWhenPressed(QEvent::MouseButtonPress, 1);
            std::printf("ready %d %d %d %d\n", mushaf.x(), mushaf.y(), settings.x(), settings.y());
            std::fflush(stdout);
            auto* done = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
            QObject::connect(done, &QSocketNotifier::activated, qApp, [] {
                const bool mushafShown = std::ranges::any_of(QApplication::allWidgets(), [](QWidget* w) {
                    return w->inherits(zorva::MushafScreen::staticMetaObject.className()) && w->isVisible();
                });
                std::printf("mushaf shown: %s\n", mushafShown ? "yes" : "no");
                std::fflush(stdout);
                _exit(0);
            });
        });
}

// Opens the city picker over the home screen; `then` gets it once it lists cities.
void openCityPicker(QMainWindow& window, std::function<void(zorva::CityPicker*)> then,
                    std::function<void(std::optional<zorva::PrayerPlace>)> chosen = {})
{
    zorva::fireAndForget([](QMainWindow* over,
                            std::function<void(std::optional<zorva::PrayerPlace>)> done) -> QCoro::Task<> {
        std::optional<zorva::PrayerPlace> place = co_await zorva::showCityPicker(over->centralWidget());
        if (done)
            done(std::move(place));
    }(&window, std::move(chosen)), QStringLiteral("city picker"));
    whenWidget<zorva::CityPicker>(
        [](zorva::CityPicker* p) { return p->shown() == zorva::CityPicker::Shown::results; },
        "the city picker showed no list", std::move(then));
}

// The user's way to the picker: the prayer card's settings button, then the settings
// dialog's city button; the keys then go to the picker over the dialog over the home.
void typeIntoCityPicker(zorva::PrayerCard* card, const QString& word)
{
    clickAsUser(card->settingsButton());
    whenWidget<zorva::PrayerSettingsWindow>(
        [](zorva::PrayerSettingsWindow* w) { return w->isVisible(); }, "the prayer settings dialog did not show",
        [word](zorva::PrayerSettingsWindow* settings) {
            // The dialog's opening transition is done before its city button is clicked.
            afterSettling(1000, [word, settings = QPointer<zorva::PrayerSettingsWindow>(settings)] {
                if (!settings)
                    fail("the prayer settings dialog went away");
                clickAsUser(settings->cityButton());
                whenWidget<zorva::CityPicker>(
                    [](zorva::CityPicker* p) { return p->shown() == zorva::CityPicker::Shown::results; },
                    "the city picker showed no list", [word](zorva::CityPicker* picker) {
                        picker->searchField()->setFocus(Qt::OtherFocusReason);
                        afterSettling(1000, [word] {
                            readyThenReference(word, "cities", [](const QString& prefix) {
                                return qsizetype(zorva::CityCatalog::instance().search(prefix).size());
                            });
                        });
                    });
            });
        });
}

// The user's city, stored as the picker's caller stores it; ends once the home screen's
// prayer card shows that city's times.
void chooseCity(QMainWindow& window, const QString& word)
{
    openCityPicker(
        window,
        [word](zorva::CityPicker* picker) {
            typeInProcess(picker->searchField(), word);
            auto* poll = new QTimer(qApp);
            auto* waited = new QElapsedTimer;
            waited->start();
            QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited, picker = QPointer<zorva::CityPicker>(picker)] {
                if (!picker)
                    fail("the city picker went away");
                if (picker->rows().isEmpty()) {
                    if (waited->elapsed() > 60000)
                        fail("the city picker found no city for the word");
                    return;
                }
                poll->stop();
                std::printf("city: %s, %s\n", qPrintable(picker->rows().first().first),
                            qPrintable(picker->rows().first().second));
                picker->choose(0);
            });
            poll->start(20);
        },
        [](std::optional<zorva::PrayerPlace> place) {
            if (!place)
                fail("the city picker closed without a city");
            zorva::fireAndForget([](zorva::PrayerPlace stored) -> QCoro::Task<> {
                co_await zorva::PrayerSettings::instance().setPlace(std::move(stored));
            }(std::move(*place)), QStringLiteral("store the city"));
        });
    whenWidget<zorva::PrayerCard>(
        [](zorva::PrayerCard* card) { return card->isVisible() && !card->showsChooseCity(); },
        "the prayer card did not show the city's times", [](zorva::PrayerCard*) {
            // The settings' file is written behind the change the card followed.
            afterSettling(1000, [] {
                std::fflush(stdout);
                _exit(0);
            });
        });
}

} // namespace

// The host program's start, line for line as in host/main.cpp, then the mode's work once
// the home screen is up.
int main(int argc, char** argv)
{
    if (argc < 2)
        fail("usage: app_driver --choose-city WORD | --city [WORD] | --search [WORD] | --turns N GAP_MS curl|slide"
             " | --mushaf | --open | --open-sheet");
    const QString mode = QString::fromUtf8(argv[1]);
    QString word = argc >= 3 ? QString::fromUtf8(argv[2]) : QString();
    if (mode == u"--city" && word.isEmpty())
        word = QStringLiteral("المدينة");
    else if (mode == u"--search" && word.isEmpty())
        word = QStringLiteral("الرحمن");
    else if (mode == u"--choose-city" && word.isEmpty())
        fail("--choose-city needs a word");
    else if (mode != u"--city" && mode != u"--search" && mode != u"--choose-city" && mode != u"--turns"
             && mode != u"--mushaf" && mode != u"--open" && mode != u"--open-sheet")
        fail("unknown mode");
    const int turns = mode == u"--turns" ? word.toInt() : 0;
    const int gapMs = argc >= 4 ? QString::fromUtf8(argv[3]).toInt() : 0;
    const bool curl = argc >= 5 && QByteArray(argv[4]) == "curl";
    if (mode == u"--turns" && (turns < 1 || gapMs < 1))
        fail("--turns needs a count of pages and a gap in milliseconds");

    zorva::keepNewFilesPrivate();
    zorva::handLargeBlocksBack();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    zorva::makePrivateFolders(dataFolder);
    zorva::makeFolderPrivate(dataFolder);
    zorva::host::SingleInstance instance(dataFolder);
    if (!instance.claim())
        fail("another copy of the application runs on this data folder");
    zorva::HostChannel channel;
    zorva::host::HostWindow window;
    zorva::host::LinuxHost host(channel.host(), window, arguments);
    zorva::host::TerminateHandshake handshake(channel.host());
    zorva::PcmPlayerPlugin pcmPlayer(QFile::decodeName(zorva::buildinfo::pcmPlayerLibrary()));
    pcmPlayer.registerWith(zorva::pcmPlayerChannel().host());
    zorva::startApp(arguments, channel, window);
    // The home screen is up and its start-up work done before the mode acts.
    whenWidget<zorva::PrayerCard>(
        [](zorva::PrayerCard* card) { return card->isVisible(); }, "the home screen did not show",
        [&window, mode, word, turns, gapMs, curl](zorva::PrayerCard* card) {
            afterSettling(1500, [&window, mode, word, turns, gapMs, curl, card = QPointer<zorva::PrayerCard>(card)] {
                if (mode == u"--turns")
                    turnReaderPages(turns, gapMs, curl);
                else if (mode == u"--choose-city")
                    chooseCity(window, word);
                else if (mode == u"--mushaf")
                    restInMushaf();
                else if (mode == u"--open-sheet")
                    pointAtSheets();
                else if (mode == u"--open") {
                    if (!card)
                        fail("the prayer card went away");
                    pointAtScreens(card);
                }
                else if (mode == u"--city") {
                    if (!card)
                        fail("the prayer card went away");
                    typeIntoCityPicker(card, word);
                }
                else
                    openReaderSearch(word);
            });
        });
    return application.exec();
}
