/*
 * Drives a teacher's live classroom over loopback HTTP and checks what each side is left with.
 * Most tests share a fixture that builds a teacher profile with a roster of two, starts the
 * service on a port the system picks and talks to it in two ways: through the real client, which
 * does its own checks first, and through raw probes, which skip them and can come from other
 * 127.0.0.x addresses. A fake clock moves only when a test advances it, so times, ages and stored
 * file names are exact. The code, the tokens and the port belong to one session, so a test that
 * restarts the service has to read them again. The first tests need no service: they cover the
 * message readers and attachment names, and then the student's inbox against a small hand-made
 * teacher that can hold its answers back.
 */
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "features/classroom/live/student_inbox_service.h"

#include "base/async.h"
#include "features/classroom/classroom_store.h"
#include "features/classroom/courier_document.h"
#include "features/lan/pairing_code.h"
#include "features/lan/zorva_pcm_player.h"
#include "l10n/app_localizations.h"
#include "l10n/install_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"

#include "support/fake_clock.h"
#include "support/full_disk.h"
#include "support/lan_http_probe.h"
#include "support/lan_room_filler.h"
#include "support/live_classroom_teacher.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ClassroomMessagesTest, ReadersDropWhatHasNoIdOrTextAndDefaultTheRest)
{
    // Of the four messages with something wrong or odd before id 9, one survives: "7" is read as
    // the number 7, while the entry without text, the one without an id and the bare 5 are
    // dropped. The notice without an id goes the same way.
    const Json reply = Json::parse(R"({
        "messages": [{"id": "7", "text": "hi"}, {"id": 8}, {"text": "no id"}, 5,
                     {"id": 9, "text": "t", "fromTeacher": "true", "scope": "direct", "studentId": "st_1", "at": 12.7}],
        "notices": [{"id": 3.9, "kind": "party"}, {"kind": "turn"}, {"id": 4, "kind": "turn", "text": "Amal"}],
        "lastMessageId": "9"})");
    const ClassroomInbox inbox = ClassroomInbox::fromJson(reply);
    ASSERT_EQ(inbox.messages.size(), 2u);
    // Whatever the reply leaves out takes its default: not from the teacher, no names, scope
    // everyone, time 0.
    EXPECT_EQ(inbox.messages[0], (ChatMessage{7, false, {}, {}, ChatScope::everyone, u"hi"_qs, 0}));
    // The string "true" is not the JSON value true, so fromTeacher stays false, and the time 12.7
    // is cut to 12.
    EXPECT_EQ(inbox.messages[1], (ChatMessage{9, false, {}, u"st_1"_qs, ChatScope::direct, u"t"_qs, 12}));
    ASSERT_EQ(inbox.notices.size(), 2u);
    // A fractional id is cut, not rounded: 3.9 becomes 3. The unknown kind "party" does not drop
    // the notice but falls back to assignment.
    EXPECT_EQ(inbox.notices[0].id, 3);
    EXPECT_EQ(inbox.notices[0].kind, ClassroomNoticeKind::assignment);
    EXPECT_EQ(inbox.notices[1].kind, ClassroomNoticeKind::turn);
    // The last ids are read as leniently as the others: "9" gives 9, and the absent lastNoticeId
    // gives 0, which asks for everything next time.
    EXPECT_EQ(inbox.lastMessageId, 9);
    EXPECT_EQ(inbox.lastNoticeId, 0);
    // Written back with the keys in their order.
    EXPECT_EQ(jsonText(inbox.messages[1].toJson()),
              uR"({"id":9,"fromTeacher":false,"senderName":"","studentId":"st_1","scope":"direct","text":"t","at":12})"_qs);
    // Leniency ends at the outer shape: an object where the list of messages belongs throws, so a
    // malformed reply is not mistaken for an empty inbox.
    EXPECT_THROW(ClassroomInbox::fromJson(Json::parse(R"({"messages": {}})")), Json::exception);
}

TEST(ClassroomMessagesTest, AttachmentNamesStayInTheirFolder)
{
    // One name as a student might send it, whether its type is allowed, and the name it would be
    // stored under. The two answers are independent: a refused name still gets a safe form.
    struct Case {
        const char* name;
        bool allowed;
        const char* safe;
    };
    // Only the last extension counts, in any case, so scan.PNG passes and song.mp3.exe does not.
    // The safe name is the part after the last slash or backslash, with spaces and signs such as ?
    // turned into underscores: a\..\b c?.pdf becomes b_c_.pdf. Arabic letters stay. Where nothing
    // usable is left, as after dir/ or x/.., the name becomes "attachment".
    const Case cases[] = {
        {"scan.PNG", true, "scan.PNG"},
        {"notes", false, "notes"},
        {"notes.", false, "notes."},
        {"song.mp3.exe", false, "song.mp3.exe"},
        {"../../secret.txt", true, "secret.txt"},
        {"a\\..\\b c?.pdf", true, "b_c_.pdf"},
        {"واجب الدرس.txt", true, "واجب_الدرس.txt"},
        {"dir/", false, "attachment"},
        {"x/..", false, "attachment"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(classroom_attachments::isAllowedName(name), c.allowed) << c.name;
        EXPECT_EQ(classroom_attachments::safeName(name), QString::fromUtf8(c.safe)) << c.name;
    }
}

// A teacher's computer of the test's own that keeps its inbox answers until the
// test lets them go, answered as they were asked: before any message existed.
class HeldInboxTeacher : public QObject {
public:
    // Connections are taken from the event loop, so this teacher answers only while the test waits
    // in it.
    HeldInboxTeacher() { connect(&m_server, &QTcpServer::newConnection, this, &HeldInboxTeacher::take); }
    // Port 0 lets the system choose a free port, which port() then reports; tests running side by
    // side do not collide.
    bool listen() { return m_server.listen(QHostAddress(u"127.0.0.1"_qs), 0); }
    quint16 port() const { return m_server.serverPort(); }
    int heldCount() const { return int(m_held.size()); }
    int inboxAsked() const { return m_inboxAsked; }
    // Affects inbox requests that arrive from now on. Those already held stay held until
    // releaseHeld(), even after hold(false).
    void hold(bool on) { m_holding = on; }
    // Answers the held requests with an empty inbox even if a message was posted in the meantime,
    // because that is what the teacher knew when they were asked. The test relies on this: the
    // message must not slip in through the old answer.
    void releaseHeld()
    {
        // The list is emptied before the first answer is written, so a request held later goes
        // into a fresh list. The guarded pointers turn null when a socket is deleted, and those
        // are skipped.
        const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
        for (const QPointer<QTcpSocket>& socket : held)
            if (socket)
                answer(socket, jsonBytes(ClassroomInbox{}.toJson()));
    }

private:
    void take()
    {
        // One newConnection signal can stand for several waiting connections, so the loop takes
        // them until none is left.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Each connection has its own buffer, owned by the lambda connected to its socket, so
            // it lives as long as that connection does.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // TCP may deliver a request in pieces. Until the blank line that ends the headers
                // has come, the handler returns and keeps what it has for the next readyRead.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                // Stays 0 for a request without a content-length header, such as a GET, which is
                // then complete at the blank line.
                qsizetype length = 0;
                for (const QByteArray& line : head.split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // The 4 is the blank line's own \r\n\r\n. With headers of 100 bytes and a body of
                // 20, the request is whole at 124 bytes; with fewer the handler waits for more.
                if (buffer->size() < end + 4 + length)
                    return;
                const QByteArray body = buffer->mid(end + 4, length);
                // The request line is "METHOD path version", so the second word is the path with
                // its query; value() gives an empty path instead of failing when there is none.
                const QByteArray path = head.split(' ').value(1);
                // The finished request leaves the buffer before it is served, so the next one on a
                // connection kept open starts at its front.
                buffer->remove(0, end + 4 + length);
                serve(socket, path, body);
            });
        }
    }

    // Knows just the three routes these tests use and matches them by their beginning, since a
    // query string follows. Neither the code nor the token is checked, and any other path gets no
    // answer.
    void serve(QTcpSocket* socket, const QByteArray& path, const QByteArray& body)
    {
        if (path.startsWith("/classroom/join")) {
            // The token has the length the real teacher's tokens have, so the client finds the
            // shape it would get in a lesson.
            answer(socket, jsonBytes(Json{{"token", std::string(classroom_limits::kTokenLength, 'a')}}));
        } else if (path.startsWith("/classroom/chat")) {
            const Json sent = parseJson(body);
            // Ids are 1, 2, 3 and so on: the size is read before the message is added. Sender and
            // student are fixed, as a single student talks to this teacher.
            m_messages.push_back(ChatMessage{qint64(m_messages.size()) + 1, false, u"Amal"_qs, u"st_1"_qs,
                                             ChatScope::direct, jsonString(sent, "text").value_or(QString()), 0});
            answer(socket, jsonBytes(m_messages.back().toJson()));
        } else if (path.startsWith("/classroom/inbox")) {
            // Counted before the check for holding, so a request that is kept waiting counts as
            // asked too.
            ++m_inboxAsked;
            if (m_holding) {
                // The socket is remembered with nothing written to it: the client's request stays
                // open and its poll stays suspended.
                m_held.push_back(socket);
                return;
            }
            // Returns every message whatever last id the client asked from. That is enough here,
            // where a message is fetched once.
            ClassroomInbox inbox;
            inbox.messages = m_messages;
            inbox.lastMessageId = qint64(m_messages.size());
            answer(socket, jsonBytes(inbox.toJson()));
        }
    }

    static void answer(QTcpSocket* socket, const QByteArray& body)
    {
        // The content-length tells the client where the body ends, since the connection is not
        // closed after the answer.
        socket->write("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer m_server;
    // Guarded pointers, because a client that goes away can take its connection with it before the
    // answer is released.
    QList<QPointer<QTcpSocket>> m_held;
    std::vector<ChatMessage> m_messages;
    bool m_holding = false;
    int m_inboxAsked = 0;
};

// A message sent while a poll is still waiting shows without waiting for the
// next tick: a poll follows the one that was running.
TEST(StudentInboxServiceTest, AMessageSentDuringAPollArrivesWhenThatPollEnds)
{
    HeldInboxTeacher teacher;
    ASSERT_TRUE(teacher.listen());
    LiveClassroomClient client(u"127.0.0.1"_qs, teacher.port(), u"123456"_qs);
    // The client must hold a token before it polls: the inbox route is asked with the one that
    // join() brought.
    test::wait(client.join(u"st_1"_qs, u"Amal"_qs, u"pc"_qs));
    // Not started: no timer polls behind the test's back.
    StudentInboxService chat(client, u"st_1"_qs, u"Amal"_qs);
    teacher.hold(true);
    // A QCoro task starts running when it is called, not when it is awaited, so the request leaves
    // now and the test can go on while it hangs.
    QCoro::Task<> waiting = chat.poll();
    // Waits until the request has really arrived. Sending earlier could let the message reach the
    // teacher before the poll did, and the overlap under test would not happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heldCount() == 1; }, 20'000));
    // Only the first poll is to hang: the one that follows it must be answered at once.
    teacher.hold(false);
    // Returns although the first poll is still held, so a send does not wait for the poll under
    // way; it leaves a wish for another.
    test::wait(chat.send(u"salam"_qs));
    // The held answer is empty, so the first poll brings nothing. Whatever appears in the chat
    // afterwards must come from a second request.
    teacher.releaseHeld();
    test::wait(std::move(waiting));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.messages().empty(); }, 20'000))
        << "asked " << teacher.inboxAsked() << " times";
    EXPECT_EQ(chat.messages()[0].text, u"salam");
    // The count is 2: the held request and the one after it. A value of 1 would mean the wish was
    // lost.
    EXPECT_EQ(teacher.inboxAsked(), 2) << "one poll after the one that waited, not one for each wish";
}

// A client that goes while a request is under way (the program quits during a lesson)
// ends that request's wait, and the poll waiting on it ends too, instead of staying
// suspended with its frame.
TEST(StudentInboxServiceTest, AClientThatGoesEndsThePollUnderWay)
{
    HeldInboxTeacher teacher;
    ASSERT_TRUE(teacher.listen());
    // Held by a pointer so that the test can destroy it in the middle of a request while the chat
    // and the teacher live on.
    auto client = std::make_unique<LiveClassroomClient>(u"127.0.0.1"_qs, teacher.port(), u"123456"_qs);
    test::wait(client->join(u"st_1"_qs, u"Amal"_qs, u"pc"_qs));
    StudentInboxService chat(*client, u"st_1"_qs, u"Amal"_qs);
    teacher.hold(true);
    QCoro::Task<> waiting = chat.poll();
    // The request has to be under way on the teacher's side; otherwise the client would go before
    // there was a wait to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heldCount() == 1; }, 20'000));
    // The teacher is still holding its answer, so nothing but the client's own end can wake the
    // poll now.
    client.reset();
    // The poll must end by throwing, not by returning as if it had succeeded. The time limit turns
    // a poll that stays suspended into a failure instead of a hang.
    EXPECT_THROW(test::wait(std::move(waiting), 20'000), WaitAbandoned);
}

// The teacher's profiles, counting the reads of the class's section.
class ClassReadCountingProfiles : public ProfileManager {
public:
    using ProfileManager::ProfileManager;
    // Counts the calls for the class's section and then behaves as the base class does, so the
    // service under test sees no difference.
    QCoro::Task<Json> readToolData(QString profileId, QString section) override
    {
        // The name is compared before it is moved into the base call; after the move its content
        // could no longer be relied on.
        if (section == ClassroomStore::kSection)
            ++classReads;
        return ProfileManager::readToolData(std::move(profileId), std::move(section));
    }
    // Includes reads that a ClassroomStore makes through this manager, not only those of the
    // service, so tests set it to 0 right before the requests they measure.
    int classReads = 0;
};

// A teacher's computer with a roster of two, its live classroom running on
// 127.0.0.1, and the two students' computers as clients.
class LiveClassroomTest : public ::testing::Test {
protected:
    // The order matters: the profiles need their store, the teacher's profile must be active
    // before the students are saved, because ClassroomStore is given only the manager and no
    // profile id, and the service starts last with the roster in place.
    void SetUp() override
    {
        // English texts for the test. The client's failures are compared with texts from the same
        // AppLocalizations, so the expected wording is not spelled out in the tests.
        installAppLocalizations(QLocale(u"en"_qs));
        test::wait(profiles.load(&store));
        const ProfileModel teacher =
            test::wait(profiles.createProfile(u"Ustadh"_qs, ProfileRole::Teacher, ProfileGender::Male));
        test::wait(profiles.switchActiveProfile(teacher.id));
        const ClassroomStore classroom(profiles);
        test::wait(classroom.saveStudent(RosterStudent{u"st_1"_qs, u"Amal"_qs, {}, {}, 0}));
        test::wait(classroom.saveStudent(RosterStudent{u"st_2"_qs, u"Badr"_qs, {}, {}, 0}));
        test::wait(service.start());
        ASSERT_TRUE(service.isRunning());
        // The service was asked for port 0, so the real port is known only after the start. A
        // restart may bring another one.
        port = *service.port();
    }

    // The service stops first and the drain lets work still queued in the event loop finish while
    // the members it uses exist. The language is put back because it is shared by the whole
    // process.
    void TearDown() override
    {
        service.stop();
        test::drain();
        installAppLocalizations(QLocale(u"ar"_qs));
    }

    std::unique_ptr<LiveClassroomClient> joined(const QString& id)
    {
        // The spaces around the address and before the code are deliberate: the client has to trim
        // both, as a student may type them.
        auto client = std::make_unique<LiveClassroomClient>(u" 127.0.0.1 "_qs, port, u" "_qs + *service.code());
        // The name sent, such as "st_1 name", differs from the roster's "Amal", so a test can tell
        // which of the two the service kept. The machine name becomes "pc-st_1".
        test::wait(client->join(id, id + u" name"_qs, u"pc-"_qs + id));
        return client;
    }

    // The message a call failed with; empty when it did not fail.
    template <typename T>
    static QString failure(QCoro::Task<T> task)
    {
        return test::classroomLanFailure(std::move(task));
    }

    // Builds a request with today's code and, if given, a token, but with none of the client's own
    // checks. `from` is the loopback address it is sent from, which lets one machine play several
    // computers.
    test::LanProbeRequest raw(const QString& method, const QString& path, const QByteArray& token,
                              std::optional<QString> body = std::nullopt, const QString& from = u"127.0.0.1"_qs) const
    {
        // The code joins a query that is already there with &, or starts one with ?.
        const QString query = path.contains(u'?') ? u"&"_qs : u"?"_qs;
        Json headers = Json::object();
        // An empty token sends no header at all, which is how a computer that has not joined
        // looks.
        if (!token.isEmpty())
            headers["x-classroom-token"] = token.toStdString();
        // The code is read from the service at the moment of the call, so after a restart the
        // requests carry the new session's code. The service must be running, since code() is
        // empty otherwise.
        return test::LanProbeRequest(method, path + query + u"code="_qs + *service.code(), headers, std::move(body),
                                     from);
    }

    // Joins without the client and returns the token, or the HTTP status as text when the join is
    // refused, such as "409". Callers tell the two apart by the value itself or by the token's 64
    // characters.
    QString joinToken(const QString& id, const QString& from)
    {
        const Json answer = test::lanProbe(
            port, {raw(u"POST"_qs, u"/classroom/join"_qs, {}, uR"({"studentId":"%1"})"_qs.arg(id), from)});
        if (answer[0]["status"] != 200)
            return QString::number(answer[0]["status"].get<int>());
        return parseJson(answer[0]["text"].get<QString>().toUtf8())["token"].get<QString>();
    }

    // The members are destroyed in reverse order, so the service goes before the profiles, the
    // clock and the folder it works on. A new member the service uses belongs above it.
    test::TempDir dir;
    // Noon on a fixed day. Time stands still until advance() is called, so several things in one
    // test can carry the very same time.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ClassReadCountingProfiles profiles{clock};
    // Kept by the fixture so that a test can check that a document was signed by this teacher.
    DeviceIdentity teacherKey = DeviceIdentity::generate();
    // Bound to loopback, with a fixed key in place of this computer's own identity, so running the
    // tests does not open that identity. The lambda owns a copy of the key, which lives as long as
    // the service keeps the lambda.
    LiveClassroomService service{profiles, clock,
                                 LanServerOptions{.address = QHostAddress(u"127.0.0.1"_qs), .port = 0},
                                 [key = teacherKey]() -> QCoro::Task<DeviceIdentity> { co_return key; }};
    quint16 port = 0;
    // Declared before the speaker and the player because both are built on its two ends: the
    // speaker on the host side, the player on the app side.
    MethodChannel voiceChannel{QString::fromLatin1(kPcmPlayerChannelName)};
    test::RecordingPcmPlayer voiceSpeaker{voiceChannel.host()};
    ZorvaPcmPlayer voicePlayer{voiceChannel.app()};
};

TEST_F(LiveClassroomTest, AComputerActsOnlyAsTheStudentItJoinedAs)
{
    const AppLocalizations& t = AppLocalizations::of();
    // The code is random, so it could happen to be 000000; in that case 111111 is tried, and the
    // guess is wrong either way.
    LiveClassroomClient wrongCode(u"127.0.0.1"_qs, port, u"000000"_qs == *service.code() ? u"111111"_qs : u"000000"_qs);
    EXPECT_EQ(failure(wrongCode.join(u"st_1"_qs, {}, {})), t.challengeLanWrongCode());
    LiveClassroomClient stranger(u"127.0.0.1"_qs, port, *service.code());
    // The code is right here, and the refusal comes from the id, which is not on the roster.
    EXPECT_EQ(failure(stranger.join(u"st_9"_qs, {}, {})), t.challengeLanNotOnRoster());
    EXPECT_EQ(test::wait(stranger.roster()),
              (std::vector<ClassroomRosterEntry>{{u"st_1"_qs, u"Amal"_qs}, {u"st_2"_qs, u"Badr"_qs}}))
        << "a student finds their own name before joining";
    EXPECT_EQ(failure(stranger.inbox(0, 0, u"st_1"_qs)), t.liveClassroomNotJoined()) << "the code opens nothing else";

    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    EXPECT_EQ(test::wait(amal->roster()),
              (std::vector<ClassroomRosterEntry>{{u"st_1"_qs, u"Amal"_qs}, {u"st_2"_qs, u"Badr"_qs}}));

    // Amal's token, used for Badr: every route that names a student refuses it.
    service.say(u"only for Badr"_qs, u"st_2"_qs);
    // Five calls follow that carry Amal's valid token and Badr's id. The first four fail with the
    // same message.
    EXPECT_EQ(failure(amal->inbox(0, 0, u"st_2"_qs)), t.challengeLanWrongCode());
    EXPECT_EQ(failure(amal->sendMessage(u"Badr"_qs, u"st_2"_qs, u"posing"_qs)), t.challengeLanWrongCode());
    EXPECT_EQ(failure(amal->assignmentDocument(u"st_2"_qs)), t.challengeLanWrongCode());
    EXPECT_EQ(failure(amal->sendAttachment("x", u"a.txt"_qs, u"st_2"_qs)), t.challengeLanWrongCode());
    // The forged hello ends without an error for the caller, so its effect can only be judged from
    // the presence list below.
    test::wait(amal->hello(u"pc"_qs, u"st_2"_qs, u"Badr"_qs));
    // Each join counted as its student's hello, under the roster's name; the forged hello changed nothing.
    std::vector<ClassroomPresence> present = service.presence();
    ASSERT_EQ(present.size(), 2u);
    for (const ClassroomPresence& entry : present) {
        // The machine names are those of the two joins, not the "pc" of the forged hello.
        EXPECT_EQ(entry.machineName, u"pc-"_qs + entry.studentId);
        EXPECT_EQ(entry.studentName, entry.studentId == u"st_1" ? u"Amal"_qs : u"Badr"_qs);
    }
    // The one message is the teacher's own to Badr, which he then reads with his own token.
    ASSERT_EQ(service.messages().size(), 1u) << "nothing was posted in Badr's name";
    EXPECT_TRUE(test::wait(badr->inbox(0, 0, u"st_2"_qs)).messages.size() == 1);

    // Another computer cannot take a seat that is held; the holder's computer can
    // join again, and its old token stops working.
    EXPECT_EQ(joinToken(u"st_1"_qs, u"127.0.0.2"_qs), u"409");
    // The same address may join again, so a student whose program restarted is not locked out.
    // Each name has one valid token, so the new one replaces Amal's first.
    const QString fresh = joinToken(u"st_1"_qs, u"127.0.0.1"_qs);
    EXPECT_EQ(fresh.size(), 64);
    EXPECT_EQ(failure(amal->inbox(0, 0, u"st_1"_qs)), t.liveClassroomNotJoined());
    // Three probes with one token: as issued, with an extra character, and as issued but from
    // 127.0.0.3. The second shows that the whole token is compared and not just its beginning.
    const Json withFresh = test::lanProbe(
        port, {raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, fresh.toLatin1()),
               raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, fresh.toLatin1() + "0"),
               raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, fresh.toLatin1(), std::nullopt, u"127.0.0.3"_qs)});
    EXPECT_EQ(withFresh[0]["status"], 200);
    EXPECT_EQ(withFresh[1]["status"], 401);
    EXPECT_EQ(withFresh[2]["status"], 200) << "the token, not the address, names the student";

    // A new session hands out new tokens.
    service.stop();
    // The restart brings a new code and possibly a new port. raw() picks up the code by itself,
    // but the port has to be read again.
    test::wait(service.start());
    port = *service.port();
    // The probe carries the new session's code, so the 401 is about the old token alone.
    EXPECT_EQ(test::lanProbe(port, {raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, fresh.toLatin1())})[0]["status"],
              401);
}

TEST_F(LiveClassroomTest, ARosterChangedDuringTheSessionCountsForTheNextRequest)
{
    // The clock stands still: only the write itself can tell the session of the change.
    const AppLocalizations& t = AppLocalizations::of();
    // This join makes the service read the roster and keep it. Without it the next requests would
    // read the roster for the first time and prove nothing.
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    const ClassroomStore classroom(profiles);
    test::wait(classroom.saveStudent(RosterStudent{u"st_3"_qs, u"Camil"_qs, {}, {}, 0}));
    // Both changes go through the service's own profile manager, which is how the service hears
    // that its kept roster is out of date.
    test::wait(classroom.deleteStudent(u"st_2"_qs));
    LiveClassroomClient camil(u"127.0.0.1"_qs, port, *service.code());
    EXPECT_EQ(failure(camil.join(u"st_3"_qs, {}, {})), QString()) << "a student added now joins at once";
    LiveClassroomClient badr(u"127.0.0.1"_qs, port, *service.code());
    EXPECT_EQ(failure(badr.join(u"st_2"_qs, {}, {})), t.challengeLanNotOnRoster()) << "a student taken off is refused";
    // Amal and Camil. Badr's refused join did not make him present.
    ASSERT_EQ(service.presence().size(), 2u);
}

// The roster is read once for the lesson's requests and kept while the class is not
// written: time going by or a write to another section reads it no more, a write to
// the class's own section reads it again. A second manager over the same folder
// changes the file behind the service's back, which shows whether a request read it.
TEST_F(LiveClassroomTest, TheRosterIsReadOnceAndAgainOnlyWhenTheClassIsWritten)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Makes the service read the roster while Badr is still in it; that copy is what the next
    // steps test.
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    // A separate manager over the same files: its write changes the disk, but the service's
    // manager is not told.
    ProfileStore otherStore{dir.path(), clock};
    ProfileManager other{clock};
    test::wait(other.load(&otherStore));
    test::wait(ClassroomStore(other).deleteStudent(u"st_2"_qs));
    clock.advance(std::chrono::minutes(5));
    // A write through the service's own manager, but to another section. Together with the five
    // minutes that passed, it must not make the service forget the roster.
    test::wait(profiles.writeToolData(*profiles.activeId(), u"reader"_qs, Json{{"page", 3}}));
    LiveClassroomClient badr(u"127.0.0.1"_qs, port, *service.code());
    // Badr is already gone from the file, so his join can succeed only from the roster kept in
    // memory.
    EXPECT_EQ(failure(badr.join(u"st_2"_qs, {}, {})), QString()) << "the roster was read again";
    // The teacher adds a student: the class's section is written, and read again.
    test::wait(ClassroomStore(profiles).saveStudent(RosterStudent{u"st_3"_qs, u"Camil"_qs, {}, {}, 0}));
    LiveClassroomClient camil(u"127.0.0.1"_qs, port, *service.code());
    // Camil is in neither the kept copy nor the earlier file, so this join proves that the roster
    // was read again after the save.
    EXPECT_EQ(failure(camil.join(u"st_3"_qs, {}, {})), QString()) << "a student added now joins at once";
    LiveClassroomClient badrAgain(u"127.0.0.1"_qs, port, *service.code());
    // Badr had joined from this same address a moment ago, yet the roster is asked first: a name
    // taken off it is refused even to the computer that held its seat.
    EXPECT_EQ(failure(badrAgain.join(u"st_2"_qs, {}, {})), t.challengeLanNotOnRoster())
        << "the roster as written now has no Badr";
}

// A class's requests that come together wait for one read of the roster: eight joins
// at once read the class's section no more than one join alone does, each after the
// class was written.
TEST_F(LiveClassroomTest, RequestsThatComeTogetherShareOneReadOfTheRoster)
{
    // The save makes the service forget its roster, so the next join has to read it. The same is
    // done before the eight joins, so both measurements start alike.
    test::wait(ClassroomStore(profiles).saveStudent(RosterStudent{u"st_3"_qs, u"Camil"_qs, {}, {}, 0}));
    // Set to 0 after the save, so that reads made by the save itself are not counted.
    profiles.classReads = 0;
    LiveClassroomClient alone(u"127.0.0.1"_qs, port, *service.code());
    ASSERT_EQ(failure(alone.join(u"st_3"_qs, {}, {})), QString());
    // Measured, not assumed to be 1, so the comparison holds however many times a single join
    // reads the section. The check that follows makes sure something was counted at all.
    const int aloneReads = profiles.classReads;
    ASSERT_GE(aloneReads, 1);

    test::wait(ClassroomStore(profiles).saveStudent(RosterStudent{u"st_4"_qs, u"Dalia"_qs, {}, {}, 0}));
    profiles.classReads = 0;
    std::vector<std::unique_ptr<LiveClassroomClient>> clients;
    std::vector<QCoro::Task<>> joins;
    for (int computer = 0; computer < 8; ++computer) {
        // Held by pointers because each task keeps a reference to its client: the vector may move
        // its elements as it grows, but the clients stay where they are.
        clients.push_back(std::make_unique<LiveClassroomClient>(u"127.0.0.1"_qs, port, *service.code()));
        // The lambda takes the client as a parameter and captures nothing. It is a temporary that
        // is gone after this statement, while its coroutine runs on; a capture would die with the
        // lambda, but the parameter lives in the coroutine's frame.
        joins.push_back([](LiveClassroomClient& client) -> QCoro::Task<> {
            try {
                co_await client.join(u"st_4"_qs, u"Dalia"_qs, u"pc"_qs);
            } catch (const std::exception&) {
                // The seat is taken once one computer holds it; the roster was asked all the same.
            }
        }(*clients.back()));
    }
    // All eight tasks were started in the loop above, so their requests overlap; the waits only
    // collect them.
    for (QCoro::Task<>& join : joins)
        test::wait(std::move(join));
    // Equal counts mean that the joins that came while the roster was being read waited for that
    // read.
    EXPECT_EQ(profiles.classReads, aloneReads) << "each of the joins read the roster";
    LiveClassroomClient later(u"127.0.0.1"_qs, port, *service.code());
    EXPECT_EQ(failure(later.join(u"st_1"_qs, {}, {})), QString());
    // The count is still the same after a ninth join for another student, so the shared result was
    // kept and not just handed to those who waited.
    EXPECT_EQ(profiles.classReads, aloneReads) << "a request after the read read again";
}

TEST_F(LiveClassroomTest, AFreedNameCanBeTakenByAnotherComputerAndItsHolderIsOut)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A squatter at 127.0.0.2 took Amal's name before she came; Badr is at 127.0.0.3.
    const QString squatter = joinToken(u"st_1"_qs, u"127.0.0.2"_qs);
    ASSERT_EQ(squatter.size(), 64);
    ASSERT_EQ(joinToken(u"st_2"_qs, u"127.0.0.3"_qs).size(), 64);
    // The squatter becomes present and raises a hand, so that freeing the seat has something to
    // clear in each place.
    const Json acts = test::lanProbe(
        port, {raw(u"POST"_qs, u"/classroom/hello"_qs, squatter.toLatin1(),
                   uR"({"machineName":"pc-x","studentId":"st_1","studentName":"Amal"})"_qs, u"127.0.0.2"_qs),
               raw(u"POST"_qs, u"/classroom/hand"_qs, squatter.toLatin1(),
                   uR"({"studentId":"st_1","studentName":"Amal","raised":true})"_qs, u"127.0.0.2"_qs)});
    ASSERT_EQ(acts[0]["status"], 200);
    ASSERT_EQ(acts[1]["status"], 200);
    // The floor is granted so that the name is on air when it is freed, the case in which a turn
    // must be ended too.
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_1"_qs)));
    // Sorted by name, with the address each one joined from.
    EXPECT_EQ(service.seats(), (std::vector<LiveClassroomSeat>{{u"st_1"_qs, u"Amal"_qs, u"127.0.0.2"_qs},
                                                          {u"st_2"_qs, u"Badr"_qs, u"127.0.0.3"_qs}}));
    EXPECT_EQ(joinToken(u"st_1"_qs, u"127.0.0.1"_qs), u"409") << "held until the teacher frees it";

    // Drops the token, the presence, the raised hand and the turn together. If one stayed, the old
    // computer would still act or show under Amal's name.
    service.freeSeat(u"st_1"_qs);
    EXPECT_EQ(service.seats(), (std::vector<LiveClassroomSeat>{{u"st_2"_qs, u"Badr"_qs, u"127.0.0.3"_qs}}));
    for (const ClassroomPresence& entry : service.presence())
        EXPECT_NE(entry.studentId, u"st_1") << "the freed name's computer is not connected any more";
    EXPECT_FALSE(service.onAir().has_value());
    EXPECT_TRUE(service.queue().waiting().empty());
    // The token was good a moment ago and comes from the address it was given to; only the freeing
    // makes it fail.
    EXPECT_EQ(test::lanProbe(port, {raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, squatter.toLatin1(),
                                        std::nullopt, u"127.0.0.2"_qs)})[0]["status"],
              401);
    // The very join that got 409 before now succeeds, from the same address 127.0.0.1.
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    EXPECT_NO_THROW(test::wait(amal->inbox(0, 0, u"st_1"_qs)));
    // Taking over a freed name gives its rights and no others.
    EXPECT_EQ(failure(amal->inbox(0, 0, u"st_2"_qs)), t.challengeLanWrongCode());
}

TEST_F(LiveClassroomTest, ChatReachesTheRightStudentsAndTheInboxAsksFromItsLastIds)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    // Text of spaces alone is dropped and uses up no id, so the numbering below starts at 1 with
    // "Welcome".
    service.say(u"  "_qs, {});
    EXPECT_TRUE(service.messages().empty());
    service.say(u" Welcome "_qs, {});
    service.say(u"to Badr"_qs, u"st_2"_qs);
    // The text is trimmed first and then cut: 600 letters between spaces arrive as 500 letters,
    // with none of the 500 places spent on spaces.
    test::wait(amal->sendMessage(u"Amal"_qs, u"st_1"_qs, u"  "_qs + QString(600, u'a') + u"  "_qs));
    // An empty text from a student is answered with status 400, and it uses up no id either.
    EXPECT_EQ(failure(amal->sendMessage(u"Amal"_qs, u"st_1"_qs, u"   "_qs)),
              fillIn(AppLocalizations::of().challengeLanFailed(), {{u"status", u"400"_qs}}));

    // Ids so far: 1 to the class, 2 to Badr, 3 from Amal. She gets 1 and 3.
    const ClassroomInbox first = test::wait(amal->inbox(0, 0, u"st_1"_qs));
    ASSERT_EQ(first.messages.size(), 2u);
    EXPECT_EQ(first.messages[0].text, u"Welcome");
    EXPECT_TRUE(first.messages[0].fromTeacher);
    EXPECT_EQ(first.messages[0].scope, ChatScope::everyone);
    EXPECT_EQ(first.messages[0].senderName, u"Ustadh");
    EXPECT_EQ(first.messages[1].text, QString(500, u'a'));
    EXPECT_EQ(first.messages[1].scope, ChatScope::direct);
    // It is 3 here because her own message is the newest, but the value counts messages hidden
    // from her as well, so a client moves past them and does not ask about them again.
    EXPECT_EQ(first.lastMessageId, 3) << "the highest id issued, Badr's message among them";

    // Asking from id 3 returns only what is newer. With nothing newer, the last id stays 3 and
    // does not fall back to 0, which would bring everything again.
    const ClassroomInbox again = test::wait(amal->inbox(first.lastMessageId, first.lastNoticeId, u"st_1"_qs));
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(again.lastMessageId, 3);
    service.say(u"later"_qs, {});
    // From id 2 there are two newer messages: 3, which is Amal's direct one, and 4 to the class.
    // Badr gets only 4.
    const ClassroomInbox since = test::wait(badr->inbox(2, 0, u"st_2"_qs));
    ASSERT_EQ(since.messages.size(), 1u);
    EXPECT_EQ(since.messages[0].id, 4);

    // Ids keep rising across sessions.
    service.stop();
    // The stop drops the messages but not the counter. Starting at 1 again would hide the new
    // lesson from a student who still asks from id 4.
    test::wait(service.start());
    service.say(u"new lesson"_qs, {});
    // The new message is the first in the list, so the old ones are gone, yet its id goes on from
    // 4 to 5.
    EXPECT_EQ(service.messages().front().id, 5);
}

TEST_F(LiveClassroomTest, AttachmentsKeepToTheirSizesAndFolder)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    // Exactly at the limit, which still counts as allowed; one byte more is refused in the next
    // calls.
    const QByteArray exact(classroom_attachments::kMaxFileBytes, 'x');
    // The folder part of the name is dropped on the way, so the file ends up as scan.PNG in the
    // student's own folder.
    EXPECT_EQ(test::wait(amal->sendAttachment(exact, u"../scan.PNG"_qs, u"st_1"_qs)), AttachmentOutcome::accepted);
    EXPECT_EQ(test::wait(amal->sendAttachment(exact + "x", u"scan.png"_qs, u"st_1"_qs)), AttachmentOutcome::tooLarge);
    EXPECT_EQ(test::wait(amal->sendAttachment("x", u"tool.exe"_qs, u"st_1"_qs)), AttachmentOutcome::wrongType);

    // What the teacher's side answers by itself, to a client that skips the checks.
    const QString token = joinToken(u"st_1"_qs, u"127.0.0.1"_qs);
    // Four raw uploads: one byte too large, a name without an extension, a good one, and one with
    // no name at all. The first three are answered with an outcome, while the missing name is a
    // bad request with status 400.
    const Json answers = test::lanProbe(
        port, {raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name=big.txt"_qs, token.toLatin1(),
                   QString(classroom_attachments::kMaxFileBytes + 1, u'y')),
               raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name=notes"_qs, token.toLatin1(), u"n"_qs),
               raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name=notes.txt"_qs, token.toLatin1(), u"n"_qs),
               raw(u"POST"_qs, u"/classroom/attach?studentId=st_1"_qs, token.toLatin1(), u"n"_qs)});
    // The outcome travels as JSON in the body, so it is read from the text and not from the
    // status.
    const auto outcome = [&](int i) { return parseJson(answers[i]["text"].get<QString>().toUtf8())["outcome"]; };
    EXPECT_EQ(outcome(0), "tooLarge");
    // An answer of tooLarge also names the limit that was met, here that of a single file.
    EXPECT_EQ(parseJson(answers[0]["text"].get<QString>().toUtf8())["limit"], "file");
    EXPECT_EQ(outcome(1), "wrongType");
    EXPECT_EQ(outcome(2), "accepted");
    EXPECT_EQ(answers[3]["status"], 400);

    // Only the two accepted files are listed, one from the client and one from the probe.
    ASSERT_EQ(service.attachments().size(), 2u);
    // Both files carry the same time because the clock stands still; in such a tie the one
    // received first is in front.
    EXPECT_EQ(service.attachments().front(), (ReceivedAttachment{u"Amal"_qs, u"scan.PNG"_qs, clock.nowMs()}));
    // The extra 1 is the single byte of notes.txt. Refused files add nothing.
    EXPECT_EQ(service.attachmentBytes(), exact.size() + 1);
    const QDir folder(profiles.assetDirFor(*profiles.activeId()) + u"/attachments/st_1"_qs);
    const QStringList stored = folder.entryList(QDir::Files, QDir::Name);
    // The stored name starts with the time of arrival in milliseconds. The times are equal here,
    // so the order comes from the names, n before s.
    ASSERT_EQ(stored, (QStringList{QString::number(clock.nowMs()) + u"_notes.txt"_qs,
                                   QString::number(clock.nowMs()) + u"_scan.PNG"_qs}));
    QFile kept(folder.filePath(stored[1]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Read back from the disk, to show that the whole file was written and not just noted in the
    // list.
    EXPECT_EQ(kept.readAll(), exact);
    // The service checks the roster itself, even when it is called directly and not through a
    // route that has already checked a token.
    EXPECT_EQ(test::wait(service.acceptAttachment("x", u"a.txt"_qs, u"st_9"_qs)), AttachmentOutcome::unknownStudent);
}

// A student's computer that skips the client's own checks: every string and
// body past its cap is refused whole, nothing of it is kept or drawn, and the
// teacher's computer goes on answering.
TEST_F(LiveClassroomTest, EveryStringAStudentsComputerSendsHasACap)
{
    namespace limits = classroom_limits;
    const QByteArray token = joinToken(u"st_1"_qs, u"127.0.0.1"_qs).toLatin1();
    ASSERT_EQ(token.size(), limits::kTokenLength);
    // 4 MiB, large enough for the body to be refused by its size before any single field is looked
    // at.
    const QString huge(4 * 1024 * 1024, u'n');
    const QString name(limits::kMaxNameLength, u'n');
    // One character past the cap, next to `name`, which is exactly at it; the pair pins the limit
    // from both sides.
    const QString longName = name + u"n"_qs;
    const QString machine(limits::kMaxMachineName, u'm');
    const QString longId(limits::kMaxIdLength + 1, u'i');
    // Makes a JSON body of string fields. The hand request is written out by hand instead, because
    // its "raised" has to be a JSON boolean.
    const auto body = [](std::initializer_list<std::pair<const char*, QString>> fields) {
        Json object = Json::object();
        for (const auto& [key, value] : fields)
            object[key] = value.toStdString();
        return QString::fromUtf8(jsonBytes(object));
    };
    // What is sent and the status it must get; `what` names the case when a check fails.
    struct Case {
        const char* what;
        test::LanProbeRequest request;
        int status;
    };
    const Case cases[] = {
        {"a chat sender name of 16,000 characters",
         {raw(u"POST"_qs, u"/classroom/chat"_qs, token, body({{"studentId", u"st_1"_qs}, {"senderName", huge.left(16000)}, {"text", u"hi"_qs}}))},
         400},
        {"a chat body of 4 MiB",
         {raw(u"POST"_qs, u"/classroom/chat"_qs, token, body({{"studentId", u"st_1"_qs}, {"senderName", huge}, {"text", u"hi"_qs}}))},
         413},
        {"a chat sender one past the cap",
         {raw(u"POST"_qs, u"/classroom/chat"_qs, token, body({{"studentId", u"st_1"_qs}, {"senderName", longName}, {"text", u"hi"_qs}}))},
         400},
        {"a chat sender at the cap",
         {raw(u"POST"_qs, u"/classroom/chat"_qs, token, body({{"studentId", u"st_1"_qs}, {"senderName", name}, {"text", u"kept"_qs}}))},
         200},
        {"a hello's machine name one past the cap",
         {raw(u"POST"_qs, u"/classroom/hello"_qs, token,
              body({{"studentId", u"st_1"_qs}, {"studentName", u"Amal"_qs}, {"machineName", machine + u"m"_qs}}))},
         400},
        {"a hello's student name of 4 MiB",
         {raw(u"POST"_qs, u"/classroom/hello"_qs, token,
              body({{"studentId", u"st_1"_qs}, {"studentName", huge}, {"machineName", u"pc"_qs}}))},
         413},
        {"a hello's student name one past the cap",
         {raw(u"POST"_qs, u"/classroom/hello"_qs, token,
              body({{"studentId", u"st_1"_qs}, {"studentName", longName}, {"machineName", u"pc"_qs}}))},
         400},
        {"a hand's student name one past the cap",
         {raw(u"POST"_qs, u"/classroom/hand"_qs, token, uR"({"studentId":"st_1","studentName":"%1","raised":true})"_qs.arg(longName))},
         400},
        {"a join's names past their caps",
         {raw(u"POST"_qs, u"/classroom/join"_qs, {},
              body({{"studentId", u"st_2"_qs}, {"studentName", longName}, {"machineName", u"pc"_qs}}), u"127.0.0.5"_qs)},
         400},
        {"a join's id past its cap",
         {raw(u"POST"_qs, u"/classroom/join"_qs, {}, body({{"studentId", longId}}), u"127.0.0.5"_qs)},
         400},
        {"an inbox asked for an id past its cap",
         {raw(u"GET"_qs, u"/classroom/inbox?studentId="_qs + longId, token)},
         400},
        {"a query past its cap",
         {raw(u"GET"_qs, u"/classroom/floor?studentId=st_1&pad="_qs + QString(limits::kMaxQueryLength, u'p'), token)},
         414},
        {"a token of 65 characters",
         {raw(u"GET"_qs, u"/classroom/floor?studentId=st_1"_qs, token + "0")},
         401},
        {"a submission past the courier file's size",
         {raw(u"POST"_qs, u"/classroom/submit"_qs, token, QString(kMaxCourierFileBytes + 1, u's'))},
         413},
    };
    for (const Case& c : cases) {
        // One probe per case, one after the other, so a refused request is finished before the
        // next is judged.
        const Json answer = test::lanProbe(port, {c.request});
        EXPECT_EQ(answer[0]["status"], c.status) << c.what;
    }
    // Only the message at the cap was kept; nobody was noted with a name past one.
    ASSERT_EQ(service.messages().size(), 1u);
    EXPECT_EQ(service.messages()[0].text, u"kept");
    // Amal is present from her join at the start, so the loop has something to check even though
    // the oversized hellos were refused.
    for (const ClassroomPresence& seen : service.presence()) {
        EXPECT_LE(seen.studentName.size(), limits::kMaxNameLength);
        EXPECT_LE(seen.machineName.size(), limits::kMaxMachineName);
    }
    // The refused hand request left no one in the line.
    EXPECT_TRUE(service.queue().waiting().empty());
    EXPECT_EQ(service.seats().size(), 1u) << "the refused join took no seat";
    // The teacher's computer still answers the student who keeps to the limits.
    const Json after = test::lanProbe(port, {raw(u"GET"_qs, u"/classroom/inbox?studentId=st_1"_qs, token)});
    EXPECT_EQ(after[0]["status"], 200);

    // The client keeps to the caps itself: a long name and machine name are cut before they go.
    auto badr = std::make_unique<LiveClassroomClient>(u"127.0.0.1"_qs, port, *service.code());
    // Names of about twice the cap: uncut they would be answered with 400, as the raw cases above
    // were. A call that does not throw shows that the client shortened them.
    test::wait(badr->join(u"st_2"_qs, longName + longName, machine + machine));
    test::wait(badr->hello(machine + machine, u"st_2"_qs, longName + longName));
    test::wait(badr->sendMessage(longName + longName, u"st_2"_qs, u"cut names"_qs));
    EXPECT_EQ(service.messages().size(), 2u);
    // The hand went up under the shortened name: a refusal would have thrown before there was a
    // state to compare.
    EXPECT_EQ(test::wait(badr->setHandRaised(true, u"st_2"_qs, longName)).state, VoiceFloorState::waiting);
}

// An attachment's name has a cap of its own, and its answer says so: the student
// reads why, not that the file was too large.
// Wrong codes from many addresses: the teacher is told, a joined student
// goes on at once, and a new session starts untold.
TEST_F(LiveClassroomTest, ManyWrongCodesAreToldToTheTeacher)
{
    // Joined before the guessing starts, so that the wait imposed on strangers can be shown not to
    // reach her.
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    bool told = false;
    // Watched only while this test runs: the fixture's service outlives it.
    QObject watching;
    // The connection is tied to `watching`, which is destroyed at the end of the test before
    // `told` is. Otherwise a change signalled by the stop in TearDown would write to a variable
    // that no longer exists.
    QObject::connect(&service, &Observable::changed, &watching, [&] { told = told || service.isGuessed(); });
    const QString wrong = *service.code() == u"000000" ? u"111111"_qs : u"000000"_qs;
    const QList<test::LanProbeRequest> guesses =
        test::lanWrongCodeGuesses(u"/classroom/roster"_qs, wrong, 10, PairingGuard::kFreeAttempts, 5);
    test::lanProbe(port, guesses);
    // The flag is checked both afterwards and from within the change signal: a page that only
    // listens must learn of it without asking.
    EXPECT_TRUE(service.isGuessed());
    EXPECT_TRUE(told) << "the page hears of it";
    // Her request carries a token from before the guesses, and it is answered although it comes
    // while others have to wait.
    EXPECT_NO_THROW(test::wait(amal->inbox(0, 0, u"st_1"_qs)));

    service.stop();
    // The stop itself clears the flag, before a new session begins, so the teacher does not see an
    // old warning on a stopped lesson.
    EXPECT_FALSE(service.isGuessed());
    test::wait(service.start());
    EXPECT_FALSE(service.isGuessed());
}

TEST_F(LiveClassroomTest, AnAttachmentNamePastItsCapIsRefusedByName)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    // The extension takes 4 places, so this name is exactly at the cap. The letter takes two bytes
    // in UTF-8, which shows that the cap counts characters and not bytes.
    const QString atCap = QString(classroom_attachments::kMaxNameLength - 4, u'\u0628') + u".txt"_qs;
    // One letter more than at the cap: kMaxNameLength - 3 letters and 4 for the extension make the
    // cap plus 1.
    const QString past = QString(classroom_attachments::kMaxNameLength - 3, u'a') + u".txt"_qs;
    // Past what a file system takes in one name.
    const QString farPast = QString(300, u'a') + u".txt"_qs;
    EXPECT_EQ(test::wait(amal->sendAttachment("x", atCap, u"st_1"_qs)), AttachmentOutcome::accepted);
    EXPECT_EQ(test::wait(amal->sendAttachment("x", past, u"st_1"_qs)), AttachmentOutcome::nameTooLong);
    const QString token = joinToken(u"st_1"_qs, u"127.0.0.1"_qs);
    const Json answers = test::lanProbe(
        port, {raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name="_qs + past, token.toLatin1(), u"n"_qs),
               raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name="_qs + farPast, token.toLatin1(), u"n"_qs)});
    // The status is 200 in both cases, since the request itself was sound; the reason is in the
    // outcome. The name of 304 characters is refused in the same way as the one just past the cap,
    // not by a failed write.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(answers[i]["status"], 200) << i;
        EXPECT_EQ(parseJson(answers[i]["text"].get<QString>().toUtf8())["outcome"], "nameTooLong") << i;
    }
    ASSERT_EQ(service.attachments().size(), 1u);
    // The name is kept as it was sent, all its Arabic letters included.
    EXPECT_EQ(service.attachments()[0].fileName, atCap);
}

TEST_F(LiveClassroomTest, TheSessionTakesAtMostTwoHundredMebibytes)
{
    // Shared bytes: 25 files cost one buffer in memory.
    const QByteArray file(classroom_attachments::kMaxFileBytes, 'z');
    // The service is called directly, without HTTP and without a join. 24 files of the largest
    // size leave room for exactly one more.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(test::wait(service.acceptAttachment(file, u"f.pdf"_qs, u"st_1"_qs)), AttachmentOutcome::accepted);
    // Refused for its own size, so it must take nothing from the room that is left; the next call
    // depends on that.
    EXPECT_EQ(test::wait(service.acceptAttachment(file + "z", u"f.pdf"_qs, u"st_1"_qs)), AttachmentOutcome::tooLarge);
    // The 25th file brings the sum to the limit itself, which is still allowed.
    EXPECT_EQ(test::wait(service.acceptAttachment(file, u"f.pdf"_qs, u"st_1"_qs)), AttachmentOutcome::accepted)
        << "exactly the session's limit";
    EXPECT_EQ(service.attachmentBytes(), classroom_attachments::kMaxSessionBytes);
    // A single byte from another student is refused, so the limit belongs to the whole session and
    // not to each student.
    EXPECT_EQ(test::wait(service.acceptAttachment("1", u"f.txt"_qs, u"st_2"_qs)), AttachmentOutcome::tooLarge);
    EXPECT_EQ(service.attachments().size(), 25u);
    // Which limit each file met, on the wire and as the student's computer reads it.
    EXPECT_EQ(test::wait(service.acceptAttachment(file + "z", u"f.pdf"_qs, u"st_1"_qs)),
              (AttachmentAnswer{AttachmentOutcome::tooLarge, AttachmentLimit::file}));
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    // This file is within its own limit, so the answer names the session's. The student can tell
    // that a smaller file would not help.
    EXPECT_EQ(test::wait(amal->sendAttachment(file, u"f.pdf"_qs, u"st_1"_qs)),
              (AttachmentAnswer{AttachmentOutcome::tooLarge, AttachmentLimit::sessionBytes}));
    const Json answers = test::lanProbe(port, {raw(u"POST"_qs, u"/classroom/attach?studentId=st_1&name=a.txt"_qs,
                                                   joinToken(u"st_1"_qs, u"127.0.0.1"_qs).toLatin1(), u"a"_qs)});
    EXPECT_EQ(parseJson(answers[0]["text"].get<QString>().toUtf8()),
              (Json{{"outcome", "tooLarge"}, {"limit", "sessionBytes"}}));
    service.stop();
    // The count starts again with each session; the bytes of an ended one do not weigh on the
    // next.
    EXPECT_EQ(service.attachmentBytes(), 0);
}

TEST_F(LiveClassroomTest, FilesPastTheSessionsCountOrTheDiskSayWhichLimitTheyMet)
{
    // One-byte files, so that the number of files reaches its limit long before their sizes add up
    // to anything.
    for (int i = 0; i < classroom_limits::kMaxSessionFiles; ++i)
        ASSERT_EQ(test::wait(service.acceptAttachment("x", u"f.txt"_qs, u"st_1"_qs)), AttachmentOutcome::accepted);
    EXPECT_EQ(test::wait(service.acceptAttachment("x", u"f.txt"_qs, u"st_1"_qs)),
              (AttachmentAnswer{AttachmentOutcome::tooLarge, AttachmentLimit::sessionFiles}));
    service.stop();
    // A new session is needed because the old one would refuse the next file by its count before
    // the disk was tried.
    test::wait(service.start());
    {
        // The disk is full only within this block. The limit of 1024 bytes lies below the 4096 of
        // the file, so the write itself fails.
        const test::FullDisk full(1024);
        EXPECT_EQ(test::wait(service.acceptAttachment(QByteArray(4096, 'y'), u"big.txt"_qs, u"st_1"_qs)),
                  (AttachmentAnswer{AttachmentOutcome::tooLarge, AttachmentLimit::storage}));
    }
    // The file that could not be stored is neither counted nor listed; otherwise failed writes
    // would eat up the session's room.
    EXPECT_EQ(service.attachmentBytes(), 0);
    EXPECT_TRUE(service.attachments().empty());
}

// Other students' submissions under way fill the room the teacher's computer
// keeps for bodies: a student's file is answered busy, sent again after the wait
// the teacher's computer names, and arrives once a place is free; while none
// comes free the tries run out and the student is told so.
TEST_F(LiveClassroomTest, AFileSentWhileTheTeacherIsBusyIsSentAgain)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    const ClassroomStore classroom(profiles);
    // How many submissions of the largest size fit into the room at once. It is derived from the
    // options, so the test follows if either size changes.
    const qint64 places = LanServerOptions{}.bodyRoomBytes / kMaxCourierFileBytes;
    QList<QByteArray> tokens;
    for (qint64 i = 0; i < places; ++i) {
        const QString id = u"st_f%1"_qs.arg(i);
        test::wait(classroom.saveStudent(RosterStudent{id, u"Filler"_qs, {}, {}, 0}));
        tokens << joinToken(id, u"127.0.0.%1"_qs.arg(10 + i)).toLatin1();
        ASSERT_EQ(tokens.last().size(), classroom_limits::kTokenLength);
    }
    // Starts the filling requests and returns only once every place is taken, since a file sent
    // earlier might find one free. It checks with EXPECT because a gtest ASSERT cannot be used in
    // a function that returns a value.
    const auto fillRoom = [&] {
        auto filler = std::make_unique<test::LanRoomFiller>(port, *service.code(), tokens, kMaxCourierFileBytes);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return service.bodyRoom().takenBytes == places * kMaxCourierFileBytes; }, 5000));
        return filler;
    };
    // 64 KiB, far below the limit for a file: it is refused for want of room and not for its own
    // size.
    const QByteArray notes(64 * 1024, 'n');

    {
        const std::unique_ptr<test::LanRoomFiller> filler = fillRoom();
        // The counter runs on through the session, so the value from before the sending is what
        // later ones are compared with.
        const int busy = service.bodyRoom().busyAnswers;
        QCoro::Task<AttachmentAnswer> sending = amal->sendAttachment(notes, u"notes.txt"_qs, u"st_1"_qs);
        // The room is freed only after at least one busy answer. Freeing it sooner could let the
        // first try succeed, and the second sending would go untested.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.bodyRoom().busyAnswers > busy; }, 5000));
        EXPECT_TRUE(service.attachments().empty()) << "nothing of the busy answer's body was kept";
        filler->release();
        // The same task that met the busy answer ends accepted: the client tried again by itself,
        // and the file arrived once.
        EXPECT_EQ(test::wait(std::move(sending)).outcome, AttachmentOutcome::accepted);
        ASSERT_EQ(service.attachments().size(), 1u);
        EXPECT_EQ(service.attachments().front().fileName, u"notes.txt"_qs);
    }
    {
        // The filler of the block above is gone by now, so this one fills the room anew, and it is
        // not released until the block ends.
        const std::unique_ptr<test::LanRoomFiller> filler = fillRoom();
        const int busy = service.bodyRoom().busyAnswers;
        EXPECT_EQ(failure(amal->sendAttachment(notes, u"later.txt"_qs, u"st_1"_qs)),
                  AppLocalizations::of().liveClassroomTeacherBusy());
        // The first try and its retries are each answered busy, and then the client gives up with
        // a message instead of going on.
        EXPECT_EQ(service.bodyRoom().busyAnswers - busy, 1 + LiveClassroomClient::kBusyRetries);
        EXPECT_EQ(service.attachments().size(), 1u);
        // The room is still full at this point, so the lesson's small requests go on working while
        // large bodies have to wait.
        EXPECT_EQ(failure(amal->inbox(0, 0, u"st_1"_qs)), QString()) << "a small request needs no place";
    }
}

TEST_F(LiveClassroomTest, WorkTravelsBothWaysOnlyForTheJoinedStudent)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    const QString assignment = test::wait(amal->assignmentDocument(u"st_1"_qs));
    const CourierParseResult parsed = CourierDocument::parse(assignment, CourierKind::assignment);
    ASSERT_TRUE(std::holds_alternative<CourierAccepted>(parsed)) << assignment.toStdString();
    // Signed with the key the fixture gave the service, which shows that the identity source is
    // the one used.
    EXPECT_EQ(std::get<CourierAccepted>(parsed).document.issuerPublicKey, teacherKey.publicKey);
    EXPECT_EQ(std::get<CourierAccepted>(parsed).document.payload["studentId"], "st_1");

    const DeviceIdentity amalKey = DeviceIdentity::generate();
    // Makes a submission signed with Amal's key. The student id is a parameter of its own, so the
    // same computer can also hand in work that names somebody else.
    const auto submission = [&](const QString& id, const QString& studentId) {
        Submission work;
        work.id = id;
        work.studentId = studentId;
        work.studentName = u"Amal"_qs;
        work.at = clock.nowMs();
        return CourierDocument::issue(amalKey, u"Amal"_qs, CourierKind::submission, work.toJson(), clock).encode();
    };
    test::wait(amal->hello(u"pc-1"_qs, u"st_1"_qs, u"Amal"_qs));
    // A computer not yet on file for Amal: its work waits, nothing is pinned,
    // and the teacher is asked once, however often it sends.
    EXPECT_EQ(test::wait(amal->submit(submission(u"sub_1"_qs, u"st_1"_qs))), ClassroomSubmitOutcome::awaitingTeacher);
    // The same document again, as a student would do who got no final answer. The answer stays the
    // same and the list below still has one entry.
    EXPECT_EQ(test::wait(amal->submit(submission(u"sub_1"_qs, u"st_1"_qs))), ClassroomSubmitOutcome::awaitingTeacher);
    // Waiting work is not counted as received, not filed among the submissions and not shown as
    // handed in until the teacher answers.
    EXPECT_EQ(service.received(), 0);
    EXPECT_EQ(service.newDevices(), (std::vector<LiveClassroomNewDevice>{
                                        {u"st_1"_qs, u"Amal"_qs, amalKey.publicKey, u"Amal"_qs, u"127.0.0.1"_qs}}));
    EXPECT_TRUE(test::wait(ClassroomStore(profiles).submissions()).empty());
    EXPECT_TRUE(test::wait(ClassroomStore(profiles).roster())[0].publicKeyHex.isEmpty());
    EXPECT_EQ(service.presence()[0].submittedAtMillis, 0);

    // One step pins the key to the student and files the waiting work. sub_1 was sent twice but is
    // filed once, so the count becomes 1.
    test::wait(service.trustDevice(u"st_1"_qs, amalKey.publicKey));
    EXPECT_TRUE(service.newDevices().empty());
    EXPECT_EQ(service.received(), 1);
    EXPECT_EQ(test::wait(ClassroomStore(profiles).roster())[0].publicKeyHex, amalKey.publicKey);
    // Sent a third time after filing, the work is recognised by its id and not filed or counted
    // again.
    EXPECT_EQ(test::wait(amal->submit(submission(u"sub_1"_qs, u"st_1"_qs))), ClassroomSubmitOutcome::duplicate);
    EXPECT_EQ(test::wait(amal->submit(submission(u"sub_3"_qs, u"st_1"_qs))), ClassroomSubmitOutcome::accepted)
        << "the trusted computer's later work is filed at once";
    // The signature is good and the key is trusted, but the document names st_2 while the token
    // belongs to st_1.
    EXPECT_EQ(test::wait(amal->submit(submission(u"sub_2"_qs, u"st_2"_qs))), ClassroomSubmitOutcome::refused)
        << "Badr's work from Amal's computer";
    EXPECT_EQ(test::wait(amal->submit(u"{not a document"_qs)), ClassroomSubmitOutcome::refused);
    // Another computer signing as Amal now is refused, not asked about.
    const DeviceIdentity other = DeviceIdentity::generate();
    // Names Amal as student and signer, and goes through her own client; only the signing key is
    // different.
    Submission forged;
    forged.id = u"sub_9"_qs;
    forged.studentId = u"st_1"_qs;
    forged.at = clock.nowMs();
    // Before a key was pinned, an unknown one led to a question for the teacher. Once one is on
    // file, a different key is refused outright.
    EXPECT_EQ(test::wait(amal->submit(
                  CourierDocument::issue(other, u"Amal"_qs, CourierKind::submission, forged.toJson(), clock).encode())),
              ClassroomSubmitOutcome::refused);
    EXPECT_TRUE(service.newDevices().empty());
    // sub_1 by the teacher's trust and sub_3 at once. The duplicate and the refused ones did not
    // count.
    EXPECT_EQ(service.received(), 2);
    ASSERT_EQ(service.presence().size(), 1u);
    // Set only now that work has been filed; after the waiting submission it was still 0.
    EXPECT_EQ(service.presence()[0].submittedAtMillis, clock.nowMs());
    const std::vector<Submission> kept = test::wait(ClassroomStore(profiles).submissions());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].studentId, u"st_1");
}

// A computer that signs with a new key each time: the page is asked about as
// many computers as the class records keep work for, the newest.
TEST_F(LiveClassroomTest, NewComputersAskedAboutAreCappedPerStudent)
{
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    std::vector<QString> keys;
    // Five more than the cap, so that exactly five must be pushed out.
    for (int i = 0; i < ClassroomStore::kMaxPendingPerStudent + 5; ++i) {
        const DeviceIdentity stranger = DeviceIdentity::generate();
        keys.push_back(stranger.publicKey);
        Submission work;
        work.id = u"sub_%1"_qs.arg(i);
        work.studentId = u"st_2"_qs;
        // Each is one millisecond later than the one before, which gives "newest" a clear meaning
        // although the clock stands still.
        work.at = clock.nowMs() + i;
        ASSERT_EQ(test::wait(badr->submit(
                      CourierDocument::issue(stranger, u"Badr"_qs, CourierKind::submission, work.toJson(), clock)
                          .encode())),
                  ClassroomSubmitOutcome::awaitingTeacher);
    }
    const std::vector<LiveClassroomNewDevice> asked = service.newDevices();
    ASSERT_EQ(asked.size(), size_t(ClassroomStore::kMaxPendingPerStudent));
    EXPECT_EQ(asked.back().publicKeyHex, keys.back());
    // The computers 0 to 4 were dropped, so the list begins with number 5 and ends with the last
    // one.
    EXPECT_EQ(asked.front().publicKeyHex, keys[5]) << "the oldest went first";
    // The class records on disk are held to the same cap, so the teacher is not asked about a
    // computer whose work is no longer there because of it.
    EXPECT_LE(test::wait(ClassroomStore(profiles).pendingDevices()).size(), size_t(ClassroomStore::kMaxPendingPerStudent));
}

// A computer the teacher refuses: its work goes, and the name can still be
// trusted on the student's own computer later.
TEST_F(LiveClassroomTest, ARefusedComputerLeavesNothingBehind)
{
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    const DeviceIdentity stranger = DeviceIdentity::generate();
    Submission work;
    work.id = u"sub_x"_qs;
    work.studentId = u"st_2"_qs;
    work.at = clock.nowMs();
    // Signed under a name that is not the roster's, so the test can tell the signer's name from
    // the student's.
    const QString document =
        CourierDocument::issue(stranger, u"Not Badr"_qs, CourierKind::submission, work.toJson(), clock).encode();
    EXPECT_EQ(test::wait(badr->submit(document)), ClassroomSubmitOutcome::awaitingTeacher);
    ASSERT_EQ(service.newDevices().size(), 1u);
    // The teacher sees the name the computer gave itself beside the student's, which helps to
    // decide whether it belongs to them.
    EXPECT_EQ(service.newDevices()[0].signer, u"Not Badr");
    // Takes the student and the key together, as several unknown computers may be waiting for one
    // student.
    test::wait(service.refuseDevice(u"st_2"_qs, stranger.publicKey));
    EXPECT_TRUE(service.newDevices().empty());
    EXPECT_TRUE(test::wait(ClassroomStore(profiles).pendingDevices()).empty());
    // Index 1 is Badr, saved second. No key was pinned, so his own computer can still be trusted
    // later.
    EXPECT_TRUE(test::wait(ClassroomStore(profiles).roster())[1].publicKeyHex.isEmpty());
    EXPECT_EQ(service.received(), 0);
}

TEST_F(LiveClassroomTest, PresenceKeepsTheFirstNamesAndAgesOut)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    // Sent under the name "pc-1", although the join already noted "pc-st_1"; the checks below tell
    // which of them stays.
    test::wait(amal->hello(u"pc-1"_qs, u"st_1"_qs, u"Amal"_qs));
    // From here both are last seen at second 2, by the hellos that follow.
    clock.advance(std::chrono::seconds(2));
    test::wait(badr->hello(u"pc-2"_qs, u"st_2"_qs, u"Badr"_qs));
    test::wait(amal->hello(u"other"_qs, u"st_1"_qs, u"Renamed"_qs));
    std::vector<ClassroomPresence> seen = service.presence();
    ASSERT_EQ(seen.size(), 2u);
    // The join was the first hello: its machine name and the roster's name stay.
    EXPECT_EQ(seen[0].studentName, u"Amal") << "a later hello only moves the time";
    EXPECT_EQ(seen[0].machineName, u"pc-st_1");
    clock.advance(std::chrono::seconds(19));
    // At second 21 only Badr says hello again, which moves his time; Amal stays at second 2.
    test::wait(badr->hello(u"pc-2"_qs, u"st_2"_qs, u"Badr"_qs));
    clock.advance(std::chrono::seconds(2));
    // Now at second 23: Amal was last seen 21 seconds ago, past the 20 allowed, and Badr 2 seconds
    // ago. It is called directly because the service's own timer runs on real time and not on the
    // fake clock.
    service.ageOutPresence();
    seen = service.presence();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].studentId, u"st_2");
}

TEST_F(LiveClassroomTest, AStudentRaisesOnlyTheirOwnHandAndHearsOfTheirTurn)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    std::unique_ptr<LiveClassroomClient> badr = joined(u"st_2"_qs);
    // The answer to raising a hand already carries the place in the line, so the student need not
    // ask again to see it.
    EXPECT_EQ(test::wait(amal->setHandRaised(true, u"st_1"_qs, u"Amal"_qs)),
              (VoiceFloorStatus{VoiceFloorState::waiting, 1, 0, 47613}));
    // Amal may neither lower Badr's hand nor ask for his place: both routes check the token
    // against the id.
    EXPECT_EQ(failure(amal->setHandRaised(false, u"st_2"_qs, u"Badr"_qs)), AppLocalizations::of().challengeLanWrongCode());
    EXPECT_EQ(failure(amal->floorStatus(u"st_2"_qs)), AppLocalizations::of().challengeLanWrongCode());
    EXPECT_EQ(test::wait(badr->setHandRaised(true, u"st_2"_qs, u"Badr"_qs)).position, 2);
    ASSERT_EQ(service.queue().waiting().size(), 2u);
    // The address was taken from the request, not from anything the student's computer wrote in
    // it; the voice link of the turn goes there.
    EXPECT_EQ(service.queue().waiting()[1], (QueuedStudent{u"st_2"_qs, u"Badr"_qs, u"127.0.0.1"_qs}));

    // The voice goes to a port of the test's own: nothing else on this computer is touched.
    VoiceLinkDevices voice;
    voice.player = &voicePlayer;
    voice.bindAddress = QHostAddress(u"127.0.0.1"_qs);
    voice.localPort = test::freeLoopbackUdpPort();
    // Has to come before the first grant, since the link is opened with these devices when the
    // floor is given.
    service.setVoiceDevices(voice);
    // This id is not in the line, so nothing is granted and the floor stays free for the next
    // call.
    EXPECT_FALSE(test::wait(service.grantFloor(u"st_9"_qs)));
    // Badr is second in the line and still gets the floor: the teacher chooses, the order only
    // informs.
    ASSERT_TRUE(test::wait(service.grantFloor(u"st_2"_qs)));
    // On air he has no place in the line any more, hence position 0, and the answer carries the
    // port the test chose for the voice.
    EXPECT_EQ(test::wait(badr->floorStatus(u"st_2"_qs)),
              (VoiceFloorStatus{VoiceFloorState::onAir, 0, 1, voice.localPort}));
    // Amal keeps place 1: Badr's leaving the line does not disturb those ahead of him.
    EXPECT_EQ(test::wait(amal->floorStatus(u"st_1"_qs)).position, 1);
    const ClassroomInbox badrs = test::wait(badr->inbox(0, 0, u"st_2"_qs));
    ASSERT_EQ(badrs.notices.size(), 1u);
    EXPECT_EQ(badrs.notices[0].kind, ClassroomNoticeKind::turn);
    EXPECT_EQ(badrs.notices[0].text, u"Badr");
    const ClassroomInbox amals = test::wait(amal->inbox(0, 0, u"st_1"_qs));
    EXPECT_TRUE(amals.notices.empty());
    // She does not get Badr's notice, but the last id counts it, so her next poll starts after it.
    EXPECT_EQ(amals.lastNoticeId, 1);

    // A raw hand request: "raised" counts only as the JSON value true.
    const QString token = joinToken(u"st_1"_qs, u"127.0.0.1"_qs);
    const Json answers = test::lanProbe(port, {raw(u"POST"_qs, u"/classroom/hand"_qs, token.toLatin1(),
                                                   uR"({"studentId":"st_1","raised":"true"})"_qs)});
    // Amal's hand was up. The string "true" is read as not raised, so this request lowers it and
    // she is idle.
    EXPECT_EQ(parseJson(answers[0]["text"].get<QString>().toUtf8())["state"], "idle");
    // Ends Badr's turn as well: neither the floor nor the line carries over into another session.
    service.stop();
    EXPECT_FALSE(service.onAir());
    EXPECT_TRUE(service.queue().waiting().empty());
}

TEST_F(LiveClassroomTest, TheLessonChatKeepsItsIdsThroughALostConnection)
{
    std::unique_ptr<LiveClassroomClient> amal = joined(u"st_1"_qs);
    StudentInboxService chat(*amal, u"st_1"_qs, u"Amal"_qs);
    service.say(u"first"_qs, {});
    // Polls once before it returns, so the teacher's first message is already there.
    test::wait(chat.start());
    EXPECT_TRUE(chat.connected());
    // Without its timer the chat polls only when the test asks or sends, so the counts below
    // cannot be moved by a tick in between.
    chat.stopPolling();
    test::wait(chat.send(u"   "_qs));
    EXPECT_EQ(service.messages().size(), 1u) << "only spaces send nothing";
    // Trimmed before it is shown, and fetched back from the teacher by the poll that follows the
    // send, not added locally.
    test::wait(chat.send(u" hello "_qs));
    ASSERT_EQ(chat.messages().size(), 2u) << "a send polls at once";
    EXPECT_EQ(chat.messages()[1].text, u"hello");
    EXPECT_FALSE(chat.error());

    // The teacher's computer goes away: the error is shown, nothing is lost.
    service.stop();
    // Ends without throwing: a poll reports a failure through error(), so the caller of a timed
    // poll need not handle one.
    test::wait(chat.poll());
    EXPECT_EQ(chat.error(), AppLocalizations::of().challengeLanUnreachable());
    EXPECT_EQ(chat.messages().size(), 2u);
    // A lost connection does not undo the first success; the chat stays open with its messages,
    // and the error tells what is wrong.
    EXPECT_TRUE(chat.connected());
    // Fails in the same way and puts nothing into the chat, so a message that did not reach the
    // teacher is not shown as sent.
    test::wait(chat.send(u"lost"_qs));
    EXPECT_EQ(chat.error(), AppLocalizations::of().challengeLanUnreachable());

    // Two polls at once ask once: nothing arrives twice.
    test::wait(service.start());
    // The restarted service has a new code and maybe a new port, so the old client cannot be used
    // again.
    LiveClassroomClient again(u"127.0.0.1"_qs, *service.port(), *service.code());
    test::wait(again.join(u"st_1"_qs, {}, {}));
    StudentInboxService fresh(again, u"st_1"_qs, u"Amal"_qs);
    service.say(u"one"_qs, {});
    // Both polls begin before either is awaited. If each asked from id 0 on its own, the one
    // message would be added twice.
    QCoro::Task<> a = fresh.poll();
    QCoro::Task<> b = fresh.poll();
    test::wait(std::move(a));
    test::wait(std::move(b));
    ASSERT_EQ(fresh.messages().size(), 1u);
    // Ids 1 and 2 went to "first" and "hello" in the session before; "lost" took none, so "one"
    // gets 3.
    EXPECT_EQ(fresh.messages()[0].id, 3) << "ids went on rising: the lost message never reached the teacher";
}

} // namespace
} // namespace zorva
