// Start to the first painted frame, the application's home screen against a bare Qt
// window, run in turn in fresh processes on the same display, so that the ratio holds
// on a busy machine (bench/startup_first_frame.sh sets up the display and the data
// folder; run by hand, never by CTest):
//   startup_first_frame_bench [--runs N]            both, N runs each (default 11)
//   startup_first_frame_bench --child home|bare     one start, used by the runs
//   startup_first_frame_bench --city [word]         the application's city picker over
//     its home screen: each letter of `word` (default "المدينة") typed into the field,
//     timed from the key to the frame that shows its list, beside that prefix's
//     catalogue search alone, in the same process
//   startup_first_frame_bench --search [word]       the same for the reader's search box
//     (default "الرحمن"), opened over the mushaf screen, beside each prefix's query alone
// A child starts as zorva_host does (or as a bare QMainWindow with one label), and at
// its window's first painted frame writes the monotonic clock to its standard output
// and ends at once, without tearing anything down. The parent reads the clock before
// it forks, so a figure holds the program's loading and linking as well.

#include "app/app_main.h"
#include "app/zorva_edu_app.h"
#include "base/async.h"
#include "base/private_files.h"
#include "features/prayer_times/city_catalog.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/prayer_times/city_picker.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/search_tab.h"
#include "host_window.h"
#include "linux_host.h"
#include "platform/method_channel.h"
#include "platform/pcm_player_plugin.h"
#include "quran/presentation/controllers/quran/quran_search.h"
#include "single_instance.h"
#include "terminate_handshake.h"
#include "utils/build_info.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Ends the process once the window's first frame with content is out: the frame is
// painted and flushed inside the event that paints the window, so the clock is read
// on the next turn of the loop.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QMainWindow& window, std::function<void()> then = {})
        : m_window(window), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && m_window.centralWidget() && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [then = m_then] {
                if (then)
                    return then();
                std::printf("%.3f\n", monotonicMs());
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    QMainWindow& m_window;
    std::function<void()> m_then;
    bool m_seen = false;
};

// Counts the paint events of `watched`'s widgets; every paint of the window's other
// widgets goes to `others` (animations elsewhere paint in the same frames).
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget& watched) : m_watched(watched) { qApp->installEventFilter(this); }
    int count = 0;
    int others = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == &m_watched || m_watched.isAncestorOf(widget))
            ++count;
        else if (widget->window() == m_watched.window())
            ++others;
        return false;
    }

private:
    QWidget& m_watched;
};

// Types `word` into `field` letter by letter, each key timed from its press to the
// frame that paints the window again, and before it `alone(prefix)`, the work the
// key sets off without the screen, timed as the reference; ends the process.
void typeTimed(QWidget& screen, QLineEdit* field, const QString& word, const QString& title, const QString& unit,
               const std::function<qsizetype(const QString&)>& alone)
{
    WindowPaints paints(screen);
    double longest = 0, total = 0, aloneLongest = 0, aloneTotal = 0;
    for (qsizetype letters = 1; letters <= word.size(); ++letters) {
        QElapsedTimer reference;
        reference.start();
        const qsizetype found = alone(word.left(letters));
        const double aloneMs = double(reference.nsecsElapsed()) / 1e6;
        const int before = paints.count, othersBefore = paints.others;
        QElapsedTimer key;
        key.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(word[letters - 1]));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(word[letters - 1]));
        QCoreApplication::sendEvent(field, &release);
        // Up to the frame that paints the new list, flushed inside the same event.
        while (paints.count == before && key.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = double(key.nsecsElapsed()) / 1e6;
        std::printf("key %lld \"%s\": %6.2f ms to the frame (%d of its widgets and %d others painted), alone %5.2f ms, "
                    "%lld %s\n",
                    static_cast<long long>(letters), qPrintable(word.left(letters)), ms, paints.count - before,
                    paints.others - othersBefore, aloneMs, static_cast<long long>(found), qPrintable(unit));
        longest = std::max(longest, ms);
        total += ms;
        aloneLongest = std::max(aloneLongest, aloneMs);
        aloneTotal += aloneMs;
        // Between two keys, as a person types.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            usleep(10000);
        }
    }
    std::printf("%s: longest %.2f ms, total %.2f ms; the work alone: longest %.2f ms, total %.2f ms\n", qPrintable(title),
                longest, total, aloneLongest, aloneTotal);
    std::fflush(stdout);
    _exit(0);
}

// Lets whatever an action set going finish: the loop runs for `ms`.
void settleFor(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(5000);
    }
}

template <typename Found>
Found* waitForWidget(QWidget& under, const std::function<bool(Found*)>& ready, const char* what)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        for (Found* found : under.findChildren<Found*>())
            if (ready(found))
                return found;
    }
    std::fprintf(stderr, "bench: %s did not show\n", what);
    _exit(1);
}

// Opens the mushaf from the home screen, its search sheet over it, then types.
void typeIntoReaderSearch(QMainWindow& window, QString word)
{
    // As a reminder opens it: over the route on top of the root navigator.
    zorva::ZorvaNavigator* navigator = zorva::ZorvaEduApp::navigator();
    QWidget* context = navigator ? navigator->top() : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench: no navigator to open the mushaf in\n");
        _exit(1);
    }
    zorva::fireAndForget(zorva::openMushaf(context, 1), QStringLiteral("mushaf"));
    zorva::MushafScreen* screen = waitForWidget<zorva::MushafScreen>(
        window, [](zorva::MushafScreen* s) { return s->isVisible(); }, "the mushaf screen");
    // The screen's opening transition and first pages are done before the sheet opens.
    settleFor(1500);
    mushafcore::QuranReaderTools::openSearch(screen, QStringLiteral("ar"));
    mushafcore::SearchTab* tab = waitForWidget<mushafcore::SearchTab>(
        window, [](mushafcore::SearchTab* t) { return t->isVisible(); }, "the search sheet");
    settleFor(500);
    typeTimed(*tab, tab->field(), word, QStringLiteral("reader search keystroke"), QStringLiteral("results"),
              [](const QString& prefix) {
                  mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
                  // Searched with the sheet's handler held back, so only the query is timed;
                  // the key that follows searches again with the sheet listening.
                  const QSignalBlocker quiet(&ctrl.search());
                  ctrl.search().runSearch(prefix);
                  return qsizetype(ctrl.search().searchAyahResults().size() + ctrl.search().searchSurahResults().size());
              });
}

// Opens the city picker over the home screen, waits for its list, then types.
void typeIntoCityPicker(QMainWindow& window, QString word)
{
    zorva::fireAndForget([](QMainWindow* over) -> QCoro::Task<> {
        std::optional<zorva::PrayerPlace> place = co_await zorva::showCityPicker(over->centralWidget());
        Q_UNUSED(place);
    }(&window), QStringLiteral("city picker"));
    zorva::CityPicker* picker = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        picker = window.findChild<zorva::CityPicker*>();
        if (picker && picker->shown() == zorva::CityPicker::Shown::results)
            break;
    }
    if (!picker || picker->shown() != zorva::CityPicker::Shown::results) {
        std::fprintf(stderr, "city bench: the picker showed no list\n");
        _exit(1);
    }
    // Settled: whatever opening the dialog set going is done.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(10000);
    }
    typeTimed(*picker, picker->searchField(), word, QStringLiteral("city picker keystroke"), QStringLiteral("cities"),
              [](const QString& prefix) { return qsizetype(zorva::CityCatalog::instance().search(prefix).size()); });
    std::fflush(stdout);
    _exit(0);
}

int bareChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    FirstFrameWatch watch(window);
    window.setCentralWidget(new QLabel(QStringLiteral("Zorva Duvirirar")));
    window.resize(1200, 800);
    window.show();
    return application.exec();
}

// The host program's start, line for line as in host/main.cpp.
int homeChild(int argc, char** argv, const QString& cityWord = {}, const QString& searchWord = {})
{
    zorva::keepNewFilesPrivate();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    zorva::makePrivateFolders(dataFolder);
    zorva::makeFolderPrivate(dataFolder);
    zorva::host::SingleInstance instance(dataFolder);
    if (!instance.claim()) {
        std::fprintf(stderr, "startup bench: another copy of the application runs on this data folder\n");
        return 1;
    }
    zorva::HostChannel channel;
    zorva::host::HostWindow window;
    std::function<void()> then;
    if (!cityWord.isEmpty())
        then = [&window, cityWord] { typeIntoCityPicker(window, cityWord); };
    if (!searchWord.isEmpty())
        then = [&window, searchWord] { typeIntoReaderSearch(window, searchWord); };
    FirstFrameWatch watch(window, then);
    zorva::host::LinuxHost host(channel.host(), window, arguments);
    zorva::host::TerminateHandshake handshake(channel.host());
    zorva::PcmPlayerPlugin pcmPlayer(QFile::decodeName(zorva::buildinfo::pcmPlayerLibrary()));
    pcmPlayer.registerWith(zorva::pcmPlayerChannel().host());
    zorva::startApp(arguments, channel, window);
    return application.exec();
}

// One start of `mode` in a fresh process: milliseconds from before the fork to its first frame.
double timedStart(const char* self, const char* mode)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const double start = monotonicMs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--child", mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (child < 0 || text.empty())
        return -1;
    return std::strtod(text.c_str(), nullptr) - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "bare") == 0 ? bareChild(argc, argv) : homeChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--city") == 0)
        return homeChild(argc, argv, argc >= 3 ? QString::fromUtf8(argv[2]) : QStringLiteral("المدينة"));
    if (argc >= 2 && std::strcmp(argv[1], "--search") == 0)
        return homeChild(argc, argv, {}, argc >= 3 ? QString::fromUtf8(argv[2]) : QStringLiteral("الرحمن"));
    int runs = 11;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));
    // One start of each first, not counted: the files are in the page cache from then on.
    timedStart(argv[0], "home");
    timedStart(argv[0], "bare");
    std::vector<double> home, bare, ratio;
    for (int i = 0; i < runs; ++i) {
        const double h = timedStart(argv[0], "home");
        const double b = timedStart(argv[0], "bare");
        if (h < 0 || b < 0) {
            std::fprintf(stderr, "startup bench: a start did not show its window (see its log above)\n");
            return 1;
        }
        home.push_back(h);
        bare.push_back(b);
        ratio.push_back(h / b);
        std::printf("run %2d: home %7.1f ms   bare window %6.1f ms   ratio %5.2f\n", i + 1, h, b, h / b);
    }
    std::printf("median of %d: home screen %.1f ms (%.1f-%.1f), bare Qt window %.1f ms (%.1f-%.1f), ratio %.2f\n", runs,
                median(home), *std::min_element(home.begin(), home.end()), *std::max_element(home.begin(), home.end()),
                median(bare), *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()),
                median(ratio));
    return 0;
}
