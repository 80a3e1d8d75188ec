// The teacher's computer during a live lesson of 60 students (build/bench/live_classroom_bench).
// The live classroom runs on 127.0.0.1 on the UI thread with the classroom game's host screen
// shown; 60 scripted students on two worker threads join and then poll as the student screens
// do: the lesson chat every 2 s, the game's view once a second after each reply, and, for the
// ten with a raised hand, the floor every 1.5 s. The teacher writes to the class every second;
// each student writes now and then and answers every question. A zero-interval timer on the
// UI thread stands for the rest of the UI: the longest gap between its firings is the longest
// time the UI thread was kept from its events, printed beside the 16 ms of one frame, with
// the heaviest single event. Run from the build folder (the assets) or set ZORVA_ASSETS.

#include "base/async.h"
#include "bench_event_loop.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_inbox_service.h"
#include "features/mushaf/surah_name.h"
#include "l10n/install_localizations.h"
#include "support/challenge_bank_fixture.h"
#include "support/live_classroom_teacher.h"
#include "mushafcore/packaged_assets.h"
#include "utils/clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

namespace {

using namespace zorva;

constexpr int kLiveBenchStudents = 60;
constexpr int kLiveBenchThreads = 2;
constexpr int kLiveBenchRaisedHands = 10;
constexpr int kLiveBenchQuestions = 5;
constexpr int kLiveBenchGamePollMs = 1000;
constexpr int kLiveBenchFloorPollMs = 1500;
constexpr double kLiveBenchFrameGoalMs = 16.0;

std::atomic<int> liveBenchJoined{0};
std::atomic<int> liveBenchAnswers{0};
std::atomic<int> liveBenchFailures{0};

// One student's computer, living on a worker thread: what the chat screen, the
// game's student screen and the live tasmee screen ask, at their periods.
class LiveBenchStudent : public QObject {
public:
    LiveBenchStudent(quint16 port, const QString& code, QString id, bool raisesHand)
        : m_client(QStringLiteral("127.0.0.1"), port, code), m_id(std::move(id)), m_raisesHand(raisesHand)
    {
        m_gamePoll.setSingleShot(true);
        m_gamePoll.setInterval(kLiveBenchGamePollMs);
        connect(&m_gamePoll, &QTimer::timeout, this, [this] { fireAndForget(readGame(), QStringLiteral("bench")); });
        m_floorPoll.setInterval(kLiveBenchFloorPollMs);
        connect(&m_floorPoll, &QTimer::timeout, this, [this] { fireAndForget(readFloor(), QStringLiteral("bench")); });
        m_chatty.setInterval(8000 + int(QRandomGenerator::global()->bounded(8000)));
        connect(&m_chatty, &QTimer::timeout, this, [this] {
            if (m_inbox)
                fireAndForget(m_inbox->send(QStringLiteral("a note from ") + m_id), QStringLiteral("bench"));
        });
    }

    QCoro::Task<> begin()
    {
        try {
            QCoro::Task<> joining = m_client.join(m_id, m_id, QStringLiteral("bench-pc"));
            co_await std::move(joining);
        } catch (const std::exception&) {
            ++liveBenchFailures;
            co_return;
        }
        ++liveBenchJoined;
        QCoro::Task<> hello = m_client.hello(QStringLiteral("bench-pc"), m_id, m_id);
        co_await std::move(hello);
        m_inbox = std::make_unique<StudentInboxService>(m_client, m_id, m_id);
        QCoro::Task<> polling = m_inbox->start();
        co_await std::move(polling);
        m_chatty.start();
        if (m_raisesHand) {
            QCoro::Task<VoiceFloorStatus> raising = m_client.setHandRaised(true, m_id, m_id);
            co_await std::move(raising);
            m_floorPoll.start();
        }
        QCoro::Task<> reading = readGame();
        co_await std::move(reading);
    }

    void end()
    {
        m_gamePoll.stop();
        m_floorPoll.stop();
        m_chatty.stop();
        if (m_inbox)
            m_inbox->stopPolling();
    }

private:
    QCoro::Task<> readGame()
    {
        try {
            QCoro::Task<std::optional<Json>> asking = m_client.gameState(m_id, m_id);
            const std::optional<Json> view = co_await std::move(asking);
            if (view && view->value("status", Json()) == "playing" && view->value("answering", false)
                && !view->value("revealing", false) && view->value("chosen", Json()).is_null()) {
                const int round = view->value("round", -1);
                if (round != m_answeredRound) {
                    m_answeredRound = round;
                    const int choice = int(QRandomGenerator::global()->bounded(4));
                    QCoro::Task<bool> answering = m_client.answerGame(m_id, round, choice);
                    if (co_await std::move(answering))
                        ++liveBenchAnswers;
                }
            }
        } catch (const std::exception&) {
            ++liveBenchFailures;
        }
        m_gamePoll.start();
    }

    QCoro::Task<> readFloor()
    {
        try {
            QCoro::Task<VoiceFloorStatus> asking = m_client.floorStatus(m_id);
            co_await std::move(asking);
        } catch (const std::exception&) {
            ++liveBenchFailures;
        }
    }

    LiveClassroomClient m_client;
    QString m_id;
    bool m_raisesHand;
    std::unique_ptr<StudentInboxService> m_inbox;
    QTimer m_gamePoll;
    QTimer m_floorPoll;
    QTimer m_chatty;
    int m_answeredRound = -1;
};

// Times every event the UI thread handles, to name the heaviest.
class LiveBenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread() || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const QString what = QString::fromLatin1(receiver->metaObject()->className()) + u'/' + receiver->objectName()
            + QStringLiteral(" event ") + QString::number(int(event->type()));
        const bool handled = QApplication::notify(receiver, event);
        const qint64 took = timer.nsecsElapsed();
        --m_depth;
        busyNs += took;
        if (took > heaviestNs) {
            heaviestNs = took;
            heaviest = what;
        }
        return handled;
    }

    qint64 heaviestNs = 0;
    QString heaviest;
    // All the time spent handling events so far.
    qint64 busyNs = 0;

private:
    int m_depth = 0;
};

void BM_LiveClassroomWithSixtyStudents(benchmark::State& state)
{
    std::vector<std::pair<QString, QString>> roster;
    for (int i = 0; i < kLiveBenchStudents; ++i)
        roster.emplace_back(QStringLiteral("st_%1").arg(i), QStringLiteral("Student %1").arg(i));
    for (auto _ : state) {
        test::LiveClassroomTeacher teacher(Clock::system(), roster);
        ClassroomGameController& game = teacher.service().game();
        game.setLoader(test::challengeBankLoader(test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}})));
        ClassroomGameHostScreen host(game);
        host.resize(1200, 800);
        host.show();
        host.setCategory(ChallengeCategory::quran);
        host.setCount(kLiveBenchQuestions);
        host.openGame();
        bench::runEventsUntil([&] { return game.game() != nullptr; }, 5000);

        liveBenchJoined = 0;
        liveBenchAnswers = 0;
        liveBenchFailures = 0;
        std::vector<std::unique_ptr<QThread>> threads;
        // One object living on each worker thread, to run work there.
        std::vector<QObject*> anchors;
        std::vector<std::vector<LiveBenchStudent*>> crowds(kLiveBenchThreads);
        for (int t = 0; t < kLiveBenchThreads; ++t) {
            threads.push_back(std::make_unique<QThread>());
            anchors.push_back(new QObject);
            anchors.back()->moveToThread(threads.back().get());
            threads.back()->start();
        }
        QElapsedTimer sinceLastEvent;
        qint64 longestNs = 0;
        // The longest slice of each phase: joining, playing, the result with the chat going on.
        qint64 phaseLongestNs[3] = {0, 0, 0};
        int phase = 0;
        int overFrame = 0;
        double startMs = 0;
        QTimer probe;
        probe.setInterval(0);
        qint64 busyAtLastNs = 0;
        qint64 longestBusyNs = 0;
        auto* app = static_cast<LiveBenchApplication*>(QCoreApplication::instance());
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 gap = sinceLastEvent.nsecsElapsed();
            longestBusyNs = std::max(longestBusyNs, app->busyNs - busyAtLastNs);
            busyAtLastNs = app->busyNs;
            longestNs = std::max(longestNs, gap);
            phaseLongestNs[phase] = std::max(phaseLongestNs[phase], gap);
            if (gap > qint64(kLiveBenchFrameGoalMs * 1e6))
                ++overFrame;
            sinceLastEvent.restart();
        });
        QTimer teacherWrites;
        teacherWrites.setInterval(1000);
        int said = 0;
        QObject::connect(&teacherWrites, &QTimer::timeout,
                         [&] { teacher.service().say(QStringLiteral("note %1 for the class").arg(++said), QString()); });
        app->heaviestNs = 0;
        busyAtLastNs = app->busyNs;
        sinceLastEvent.start();
        probe.start();
        teacherWrites.start();
        QElapsedTimer wall;
        wall.start();

        for (int i = 0; i < kLiveBenchStudents; ++i) {
            const int t = i % kLiveBenchThreads;
            const quint16 port = teacher.port();
            const QString code = teacher.code();
            const QString id = roster[size_t(i)].first;
            const bool hand = i < kLiveBenchRaisedHands;
            QMetaObject::invokeMethod(anchors[size_t(t)], [&crowds, t, port, code, id, hand] {
                auto* student = new LiveBenchStudent(port, code, id, hand);
                crowds[size_t(t)].push_back(student);
                fireAndForget(student->begin(), QStringLiteral("bench"));
            }, Qt::BlockingQueuedConnection);
        }
        const bool seated = bench::runEventsUntil(
            [&] { return game.game() && int(game.game()->seats().size()) == kLiveBenchStudents; }, 30000);
        if (!seated) {
            state.SkipWithError("the 60 students did not all take a seat");
        } else {
            phase = 1;
            // As the teacher's click would: the host screen turns to the first question at once.
            QElapsedTimer starting;
            starting.start();
            game.start();
            startMs = starting.nsecsElapsed() / 1e6;
            bench::runEventsUntil([&] { return game.game()->status() == ClassroomGameStatus::finished; }, 180000);
            phase = 2;
            // A few seconds of the result view and the chat going on.
            bench::runEventsUntil([] { return false; }, 3000);
        }
        probe.stop();
        teacherWrites.stop();
        const double seconds = wall.elapsed() / 1000.0;

        for (int t = 0; t < kLiveBenchThreads; ++t) {
            QObject* anchor = anchors[size_t(t)];
            QMetaObject::invokeMethod(anchor, [&crowds, t, anchor] {
                for (LiveBenchStudent* student : crowds[size_t(t)]) {
                    student->end();
                    delete student;
                }
                anchor->deleteLater();
            }, Qt::BlockingQueuedConnection);
            threads[size_t(t)]->quit();
            threads[size_t(t)]->wait();
        }
        host.close();

        const double longestMs = longestNs / 1e6;
        state.counters["longest_ui_slice_ms"] = longestMs;
        state.counters["goal_ms"] = kLiveBenchFrameGoalMs;
        state.counters["slices_over_goal"] = overFrame;
        state.counters["answers"] = liveBenchAnswers.load();
        state.counters["failed_requests"] = liveBenchFailures.load();
        std::printf("%d students joined, %d answers counted, %d requests failed, %.0f s; "
                    "longest UI-thread slice %.1f ms (goal %.0f ms), %d slices over the goal; "
                    "longest while joining %.1f ms, playing %.1f ms, on the result %.1f ms\n",
                    liveBenchJoined.load(), liveBenchAnswers.load(), liveBenchFailures.load(), seconds, longestMs,
                    kLiveBenchFrameGoalMs, overFrame, phaseLongestNs[0] / 1e6, phaseLongestNs[1] / 1e6,
                    phaseLongestNs[2] / 1e6);
        std::printf("of the longest slices, the most time spent handling events: %.1f ms\n", longestBusyNs / 1e6);
        std::printf("the heaviest event: %s, %.1f ms; the start, the host screen turning to the first question: "
                    "%.1f ms\n",
                    qPrintable(app->heaviest), app->heaviestNs / 1e6, startMs);
    }
}
BENCHMARK(BM_LiveClassroomWithSixtyStudents)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on window hints would bury the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg || !message.contains(QStringLiteral("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    LiveBenchApplication app(argc, argv);
    zorva::installAppLocalizations(QLocale(QStringLiteral("en")));
    // The application has read the Quran's surah list long before a lesson: the
    // source lines of the questions name surahs from it.
    const QString assets = qEnvironmentVariable("ZORVA_ASSETS");
    mushafcore::PackagedAssets::setRoot(assets.isEmpty() ? QDir::current().filePath(QStringLiteral("assets")) : assets);
    if (zorva::surahNameIn(QStringLiteral("en"), 1).isEmpty())
        std::fprintf(stderr, "no surah list under the assets folder: run from the build folder or set ZORVA_ASSETS\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
