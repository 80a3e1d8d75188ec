// Floods against the teacher's LAN server, from another process on 127.0.0.x:
// strangers who send much without a code, connections that hold descriptors or
// crawl, and a guesser beside students with the right code. Each flood is
// bounded; each checks what the teacher's process holds while it runs and after,
// and that the right peers are still served within a second.

#include "features/lan/lan_publish_server.h"

#include "support/fake_clock.h"
#include "support/lan_flood_probe.h"
#include "support/live_classroom_teacher.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kMiB = 1024 * 1024;

QList<LanItem> onePack(test::TempDir& dir)
{
    const QString file = dir.write(u"lesson.zorvapack"_qs, "pack");
    return {{u"lesson.zorvapack"_qs, u"lesson.zorvapack"_qs, LanItemKind::pack, 4, {}, std::nullopt, file}};
}

// Lets the event loop finish what closed connections left (deleteLater, timers).
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString joinedToken(quint16 port, const QString& code, const QString& id)
{
    const Json answer =
        test::lanProbe(port, {{u"POST"_qs, u"/classroom/join?code="_qs + code, Json::object(),
                               uR"({"studentId":"%1"})"_qs.arg(id)}});
    if (answer[0]["status"] != 200)
        return {};
    return parseJson(answer[0]["text"].get<QString>().toUtf8())["token"].get<QString>();
}

// 200 strangers, none with a code, each starts an 8 MiB attachment and sends
// half a mebibyte of it, then waits. Before, every byte was kept (twice) until
// the request ended; now a stranger's request is cut past a few kilobytes, the
// memory goes back when the connections end, and the joined student is answered
// at once, a large attachment included.
TEST(LanFlood, HalfSentRequestsFromStrangersHoldLittleAndGiveItBack)
{
    test::FakeClock clock;
    test::LiveClassroomTeacher teacher(clock, {{u"st_1"_qs, u"Amal"_qs}});
    const quint16 port = teacher.port();
    const QString code = teacher.code();
    const QString token = joinedToken(port, code, u"st_1"_qs);
    ASSERT_EQ(token.size(), 64);
    Json tokenHeader = {{"x-classroom-token", token.toStdString()}};

    settle(200);
    const test::LanFloodSample before = test::lanFloodSample();
    test::LanFlood flood{.from = test::lanFloodAddresses(20, 200),
                         .count = 200,
                         .send = u"POST /classroom/attach?studentId=st_1&name=a.txt HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Length: 8388608\r\n\r\n"_qs,
                         .bodyBytes = kMiB / 2,
                         .holdMs = 2500};
    const QList<test::LanFloodRequest> student = {
        {500, {u"GET"_qs, u"/classroom/inbox?studentId=st_1&code="_qs + code, tokenHeader}},
        {900,
         {u"POST"_qs, u"/classroom/attach?studentId=st_1&name=notes.txt&code="_qs + code, tokenHeader,
          QString(int(kMiB), u'n')}},
    };
    const test::LanFloodResult result = test::lanFlood(port, flood, student);
    ASSERT_EQ(result.report["opened"], 200) << result.report.dump();

    // Half a mebibyte from each of 200 would be 100 MiB, kept twice.
    EXPECT_LT(result.peak.heldBytes - before.heldBytes, 40 * kMiB)
        << "the teacher held " << (result.peak.heldBytes - before.heldBytes) / kMiB << " MiB";
    EXPECT_EQ(result.report["cut"], 200) << "every stranger's request was cut";
    const Json& answers = result.report["answers"];
    ASSERT_EQ(answers.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(answers[i].value("status", 0), 200) << answers[i].dump();
        EXPECT_LT(answers[i]["seconds"].get<double>(), 1.0) << i;
    }
    EXPECT_EQ(parseJson(answers[1]["text"].get<QString>().toUtf8())["outcome"], "accepted");

    settle(1500);
    const test::LanFloodSample after = test::lanFloodSample();
    EXPECT_LT(after.heldBytes - before.heldBytes, 24 * kMiB)
        << "still held after the flood: " << (after.heldBytes - before.heldBytes) / kMiB << " MiB";
    EXPECT_LE(after.descriptors, before.descriptors + 2);
}

// Joined students' computers, each starting a large submission on many
// connections, sending all of it but the last bytes and then trickling. Every
// byte of every one used to be held for as long as the trickle lasted; now a
// student has one such body under way, all of them together fit in the room the
// teacher's computer keeps for bodies, and every other request is answered busy
// at once and drained, nothing of it kept.
TEST(LanFlood, JoinedStudentsHoldNoMoreThanTheBodyRoom)
{
    test::FakeClock clock;
    std::vector<std::pair<QString, QString>> roster;
    for (int i = 1; i <= 8; ++i)
        roster.emplace_back(u"st_%1"_qs.arg(i), u"Student %1"_qs.arg(i));
    test::LiveClassroomTeacher teacher(clock, roster);
    const quint16 port = teacher.port();
    const QString code = teacher.code();
    QStringList tokens;
    for (const auto& [id, name] : roster) {
        tokens << joinedToken(port, code, id);
        ASSERT_EQ(tokens.last().size(), 64) << id.toStdString();
    }
    const qint64 room = LanServerOptions{}.bodyRoomBytes;
    struct Case {
        const char* what;
        int students;
        int connections;
        qint64 bodyBytes;
        // How many of the bodies fit at once.
        int places;
    };
    const Case cases[] = {
        {"one student on 32 connections", 1, 32, 2 * kMiB, 1},
        {"eight students on 4 connections each", 8, 32, 6 * kMiB, int(room / (6 * kMiB))},
    };
    for (const Case& c : cases) {
        QStringList sends;
        for (int i = 0; i < c.students; ++i)
            sends << u"POST /classroom/submit?code=%1 HTTP/1.1\r\nHost: x\r\nx-classroom-token: %2\r\n"
                     "Content-Length: %3\r\n\r\n"_qs.arg(code, tokens[i])
                         .arg(c.bodyBytes);
        settle(300);
        const test::LanFloodSample before = test::lanFloodSample();
        LanBodyRoomUse peak;
        QTimer sampler;
        sampler.setInterval(20);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const LanBodyRoomUse now = teacher.service().bodyRoom();
            peak.heldBytes = std::max(peak.heldBytes, now.heldBytes);
            peak.takenBytes = std::max(peak.takenBytes, now.takenBytes);
        });
        sampler.start();
        const int busyBefore = teacher.service().bodyRoom().busyAnswers;
        // The last bytes never come: a byte now and then keeps each body under way.
        const test::LanFlood flood{.from = test::lanFloodAddresses(60, 8),
                                   .count = c.connections,
                                   .sends = sends,
                                   .bodyBytes = c.bodyBytes - 64,
                                   .trickleEveryMs = 500,
                                   .holdMs = 2000};
        const test::LanFloodResult result = test::lanFlood(port, flood);
        sampler.stop();
        ASSERT_EQ(result.report["opened"], c.connections) << c.what << result.report.dump();

        const qint64 held = result.peak.heldBytes - before.heldBytes;
        // A body the HTTP server reads is held in buffers that grow as it comes,
        // a little over twice its size; every connection's body would be far more.
        const qint64 sent = c.connections * c.bodyBytes;
        EXPECT_LT(held, std::min(sent / 2, 3 * room))
            << c.what << ": the teacher held " << held / kMiB << " MiB of " << sent / kMiB << " MiB sent";
        EXPECT_LE(peak.heldBytes, c.places * c.bodyBytes) << c.what;
        EXPECT_LE(peak.takenBytes, room) << c.what;
        EXPECT_EQ(result.report["busy"], c.connections - c.places) << c.what << result.report.dump();
        EXPECT_EQ(teacher.service().bodyRoom().busyAnswers - busyBefore, c.connections - c.places) << c.what;
        EXPECT_EQ(result.report["cut"], 0) << c.what << ": the bodies that fit were still under way";

        // Gone with their connections: the room is empty again.
        settle(500);
        EXPECT_EQ(teacher.service().bodyRoom().takenBytes, 0) << c.what;
        EXPECT_EQ(teacher.service().bodyRoom().heldBytes, 0) << c.what;
    }
}

// The soft limit of open files, lowered for one test and put back after it.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
};

// 1,100 connections that send a byte and wait, under the usual limit of 1,024
// open files: the server never hands every descriptor to peers, keeps taking
// connections, and a student with the right code is answered within a second.
TEST(LanFlood, IdleConnectionsNeverTakeEveryDescriptor)
{
    test::FakeClock clock;
    test::TempDir dir;
    const QList<LanItem> items = onePack(dir);
    DescriptorLimit limit(1024);
    LanPublishServer server(clock, {.address = QHostAddress(u"127.0.0.1"_qs), .port = 0});
    test::wait(server.start(items, u"246810"_qs));
    settle(100);
    const test::LanFloodSample before = test::lanFloodSample();

    test::LanFlood flood{.from = test::lanFloodAddresses(30, 11),
                         .count = 1100,
                         .send = u"G"_qs,
                         .trickleEveryMs = 1000,
                         .holdMs = 3000};
    const QList<test::LanFloodRequest> student = {
        {1500, {u"GET"_qs, u"/manifest?code=246810"_qs, Json::object(), std::nullopt, u"127.0.0.1"_qs}},
        {2500, {u"GET"_qs, u"/manifest?code=246810"_qs, Json::object(), std::nullopt, u"127.0.0.7"_qs}},
    };
    const test::LanFloodResult result = test::lanFlood(*server.port(), flood, student);
    const Json& answers = result.report["answers"];
    ASSERT_EQ(answers.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(answers[i].value("status", 0), 200) << answers[i].dump();
        EXPECT_LT(answers[i]["seconds"].get<double>(), 1.0) << i;
    }
    EXPECT_LE(result.peak.descriptors, before.descriptors + LanServerOptions{}.maxConnections + 8)
        << "peers held " << result.peak.descriptors - before.descriptors << " descriptors";

    settle(1500);
    EXPECT_LE(test::lanFloodSample().descriptors, before.descriptors + 2) << "given back when they end";
    EXPECT_EQ(test::lanProbe(*server.port(), {{u"GET"_qs, u"/manifest?code=246810"_qs}})[0]["status"], 200);
    server.stopNow();
}

// Connections that crawl: a head sent a byte at a time, a body a byte at a time,
// and a connection that sends nothing. Each byte used to restart the idle timer,
// so none was ever cut; now a head is owed within its time and a body at a least
// rate, and a student is answered meanwhile.
TEST(LanFlood, ConnectionsThatDoNotProgressAreCut)
{
    test::FakeClock clock;
    test::TempDir dir;
    const QList<LanItem> items = onePack(dir);
    LanPublishServer server(clock, {.address = QHostAddress(u"127.0.0.1"_qs),
                                    .port = 0,
                                    .idleLimit = 5s,
                                    .headLimit = 600ms,
                                    .minBodyRate = 2000});
    test::wait(server.start(items, u"246810"_qs));
    settle(100);
    const int descriptors = test::lanFloodSample().descriptors;
    struct Case {
        const char* what;
        QString send;
        int trickleEveryMs;
    };
    const Case cases[] = {
        {"a head a byte at a time", u"GET /manifest?co"_qs, 200},
        {"a body a byte at a time",
         u"POST /progress?code=246810 HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{"_qs, 200},
        {"nothing after a new connection", QString(), 0},
    };
    for (const Case& c : cases) {
        const test::LanFlood flood{.from = test::lanFloodAddresses(50, 4),
                                   .count = 100,
                                   .send = c.send,
                                   .trickleEveryMs = c.trickleEveryMs,
                                   .holdMs = 2500};
        const QList<test::LanFloodRequest> student = {
            {800, {u"GET"_qs, u"/manifest?code=246810"_qs, Json::object(), std::nullopt, u"127.0.0.1"_qs}}};
        const test::LanFloodResult result = test::lanFlood(*server.port(), flood, student);
        EXPECT_EQ(result.report["opened"], 100) << c.what;
        EXPECT_EQ(result.report["cut"], 100) << c.what;
        const Json& answer = result.report["answers"][0];
        EXPECT_EQ(answer.value("status", 0), 200) << c.what << answer.dump();
        EXPECT_LT(answer["seconds"].get<double>(), 1.0) << c.what;
        settle(300);
        EXPECT_LE(test::lanFloodSample().descriptors, descriptors + 2) << c.what;
    }
    server.stopNow();
}

} // namespace
} // namespace zorva
