// Our call engine, two of them on 127.0.0.1 and 127.0.0.2: each comes to know
// the other only as the participant its ticket names, a tone spoken on one is
// played by the other, muting stops it, and leaving or falling silent is told.
// The players here keep the bytes they are given; the sound-server test plays
// them for real.
#include "features/read_teacher/voice_call_engine.h"

#include "base/async.h"
#include "content/live/tasmee_call.h"
#include "features/lan/zorva_pcm_player.h"
#include "support/fake_clock.h"
#include "support/voice_call_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Kind = CallEvent::Kind;
using namespace std::chrono_literals;

constexpr int kCallEngineWaitMs = 20000;

struct CallEngineSide {
    CallEngineSide(test::ScriptedMicrophone::Script& script, ZorvaOpusLibrary& opus, const char* address,
                   quint16 port, std::chrono::milliseconds silenceLimit = 8000ms)
    {
        VoiceCallDevices devices = test::callEngineDevices(script, player, opus, address, port);
        devices.silenceLimit = silenceLimit;
        engine = std::make_unique<VoiceCallEngine>(devices);
        QObject::connect(engine.get(), &CallEngine::happened, [this](const CallEvent& e) {
            if (e.kind != Kind::qualityChanged)
                events << e.kind;
        });
    }
    bool heard(Kind kind) const { return events.contains(kind); }

    MethodChannel channel{QString::fromLatin1(kPcmPlayerChannelName)};
    test::RecordingPcmPlayer speaker{channel.host()};
    ZorvaPcmPlayer player{channel.app()};
    std::unique_ptr<VoiceCallEngine> engine;
    QList<Kind> events;
};


TasmeeCallTicket callEngineTicket(qint64 uid, qint64 peerUid, const char* peerHost, quint16 port)
{
    return {u"loopback-app"_qs, u"token-"_qs + QString::number(uid), u"ch-r1"_qs, uid, peerUid,
            QString::fromLatin1(peerHost), int(port)};
}

class VoiceCallEngineTest : public ::testing::Test {
protected:
    ~VoiceCallEngineTest() override { test::drain(); }

    ZorvaOpusLibrary opus{QFile::decodeName(buildinfo::opusLibrary())};
    quint16 port = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script toneScript{true, false, 440.0};
    test::ScriptedMicrophone::Script quietScript{};
};

TEST_F(VoiceCallEngineTest, OnlyTheNamedPeerJoinsAndItsToneIsPlayedUntilMuted)
{
    CallEngineSide teacher(toneScript, opus, "127.0.0.1", port);
    CallEngineSide student(quietScript, opus, "127.0.0.2", port);
    EXPECT_THROW(wait(teacher.engine->setMuted(true)), CallStateError) << "not joined";
    EXPECT_THROW(wait(teacher.engine->speakers()), CallStateError);

    wait(teacher.engine->join(callEngineTicket(2, 1, "127.0.0.2", port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::joined); }, kCallEngineWaitMs));
    // Strangers: the right uid from another address, another uid from the peer's address.
    QUdpSocket elsewhere;
    ASSERT_TRUE(elsewhere.bind(QHostAddress(u"127.0.0.3"_qs), 0));
    elsewhere.writeDatagram("ZVC1 hello ch-r1 1", QHostAddress(u"127.0.0.1"_qs), port + 1);
    QUdpSocket peerAddress;
    ASSERT_TRUE(peerAddress.bind(QHostAddress(u"127.0.0.2"_qs), 0));
    peerAddress.writeDatagram("ZVC1 hello ch-r1 7", QHostAddress(u"127.0.0.1"_qs), port + 1);
    peerAddress.writeDatagram("ZVC1 hello ch-r1 one", QHostAddress(u"127.0.0.1"_qs), port + 1);
    QTest::qWait(300);
    EXPECT_FALSE(teacher.heard(Kind::peerJoined)) << "only the participant the ticket names is the peer";

    wait(student.engine->join(callEngineTicket(1, 2, "127.0.0.1", port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::peerJoined) && student.heard(Kind::peerJoined); },
                                kCallEngineWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return student.speaker.played.size() >= 32'000; }, kCallEngineWaitMs))
        << "a second of the teacher's voice reached the student";
    const QByteArray tone = student.speaker.played.right(16'000);
    EXPECT_NEAR(test::crossingHz(test::samplesOf(tone)), 440.0, 10.0);
    EXPECT_GT(test::rms(test::samplesOf(tone)), 2000.0);

    wait(teacher.engine->setMuted(true));
    // Let what was on its way drain, then listen again.
    QTest::qWait(500);
    const qsizetype mutedFrom = student.speaker.played.size();
    QTest::qWait(500);
    const std::vector<int16_t> muted = test::samplesOf(student.speaker.played.mid(mutedFrom));
    EXPECT_LT(test::rms(muted), 200.0) << "muting silences the teacher";

    wait(teacher.engine->setMuted(false));
    const qsizetype unmutedFrom = student.speaker.played.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return student.speaker.played.size() - unmutedFrom >= 24'000; },
                                kCallEngineWaitMs));
    EXPECT_GT(test::rms(test::samplesOf(student.speaker.played.right(8'000))), 2000.0) << "unmuted, heard again";

    wait(student.engine->leave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::peerLeft); }, kCallEngineWaitMs));
    wait(teacher.engine->dispose());
    const int before = int(teacher.events.size());
    QTest::qWait(300);
    EXPECT_EQ(teacher.events.size(), before) << "nothing after dispose";
    EXPECT_THROW(wait(teacher.engine->setMuted(false)), CallStateError);
}

// Whoever hears the peer leave may end the call there and then: leave the
// engine, or drop it, from inside the event, as a call that ends does.
TEST_F(VoiceCallEngineTest, AnEngineLeftOrDroppedFromThePeersByeGoesQuietly)
{
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "left");
        CallEngineSide teacher(quietScript, opus, "127.0.0.1", port);
        CallEngineSide student(quietScript, opus, "127.0.0.2", port);
        bool ended = false;
        QObject::connect(teacher.engine.get(), &CallEngine::happened, teacher.engine.get(),
                         [&teacher, &ended, drop](const CallEvent& e) {
                             if (e.kind != Kind::peerLeft)
                                 return;
                             ended = true;
                             if (drop)
                                 teacher.engine.reset();
                             else
                                 fireAndForget(teacher.engine->leave(), u"test leave"_qs);
                         });
        wait(teacher.engine->join(callEngineTicket(2, 1, "127.0.0.2", port)));
        wait(student.engine->join(callEngineTicket(1, 2, "127.0.0.1", port)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::peerJoined); }, kCallEngineWaitMs));
        wait(student.engine->leave());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kCallEngineWaitMs));
        QTest::qWait(300);
        EXPECT_EQ(teacher.engine == nullptr, drop);
        wait(student.engine->dispose());
        test::drain();
    }
}

// Tickets that name each other but not one channel (one side kept an older
// request's): neither joins the other, both are told the call was refused, and a
// call over such an engine ends refused at once rather than waiting out the peer.
TEST_F(VoiceCallEngineTest, TicketsForTwoChannelsAreRefusedOnBothSides)
{
    CallEngineSide teacher(quietScript, opus, "127.0.0.1", port);
    CallEngineSide student(quietScript, opus, "127.0.0.2", port);
    test::FakeClock clock;
    TasmeeCall call(std::move(student.engine), clock);
    TasmeeCallTicket stale = callEngineTicket(1, 2, "127.0.0.1", port);
    stale.channel = u"ch-old"_qs;
    wait(teacher.engine->join(callEngineTicket(2, 1, "127.0.0.2", port)));
    wait(call.join(stale));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::refused); }, kCallEngineWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.status().phase == TasmeeCallPhase::ended; }, kCallEngineWaitMs));
    EXPECT_EQ(call.status().ended, TasmeeCallEnd::refused);
    EXPECT_FALSE(teacher.heard(Kind::peerJoined));
    EXPECT_EQ(teacher.events.count(Kind::refused), 1) << "told once, however often the peer says hello";
    wait(teacher.engine->dispose());
    call.dispose();
}

TEST_F(VoiceCallEngineTest, APeerThatFallsSilentIsALostConnectionAndATicketWithoutAPeerCannotJoin)
{
    CallEngineSide teacher(quietScript, opus, "127.0.0.1", port, 1500ms);
    CallEngineSide student(quietScript, opus, "127.0.0.2", port);
    wait(teacher.engine->join(callEngineTicket(2, 1, "127.0.0.2", port)));
    wait(student.engine->join(callEngineTicket(1, 2, "127.0.0.1", port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::peerJoined); }, kCallEngineWaitMs));
    // Gone without a word, as a machine that lost its network.
    student.engine.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.heard(Kind::connectionLost); }, kCallEngineWaitMs));
    EXPECT_FALSE(teacher.heard(Kind::peerLeft));

    CallEngineSide lone(quietScript, opus, "127.0.0.3", port);
    TasmeeCallTicket noPeer = callEngineTicket(3, 4, "127.0.0.1", port);
    noPeer.peerUid.reset();
    EXPECT_THROW(wait(lone.engine->join(noPeer)), std::runtime_error);
    noPeer = callEngineTicket(3, 4, "peer.example", port);
    EXPECT_THROW(wait(lone.engine->join(noPeer)), std::runtime_error) << "a dotted address only";
}

} // namespace
} // namespace zorva
