// The teacher's computer during a live lesson of 60 students, and under a flood of
// 4 MiB names from one joined computer (build/bench/live_classroom_bench).
// The live classroom runs on 127.0.0.1 on the UI thread. The teacher's page is open in the
// application's navigator with its hand-raising queue, and the classroom game's host screen
// is pushed over it as the page's game button does; 60 scripted students on two worker
// threads join and then poll as the student screens do: the lesson chat every 2 s, the
// game's view once a second after each reply, and, for the ten with a raised hand, the
// floor every 1.5 s. The teacher writes to the class every second; each student writes now
// and then and answers every question. When the game is over the teacher goes back to the
// page, and every student hands in signed work while the chat goes on. A timer on the UI
// thread due every 5 ms stands for the rest of the UI (a key, a frame): how late each
// firing comes is how long the UI thread kept an event due then waiting, printed beside
// the 16 ms of one frame, with the heaviest single event and the longest one in which the
// teacher's page refreshed. The benchmark never blocks the UI thread itself while it
// watches: a wait it sees is the program's. A timer so sparse does not itself keep the loop turning over
// the sockets, as one due at once would. Run from the build folder (the assets) or set
// ZORVA_ASSETS.

#include "base/async.h"
#include "bench_event_loop.h"
#include "features/challenge/classroom/classroom_game.h"
#include "features/challenge/classroom/classroom_game_host_screen.h"
#include "features/classroom/classroom_records.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/courier_document.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_screen.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_inbox_service.h"
#include "features/mushaf/surah_name.h"
#include "l10n/install_localizations.h"
#include "support/challenge_bank_fixture.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "mushafcore/packaged_assets.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QCoroNetworkReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>
#include <QVBoxLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>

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
std::atomic<int> liveBenchHandedIn{0};

// One student's computer, living on a worker thread: what the chat screen, the
// game's student screen and the live tasmee screen ask, at their periods.
class LiveBenchStudent : public QObject {
public:
    LiveBenchStudent(quint16 port, const QString& code, QString id, QString name, DeviceIdentity key, bool raisesHand)
        : m_client(QStringLiteral("127.0.0.1"), port, code), m_id(std::move(id)), m_name(std::move(name)),
          m_key(std::move(key)), m_raisesHand(raisesHand)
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

    // What is still on its way comes back now, while the timers it starts again stand.
    ~LiveBenchStudent() override
    {
        end();
        m_client.abandonUnderWay();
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

    // Hands in signed work from the computer the roster knows, within `withinMs`.
    void handIn(int withinMs)
    {
        QTimer::singleShot(int(QRandomGenerator::global()->bounded(withinMs)), this,
                           [this] { fireAndForget(submit(), QStringLiteral("bench")); });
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

    QCoro::Task<> submit()
    {
        Submission work;
        work.id = QStringLiteral("sub_") + m_id;
        work.studentId = m_id;
        work.studentName = m_name;
        work.at = Clock::system().nowMs();
        const QString document =
            CourierDocument::issue(m_key, m_name, CourierKind::submission, work.toJson(), Clock::system()).encode();
        try {
            QCoro::Task<ClassroomSubmitOutcome> sending = m_client.submit(document);
            if (co_await std::move(sending) == ClassroomSubmitOutcome::accepted)
                ++liveBenchHandedIn;
            else
                ++liveBenchFailures;
        } catch (const std::exception&) {
            ++liveBenchFailures;
        }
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
    QString m_name;
    DeviceIdentity m_key;
    bool m_raisesHand;
    std::unique_ptr<StudentInboxService> m_inbox;
    QTimer m_gamePoll;
    QTimer m_floorPoll;
    QTimer m_chatty;
    int m_answeredRound = -1;
};

// The CPU time the calling thread has run.
qint64 liveBenchThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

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
        // Named before it is handled (the receiver may be gone after), but only in
        // words when it is the heaviest: the watch costs the loop next to nothing.
        const char* className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        const int type = int(event->type());
        const int refreshed = refreshCount ? refreshCount() : 0;
        const bool handled = QApplication::notify(receiver, event);
        const qint64 took = timer.nsecsElapsed();
        --m_depth;
        busyNs += took;
        if (refreshCount && refreshCount() != refreshed) {
            refreshEventNs += took;
            ++refreshEvents;
            heaviestRefreshNs = std::max(heaviestRefreshNs, took);
        }
        if (took > heaviestNs) {
            heaviestNs = took;
            heaviest = QString::fromLatin1(className) + u'/' + objectName + QStringLiteral(" event ")
                + QString::number(type);
        }
        return handled;
    }

    qint64 heaviestNs = 0;
    QString heaviest;
    // All the time spent handling events so far.
    qint64 busyNs = 0;
    // The teacher's page's count of refreshes: the events in which it moved are timed apart.
    std::function<int()> refreshCount;
    qint64 heaviestRefreshNs = 0;
    qint64 refreshEventNs = 0;
    int refreshEvents = 0;

private:
    int m_depth = 0;
};

// How long the UI thread keeps its events waiting, seen without loading its loop: a
// precise timer armed again at each firing, due 5 ms later; the lateness of each firing
// is how long an event due then waited (a slice that began just before the due time is
// seen whole, one that began up to 5 ms before it that much shorter). One long slice
// makes one late firing, so the firings later than a frame count the slices over it.
class LiveBenchSliceWatch {
public:
    static constexpr int kIntervalMs = 5;

    LiveBenchSliceWatch()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
    }

    void start()
    {
        m_clock.start();
        arm();
    }
    void stop() { m_timer.stop(); }

    qint64 longestLateNs = 0;
    // Firings later than a frame.
    int overFrame = 0;
    // What the UI thread itself ran from the arming to the latest firing: on a loaded
    // machine the lateness also holds the time other threads and programs had its core.
    qint64 cpuOfLongestNs = 0;
    qint64 longestCpuNs = 0;
    // Called with the lateness of each firing.
    std::function<void(qint64)> onLate;

private:
    void arm()
    {
        m_armedCpuNs = liveBenchThreadCpuNs();
        m_dueNs = m_clock.nsecsElapsed() + qint64(kIntervalMs) * 1000000;
        m_timer.start();
    }

    void fired()
    {
        const qint64 late = std::max<qint64>(0, m_clock.nsecsElapsed() - m_dueNs);
        const qint64 cpu = liveBenchThreadCpuNs() - m_armedCpuNs;
        longestCpuNs = std::max(longestCpuNs, cpu);
        if (late > longestLateNs) {
            longestLateNs = late;
            cpuOfLongestNs = cpu;
        }
        if (late > qint64(kLiveBenchFrameGoalMs * 1e6))
            ++overFrame;
        if (onLate)
            onLate(late);
        arm();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    qint64 m_armedCpuNs = 0;
};

// A teacher profile, made the active one, with the roster saved.
void liveBenchTeacher(ProfileManager& profiles, ProfileStore& store, const std::vector<RosterStudent>& roster)
{
    test::wait(profiles.load(&store));
    const ProfileModel teacher =
        test::wait(profiles.createProfile(QStringLiteral("Ustadh"), ProfileRole::Teacher, ProfileGender::Male));
    test::wait(profiles.switchActiveProfile(teacher.id));
    const ClassroomStore classroom(profiles);
    for (const RosterStudent& student : roster)
        test::wait(classroom.saveStudent(student));
}

void BM_LiveClassroomWithSixtyStudents(benchmark::State& state)
{
    // Each student's computer is the one the roster knows: their work is filed at once.
    std::vector<RosterStudent> roster;
    std::vector<DeviceIdentity> keys;
    for (int i = 0; i < kLiveBenchStudents; ++i) {
        keys.push_back(DeviceIdentity::generate());
        roster.push_back(RosterStudent{QStringLiteral("st_%1").arg(i), QStringLiteral("Student %1").arg(i), {},
                                       keys.back().publicKey, 0});
    }
    for (auto _ : state) {
        test::TempDir dir;
        ProfileStore store(dir.path(), Clock::system());
        ProfileManager profiles(Clock::system());
        liveBenchTeacher(profiles, store, roster);
        const DeviceIdentity teacherKey = DeviceIdentity::generate();
        QWidget window;
        auto* navigator = new ZorvaNavigator(&window);
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(navigator);
        navigator->setHome(new QWidget);
        window.resize(1200, 800);
        window.show();
        // The sixty computers all speak from 127.0.0.1 here: the cap on one address's
        // connections, there for one computer, is lifted to the whole class's.
        auto* page = new LiveClassroomScreen(
            profiles, Clock::system(),
            LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")),
                             .port = 0,
                             .maxConnectionsPerAddress = LanServerOptions{}.maxConnections},
            [teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return teacherKey; }, liveClassroomOpeners());
        fireAndForget(navigator->pushAndWait(page, QStringLiteral("classroom-live")), QStringLiteral("bench"));
        test::wait(page->toggle());
        LiveClassroomService& service = page->service();
        ClassroomGameController& game = service.game();
        game.setLoader(test::challengeBankLoader(test::challengeQuestions({{ChallengeCategory::quran, {{1, 8}}}})));
        // As the teacher's click would: the game's host screen over the page.
        page->gameButton()->click();
        bench::runEventsUntil([&] { return qobject_cast<ClassroomGameHostScreen*>(navigator->top()) != nullptr; }, 5000);
        auto* host = qobject_cast<ClassroomGameHostScreen*>(navigator->top());
        if (!host) {
            state.SkipWithError("the game button opened no host screen");
            break;
        }
        host->setCategory(ChallengeCategory::quran);
        host->setCount(kLiveBenchQuestions);
        host->openGame();
        bench::runEventsUntil([&] { return game.game() != nullptr; }, 5000);

        liveBenchJoined = 0;
        liveBenchAnswers = 0;
        liveBenchFailures = 0;
        liveBenchHandedIn = 0;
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
        // The longest wait of each phase: joining, playing, back on the page while work is handed in.
        qint64 phaseLongestNs[3] = {0, 0, 0};
        int phase = 0;
        double startMs = 0;
        auto* app = static_cast<LiveBenchApplication*>(QCoreApplication::instance());
        LiveBenchSliceWatch watch;
        watch.onLate = [&](qint64 late) { phaseLongestNs[phase] = std::max(phaseLongestNs[phase], late); };
        QTimer teacherWrites;
        teacherWrites.setInterval(1000);
        int said = 0;
        QObject::connect(&teacherWrites, &QTimer::timeout,
                         [&] { service.say(QStringLiteral("note %1 for the class").arg(++said), QString()); });
        app->heaviestNs = 0;
        app->heaviestRefreshNs = 0;
        app->refreshEventNs = 0;
        app->refreshEvents = 0;
        app->refreshCount = [page] { return page->refreshes(); };
        watch.start();
        teacherWrites.start();
        QElapsedTimer wall;
        wall.start();

        for (int i = 0; i < kLiveBenchStudents; ++i) {
            const int t = i % kLiveBenchThreads;
            const quint16 port = service.port().value_or(0);
            const QString code = service.code().value_or(QString());
            const QString id = roster[size_t(i)].id;
            const QString name = roster[size_t(i)].name;
            const DeviceIdentity key = keys[size_t(i)];
            const bool hand = i < kLiveBenchRaisedHands;
            // Posted, not waited for: a UI thread blocked until a worker made a student
            // would count the benchmark's own wait as the program's. Each thread's crowd
            // is touched on that thread only.
            QMetaObject::invokeMethod(anchors[size_t(t)], [&crowds, t, port, code, id, name, key, hand] {
                auto* student = new LiveBenchStudent(port, code, id, name, key, hand);
                crowds[size_t(t)].push_back(student);
                fireAndForget(student->begin(), QStringLiteral("bench"));
            }, Qt::QueuedConnection);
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
            // Back on the teacher's page: every student hands in work within 4 s, the chat goes on.
            navigator->pop();
            for (int t = 0; t < kLiveBenchThreads; ++t)
                QMetaObject::invokeMethod(anchors[size_t(t)], [&crowds, t] {
                    for (LiveBenchStudent* student : crowds[size_t(t)])
                        student->handIn(4000);
                });
            bench::runEventsUntil([] { return liveBenchHandedIn.load() == kLiveBenchStudents; }, 20000);
            bench::runEventsUntil([] { return false; }, 2000);
        }
        watch.stop();
        teacherWrites.stop();
        app->refreshCount = nullptr;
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
        window.close();

        const double longestMs = watch.longestLateNs / 1e6;
        state.counters["longest_ui_wait_ms"] = longestMs;
        state.counters["goal_ms"] = kLiveBenchFrameGoalMs;
        state.counters["waits_over_goal"] = watch.overFrame;
        state.counters["answers"] = liveBenchAnswers.load();
        state.counters["handed_in"] = liveBenchHandedIn.load();
        state.counters["failed_requests"] = liveBenchFailures.load();
        std::printf("%d students joined, %d answers counted, %d works handed in, %d requests failed, %.0f s; "
                    "longest an event waited for the UI thread %.1f ms (goal %.0f ms), %d waits over the goal; "
                    "longest while joining %.1f ms, playing %.1f ms, back on the page %.1f ms\n",
                    liveBenchJoined.load(), liveBenchAnswers.load(), liveBenchHandedIn.load(),
                    liveBenchFailures.load(), seconds, longestMs,
                    kLiveBenchFrameGoalMs, watch.overFrame, phaseLongestNs[0] / 1e6, phaseLongestNs[1] / 1e6,
                    phaseLongestNs[2] / 1e6);
        state.counters["longest_ui_cpu_ms"] = watch.longestCpuNs / 1e6;
        std::printf("the UI thread's own CPU in the longest wait and its %d ms before: %.1f ms; the most in any: "
                    "%.1f ms; all the events handled took %.1f s\n",
                    LiveBenchSliceWatch::kIntervalMs, watch.cpuOfLongestNs / 1e6, watch.longestCpuNs / 1e6,
                    app->busyNs / 1e9);
        std::printf("the teacher's page refreshed %d times; the longest event that refreshed it %.1f ms, on "
                    "average %.1f ms\n",
                    page->refreshes(), app->heaviestRefreshNs / 1e6,
                    app->refreshEvents > 0 ? app->refreshEventNs / 1e6 / app->refreshEvents : 0.0);
        state.counters["longest_refresh_ms"] = app->heaviestRefreshNs / 1e6;
        std::printf("the heaviest event: %s, %.1f ms; the start, the host screen turning to the first question: "
                    "%.1f ms\n",
                    qPrintable(app->heaviest), app->heaviestNs / 1e6, startMs);
    }
}
BENCHMARK(BM_LiveClassroomWithSixtyStudents)->Unit(benchmark::kSecond)->Iterations(1);

// A joined student's computer that sends a 4 MiB name with every request it
// can (chat, hello, hand), back to back, while an honest student polls the
// inbox as the lesson chat does; the teacher's page is shown. Prints how the
// peer was answered, the honest poll's slowest round trip, the longest UI-thread
// slice and how much the teacher's memory grew.
class LiveFloodPeer : public QObject {
public:
    LiveFloodPeer(quint16 port, QString code) : m_port(port), m_code(std::move(code)) {}

    QCoro::Task<> flood(int requests)
    {
        QNetworkAccessManager network;
        QCoro::Task<QByteArray> joining =
            ask(network, QStringLiteral("/classroom/join"), QByteArray(), QByteArrayLiteral(R"({"studentId":"st_0"})"));
        const QByteArray token = co_await std::move(joining);
        const Json joined = tryParseJson(token).value_or(Json::object());
        const QByteArray header = joined.is_object() ? jsonString(joined, "token").value_or(QString()).toLatin1() : QByteArray();
        const std::string huge(4 * 1024 * 1024, 'n');
        for (int i = 0; i < requests; ++i) {
            const char* paths[] = {"/classroom/chat", "/classroom/hello", "/classroom/hand"};
            const Json body{{"studentId", "st_0"}, {"senderName", huge}, {"studentName", huge}, {"machineName", "pc"},
                            {"text", "hi"}, {"raised", true}};
            QCoro::Task<QByteArray> asking = ask(network, QString::fromLatin1(paths[i % 3]), header, jsonBytes(body));
            co_await std::move(asking);
            ++sent;
        }
    }

    std::atomic<int> sent{0};
    std::atomic<int> refused{0};

private:
    QCoro::Task<QByteArray> ask(QNetworkAccessManager& network, QString path, QByteArray token, QByteArray body)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2?code=%3").arg(m_port).arg(path, m_code)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader(QByteArrayLiteral("x-classroom-token"), token);
        QNetworkReply* reply = network.post(request, body);
        co_await reply;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 400 || status == 413)
            ++refused;
        QByteArray answer = reply->readAll();
        reply->deleteLater();
        co_return answer;
    }

    quint16 m_port;
    QString m_code;
};

qint64 liveBenchRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BM_LiveClassroomFloodOfHugeNames(benchmark::State& state)
{
    constexpr int kFloodRequests = 30;
    for (auto _ : state) {
        test::TempDir dir;
        ProfileStore store(dir.path(), Clock::system());
        ProfileManager profiles(Clock::system());
        liveBenchTeacher(profiles, store,
                         {RosterStudent{QStringLiteral("st_0"), QStringLiteral("Rogue"), {}, {}, 0},
                          RosterStudent{QStringLiteral("st_1"), QStringLiteral("Amal"), {}, {}, 0}});
        const DeviceIdentity key = DeviceIdentity::generate();
        LiveClassroomScreen page(profiles, Clock::system(),
                                 LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0},
                                 [key]() -> QCoro::Task<DeviceIdentity> { co_return key; });
        page.resize(900, 1100);
        page.show();
        test::wait(page.toggle());
        LiveClassroomService& service = page.service();
        const quint16 port = *service.port();
        const QString code = *service.code();
        const qint64 rssBefore = liveBenchRssKb();

        QThread peerThread;
        peerThread.start();
        auto* peer = new LiveFloodPeer(port, code);
        peer->moveToThread(&peerThread);
        QThread honestThread;
        honestThread.start();
        QObject honestAnchor;
        honestAnchor.moveToThread(&honestThread);
        std::atomic<qint64> slowestPollNs{0};
        std::atomic<int> polls{0};
        std::atomic<bool> done{false};
        QMetaObject::invokeMethod(&honestAnchor, [&] {
            fireAndForget([](quint16 port, QString code, std::atomic<qint64>* slowest, std::atomic<int>* polls,
                             std::atomic<bool>* done) -> QCoro::Task<> {
                LiveClassroomClient amal(QStringLiteral("127.0.0.1"), port, code);
                const QString id = QStringLiteral("st_1");
                QCoro::Task<> joining = amal.join(id, QStringLiteral("Amal"), QStringLiteral("pc"));
                co_await std::move(joining);
                while (!*done) {
                    QElapsedTimer round;
                    round.start();
                    try {
                        QCoro::Task<ClassroomInbox> asking = amal.inbox(0, 0, id);
                        co_await std::move(asking);
                    } catch (const std::exception&) {
                    }
                    *slowest = std::max<qint64>(*slowest, round.nsecsElapsed());
                    ++*polls;
                }
            }(port, code, &slowestPollNs, &polls, &done), QStringLiteral("bench"));
        }, Qt::BlockingQueuedConnection);

        LiveBenchSliceWatch watch;
        watch.start();
        QElapsedTimer wall;
        wall.start();
        QMetaObject::invokeMethod(peer, [peer] { fireAndForget(peer->flood(kFloodRequests), QStringLiteral("bench")); });
        bench::runEventsUntil([&] { return peer->sent.load() == kFloodRequests; }, 120000);
        const double seconds = wall.elapsed() / 1000.0;
        watch.stop();
        done = true;
        bench::runEventsUntil([] { return false; }, 300);
        const qint64 rssAfter = liveBenchRssKb();
        QMetaObject::invokeMethod(peer, [peer] { peer->deleteLater(); });
        peerThread.quit();
        peerThread.wait();
        honestThread.quit();
        honestThread.wait();

        state.counters["requests"] = peer->sent.load();
        state.counters["refused"] = peer->refused.load();
        state.counters["slowest_poll_ms"] = slowestPollNs.load() / 1e6;
        state.counters["longest_ui_wait_ms"] = watch.longestLateNs / 1e6;
        state.counters["rss_growth_mb"] = (rssAfter - rssBefore) / 1024.0;
        std::printf("%d requests with a 4 MiB name in %.1f s, %d refused; the honest student's slowest poll "
                    "%.1f ms over %d polls; longest an event waited for the UI thread %.1f ms; the teacher's memory grew %.1f MB; "
                    "%zu messages and %zu present kept\n",
                    peer->sent.load(), seconds, peer->refused.load(), slowestPollNs.load() / 1e6, polls.load(),
                    watch.longestLateNs / 1e6, (rssAfter - rssBefore) / 1024.0, service.messages().size(),
                    service.presence().size());
    }
}
BENCHMARK(BM_LiveClassroomFloodOfHugeNames)->Unit(benchmark::kSecond)->Iterations(1);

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
