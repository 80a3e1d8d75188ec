// Voice links on the loopback: two links on 127.0.0.1 and 127.0.0.2 at a port the
// test picks, each with a stand-in for the speaker's plug-in that keeps what it
// was given, and scripted microphones. Raw sockets stand in for the other computer,
// or for a third one, where a test needs exact datagrams.

#include "features/lan/voice_link.h"

#include "features/lan/zorva_pcm_player.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// An upper limit: each wait returns as soon as its condition holds.
constexpr int kLinkWaitMs = 20000;
// Separate loopback addresses let several sockets share one port number, and give the link's
// sender check something to tell apart.
const QString kLinkAddressA = u"127.0.0.1"_qs;
const QString kLinkAddressB = u"127.0.0.2"_qs;
const QString kLinkStranger = u"127.0.0.3"_qs;

// One computer's side: its speaker and its microphones.
struct VoiceLinkSide {
    // The speaker sits on the host end of the channel and the player on its app end, so what the
    // link plays crosses the channel before it is recorded.
    MethodChannel channel{QString::fromLatin1(kPcmPlayerChannelName)};
    test::RecordingPcmPlayer speaker{channel.host()};
    ZorvaPcmPlayer player{channel.app()};
    test::ScriptedMicrophone::Script script;
    int starts = 0;
    int stops = 0;
    test::ScriptedMicrophone* microphone = nullptr;
    // Declared last and therefore destroyed first, while the player it points to still exists.
    std::unique_ptr<VoiceLink> link;

    VoiceLinkSide()
    {
        // The script points back into this object, which lets a test count starts and stops and
        // reach the current microphone.
        script.starts = &starts;
        script.stops = &stops;
        script.live = &microphone;
    }
    void make(const QString& address, quint16 port, ZorvaOpusLibrary& opus)
    {
        VoiceLinkDevices devices;
        // Runs once per talk and hands over the script as it is then, so a test changes the pitch
        // or a refusal before calling startTalking.
        devices.makeRecorder = [this]() -> std::unique_ptr<MicrophoneStream> {
            return std::make_unique<test::ScriptedMicrophone>(script);
        };
        devices.player = &player;
        devices.opus = &opus;
        devices.bindAddress = QHostAddress(address);
        devices.localPort = port;
        // Constructing a link binds nothing; the port is taken in open.
        link = std::make_unique<VoiceLink>(devices);
    }
};

QByteArray linkPcmFrame(qint64 seq, const QByteArray& payload, qint64 session = 7, int codec = 1)
{
    // The defaults suit a link opened by openBoth in PCM. Passing codec 2 makes a well-formed
    // frame that a PCM link must report as a fault.
    return VoiceFrame{.codec = codec, .sessionId = session, .seq = seq, .frameMs = 20, .payload = payload}.encode();
}

class VoiceLinkTest : public ::testing::Test {
protected:
    // The tests compare messages word for word, so the language is fixed first.
    void SetUp() override { test::useInterfaceLanguage(u"en"_qs); }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so links a test left open or talking are closed here.
        // Closing one that is already closed does no harm.
        for (VoiceLinkSide* side : {&a, &b})
            if (side->link)
                test::wait(side->link->close());
        test::drain();
        // The suites after this one in the same process read the interface in Arabic.
        test::useInterfaceLanguage(u"ar"_qs);
    }

    static QString opusPath() { return QFile::decodeName(buildinfo::opusLibrary()); }
    bool opusBuilt() const { return QFile::exists(opusPath()); }

    // A raw socket that plays a computer at `address`.
    std::unique_ptr<QUdpSocket> rawSocket(const QString& address, quint16 atPort = 0)
    {
        // With port 0 the system picks a free one. That is enough for a socket that only sends,
        // since the link checks the sender's address and not its port.
        auto socket = std::make_unique<QUdpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(address), atPort)) << socket->errorString().toStdString();
        return socket;
    }
    void sendTo(QUdpSocket& from, const QString& address, const QByteArray& datagram)
    {
        // Sent to the port shared by the whole test, where the link at that address listens.
        EXPECT_EQ(from.writeDatagram(datagram, QHostAddress(address), port), datagram.size());
    }
    // Opens both links towards each other; `opusA`/`opusB` pick each end's codec.
    void openBoth(ZorvaOpusLibrary& opusA, ZorvaOpusLibrary& opusB)
    {
        // The first link opens before the second is bound; nothing is lost, because nothing is
        // sent until a talk starts.
        a.make(kLinkAddressA, port, opusA);
        b.make(kLinkAddressB, port, opusB);
        test::wait(a.link->open(kLinkAddressB, port, 7));
        test::wait(b.link->open(kLinkAddressA, port, 7));
    }

    test::TempDir dir;
    // Picked once, so links made again within a test reuse the same number.
    quint16 port = test::freeLoopbackUdpPort();
    // Points into the test's own temporary directory, where no such file exists, so the link falls
    // back to PCM. It relies on dir being declared above it.
    ZorvaOpusLibrary noOpus{dir.path() + u"/libzorva_opus.so"_qs};
    ZorvaOpusLibrary opus{opusPath()};
    VoiceLinkSide a;
    VoiceLinkSide b;
};

TEST_F(VoiceLinkTest, CarriesAToneEachWayInEitherCodec)
{
    struct Case {
        const char* what;
        ZorvaOpusLibrary* library;
        int codec;
    };
    // PCM needs no library and is always tried. A missing Opus library fails this test but does
    // not stop the PCM case.
    std::vector<Case> cases{{"PCM: no Opus library", &noOpus, 1}};
    if (opusBuilt())
        cases.push_back({"Opus", &opus, 2});
    else
        ADD_FAILURE() << "the Opus plug-in library is not built: " << opusPath().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (VoiceLinkSide* side : {&a, &b}) {
            // The second case replaces the links of the first, so these are closed before their
            // port is bound again.
            if (side->link)
                test::wait(side->link->close());
            side->speaker.played.clear();
        }
        openBoth(*c.library, *c.library);
        EXPECT_EQ(a.link->codecId(), c.codec);
        EXPECT_EQ(b.link->codecId(), c.codec);

        const std::pair<VoiceLinkSide*, VoiceLinkSide*> turns[] = {{&a, &b}, {&b, &a}};
        for (const auto& turn : turns) {
            VoiceLinkSide* talker = turn.first;
            VoiceLinkSide* listener = turn.second;
            // Each direction has its own pitch, so sound left over from the other turn could not
            // pass for this one.
            talker->script.hz = talker == &a ? 440.0 : 620.0;
            // Emptied for each turn, so the measurements below cover this talker alone.
            listener->speaker.played.clear();
            test::wait(talker->link->startTalking());
            EXPECT_TRUE(talker->link->talking());
            // A second of sound reaches the other speaker.
            ASSERT_TRUE(QTest::qWaitFor([&] { return listener->speaker.played.size() >= 32'000; }, kLinkWaitMs));
            test::wait(talker->link->stopTalking());
            EXPECT_FALSE(talker->link->talking());
            const std::vector<int16_t> heard = test::samplesOf(listener->speaker.played);
            // Skips the first 3,200 samples, 200 ms at 16 kHz, where playback is still settling.
            // The wait above saw at least 32,000 bytes, or 16,000 samples, so 12,800 or more
            // remain.
            const std::vector<int16_t> settled(heard.begin() + 3'200, heard.end());
            // The margin of 6 Hz is far smaller than the 180 Hz between the two pitches.
            EXPECT_NEAR(test::crossingHz(settled), talker->script.hz, 6.0);
            // Pitch alone could be right for a very faint sound, so the level is checked as well.
            EXPECT_GT(test::rms(settled), 4'000.0);
            EXPECT_FALSE(listener->link->peerCodecFault());
        }
        EXPECT_EQ(a.speaker.startArgument.toMap(),
                  (QVariantMap{{u"sampleRate"_qs, qint64(16000)}, {u"channels"_qs, qint64(1)}}));
    }
}

TEST_F(VoiceLinkTest, FramesOfTheOtherCodecSetTheFaultAndDoNotPlay)
{
    if (!opusBuilt())
        GTEST_SKIP() << "the Opus plug-in library is not built";
    // One end sends PCM while the other expects Opus, as when one installation lacks the library.
    openBoth(noOpus, opus);
    ASSERT_EQ(a.link->codecId(), 1);
    ASSERT_EQ(b.link->codecId(), 2);
    a.script.hz = 440;
    test::wait(a.link->startTalking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(b.link->peerCodecFault()); }, kLinkWaitMs));
    EXPECT_EQ(*b.link->peerCodecFault(),
              u"The other computer sends audio in a different format — reinstall the app on one of the two computers."_qs);
    // The fault stays set while the language changes, which shows that the text is chosen when
    // asked for and not when the frame came.
    test::useInterfaceLanguage(u"ar"_qs);
    EXPECT_EQ(*b.link->peerCodecFault(), u"الجهاز الآخر يرسل صوتًا بترميز مختلف — أعد تثبيت التطبيق على أحد الجهازين."_qs);
    // Frames keep coming for a while and none is played.
    QTest::qWait(300);
    // Zero writes also rules out concealment: refused frames do not reach the jitter buffer, so
    // they leave no gap to fill.
    EXPECT_EQ(b.speaker.writes, 0);
    test::wait(b.link->close());
    EXPECT_FALSE(b.link->peerCodecFault()) << "the fault lasts until the close";
}

TEST_F(VoiceLinkTest, OnlyWellFormedFramesFromThePeerPlay)
{
    // Only b is a link here. Raw sockets at the other two addresses give the test control over
    // each byte it receives.
    b.make(kLinkAddressB, port, noOpus);
    test::wait(b.link->open(kLinkAddressA, port, 7));
    auto peer = rawSocket(kLinkAddressA);
    auto stranger = rawSocket(kLinkStranger);

    // A third computer's frames, well formed and in both codecs (Opus would set the fault).
    for (int seq = 0; seq < 6; ++seq) {
        sendTo(*stranger, kLinkAddressB, linkPcmFrame(seq, QByteArray(640, '\x55')));
        // If the codec were examined before the sender, this frame would set the fault checked at
        // the end.
        sendTo(*stranger, kLinkAddressB, linkPcmFrame(seq, "opus", 7, 2));
    }
    // The peer's broken datagrams: each would play or set the fault if it were read.
    QByteArray cutHeader = linkPcmFrame(0, QByteArray(640, '\x66')).left(16);
    QByteArray badMagic = linkPcmFrame(0, QByteArray(640, '\x66'));
    badMagic[0] = 'X';
    // One oversized frame is Opus and the other PCM, so accepting the first would show as a fault
    // and accepting the second as sound.
    const QByteArray oversizedOpus = linkPcmFrame(0, QByteArray(1'500, '\x01'), 7, 2);
    const QByteArray oversizedPcm = linkPcmFrame(0, QByteArray(1'984, '\x66'));
    for (const QByteArray& broken : {cutHeader, badMagic, oversizedOpus, oversizedPcm})
        sendTo(*peer, kLinkAddressB, broken);

    // Then the peer's own frames, each its own level, from seq 0.
    QByteArray expected;
    // The numbers start at 0 again, as the stranger's did, so a frame wrongly accepted earlier
    // would disturb what plays now.
    for (int seq = 0; seq < 5; ++seq) {
        // Levels run from 1,000 to 3,000 in steps of 500, so a swapped, repeated or missing frame
        // changes the bytes. Five frames of 320 samples make 3,200 bytes.
        const QByteArray payload = test::toneBytes(500, seq * 320, 320, 1'000.0 + 500.0 * seq);
        expected += payload;
        sendTo(*peer, kLinkAddressB, linkPcmFrame(seq, payload));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.speaker.played.size() >= expected.size(); }, kLinkWaitMs));
    // PCM hands the samples through unchanged, so the bytes can be compared exactly.
    EXPECT_EQ(b.speaker.played, expected) << "exactly the peer's five frames, in order";
    EXPECT_FALSE(b.link->peerCodecFault());
}

TEST_F(VoiceLinkTest, CapturedSoundGoesOutInTwentyMillisecondFrames)
{
    a.make(kLinkAddressA, port, noOpus);
    // Bound to the shared port, because that is where the link sends.
    auto peer = rawSocket(kLinkAddressB, port);
    // This id needs 33 bits: 4,294,967,301 less 4,294,967,296 leaves the 5 expected in the frames
    // below.
    test::wait(a.link->open(kLinkAddressB, port, 0x1'0000'0005LL));
    test::wait(a.link->startTalking());
    ASSERT_TRUE(a.microphone);
    // The link fills in only the device id, so these values are the defaults of
    // MicrophoneStreamFormat.
    EXPECT_EQ(a.microphone->format_.sampleRate, 16'000);
    EXPECT_EQ(a.microphone->format_.channels, 1);
    EXPECT_FALSE(a.microphone->format_.autoGain);
    EXPECT_TRUE(a.microphone->format_.echoCancel);
    EXPECT_TRUE(a.microphone->format_.noiseSuppress);

    std::vector<QNetworkDatagram> sent;
    // Datagrams pile up in sent across calls, so count is the total since the start and not the
    // number still to come.
    const auto receiveUpTo = [&](size_t count) {
        return QTest::qWaitFor([&] {
            while (peer->hasPendingDatagrams())
                sent.push_back(peer->receiveDatagram());
            return sent.size() >= count;
        }, kLinkWaitMs);
    };
    // 2,000 samples are 4,000 bytes, of which the three deliveries use 1,930: three frames of 640
    // and 10 bytes over.
    const QByteArray spoken = test::toneBytes(300, 0, 2'000);
    // 1,000 bytes hold one whole frame, and 360 stay waiting.
    a.microphone->deliver(spoken.left(1'000));
    ASSERT_TRUE(receiveUpTo(1));
    a.microphone->deliver(spoken.mid(1'000, 300));  // 360 + 300 waiting: one more frame, 20 bytes over
    a.microphone->deliver(spoken.mid(1'300, 630));  // 20 + 630: one more, 10 bytes over
    ASSERT_TRUE(receiveUpTo(3));
    const QByteArray frames[] = {spoken.left(640), spoken.mid(640, 640), spoken.mid(1'280, 640)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::optional<VoiceFrame> frame = VoiceFrame::decode(sent[size_t(i)].data());
        ASSERT_TRUE(frame);
        EXPECT_EQ(sent[size_t(i)].senderAddress(), QHostAddress(kLinkAddressA));
        EXPECT_EQ(frame->codec, 1);
        // Numbering starts at 0 because open resets it.
        EXPECT_EQ(frame->seq, i);
        EXPECT_EQ(frame->sessionId, 5) << "the turn's low 32 bits";
        EXPECT_EQ(frame->frameMs, 20);
        EXPECT_EQ(frame->payload, frames[i]);
    }

    // A new talk starts without the 10 bytes left over, and the count goes on.
    test::wait(a.link->stopTalking());
    EXPECT_EQ(a.stops, 1);
    test::wait(a.link->startTalking());
    // Exactly one frame long and at another pitch: had the 10 old bytes been kept, the payload
    // would begin with them and the comparison would fail.
    const QByteArray next = test::toneBytes(900, 0, 320);
    a.microphone->deliver(next);
    ASSERT_TRUE(receiveUpTo(4));
    std::optional<VoiceFrame> frame = VoiceFrame::decode(sent[3].data());
    ASSERT_TRUE(frame);
    // The new talk continues after 0, 1 and 2, since stopping does not reset the counter.
    EXPECT_EQ(frame->seq, 3);
    EXPECT_EQ(frame->payload, next);
}

TEST_F(VoiceLinkTest, WhileTalkingReceivedFramesAreDropped)
{
    b.make(kLinkAddressB, port, noOpus);
    test::wait(b.link->open(kLinkAddressA, port, 7));
    auto peer = rawSocket(kLinkAddressA);
    // The devices leave duplex off, so this talk makes the link discard what it receives.
    test::wait(b.link->startTalking());
    for (int seq = 0; seq < 6; ++seq)
        sendTo(*peer, kLinkAddressB, linkPcmFrame(seq, QByteArray(640, '\x11')));
    // They are read, and dropped, while the link talks.
    QTest::qWait(500);
    // Comes after the wait so that the link reads the six frames while it still talks; any left in
    // the socket would be read afterwards and played.
    test::wait(b.link->stopTalking());
    QByteArray expected;
    // Numbers carry on from the dropped ones. Frames 6 to 8 are filled with 0x26 to 0x28, so the
    // comparison shows which of them played.
    for (int seq = 6; seq < 9; ++seq) {
        const QByteArray payload(640, char(0x20 + seq));
        expected += payload;
        sendTo(*peer, kLinkAddressB, linkPcmFrame(seq, payload));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.speaker.played.size() >= expected.size(); }, kLinkWaitMs));
    // Equality also shows that frames 0 to 5 were neither played nor concealed.
    EXPECT_EQ(b.speaker.played, expected);
}

TEST_F(VoiceLinkTest, OpenTakesOnlyADottedAddressAndActsOnce)
{
    a.make(kLinkAddressA, port, noOpus);
    for (const QString& bad : {u"localhost"_qs, u"teacher.local"_qs, u"10.1"_qs, u"::1"_qs, u"127.0.0.256"_qs, QString()}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            // The same link is used for every bad address and later opened properly, so a refusal
            // must not leave it unusable.
            test::wait(a.link->open(bad, port, 1));
            ADD_FAILURE() << "opened";
        } catch (const VoiceLinkException& e) {
            EXPECT_EQ(e.message(), u"The computer's address is incorrect."_qs);
        }
        EXPECT_EQ(a.link->localPort(), 0) << "nothing is bound";
    }
    test::useInterfaceLanguage(u"ar"_qs);
    // The inner catch checks the text and throws again, so that EXPECT_THROW still sees the type.
    EXPECT_THROW(
        {
            try {
                test::wait(a.link->open(u"localhost"_qs, port, 1));
            } catch (const VoiceLinkException& e) {
                EXPECT_EQ(e.message(), u"عنوان الجهاز غير صحيح."_qs);
                throw;
            }
        },
        VoiceLinkException);

    test::wait(a.link->open(kLinkAddressB, port, 1));
    EXPECT_EQ(a.link->localPort(), port);
    // The socket exists, so this call returns before it reaches the player, and the count below
    // stays at one.
    test::wait(a.link->open(kLinkAddressB, port, 1));
    EXPECT_EQ(a.speaker.calls.count(u"start"_qs), 1);
    test::wait(a.link->close());
    EXPECT_EQ(a.link->localPort(), 0);
    // The order matters too: the player is flushed before it is stopped.
    EXPECT_EQ(a.speaker.calls, (QStringList{u"start"_qs, u"flush"_qs, u"stop"_qs}));
    test::wait(a.link->close());
    EXPECT_EQ(a.speaker.calls.size(), 3) << "a stopped player is not called again";

    // A link that never opened closes without harm.
    b.make(kLinkAddressB, port, noOpus);
    test::wait(b.link->close());
    EXPECT_TRUE(b.speaker.calls.isEmpty());
}

TEST_F(VoiceLinkTest, TalkingStartsAndStopsOnceAndARefusedMicrophoneKeepsTheLinkListening)
{
    openBoth(noOpus, noOpus);
    test::wait(a.link->startTalking());
    // Returns at once because the link already talks, so no second microphone is made.
    test::wait(a.link->startTalking());
    EXPECT_EQ(a.starts, 1);
    test::wait(a.link->stopTalking());
    test::wait(a.link->stopTalking());
    EXPECT_EQ(a.stops, 1);

    struct Refusal {
        const char* what;
        bool allowed;
        bool startFails;
    };
    // The first refusal comes from hasPermission and the second from start. The second also proves
    // that a failed attempt clears m_startingTalk; otherwise startTalking would return quietly and
    // reach ADD_FAILURE.
    for (const Refusal& refusal : {Refusal{"the desktop refuses", false, false}, Refusal{"the device refuses", true, true}}) {
        SCOPED_TRACE(refusal.what);
        b.script.allowed = refusal.allowed;
        b.script.startFails = refusal.startFails;
        try {
            test::wait(b.link->startTalking());
            ADD_FAILURE() << "talking";
        } catch (const VoiceLinkException& e) {
            EXPECT_EQ(e.message(), u"The microphone can't be used on this computer."_qs);
        }
        EXPECT_FALSE(b.link->talking());
    }
    // Still listening: a's speech plays on b.
    a.script.hz = 440;
    test::wait(a.link->startTalking());
    // 6,400 bytes are 200 ms of sound, or ten frames.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.speaker.played.size() >= 6'400; }, kLinkWaitMs));
}

TEST_F(VoiceLinkTest, APortHeldByAnotherProgramOrAMissingSpeakerFailsTheOpen)
{
    {
        // The scope gives the port back at its end. DontShareAddress is needed because the link
        // itself binds with ShareAddress.
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress(kLinkAddressB), port, QAbstractSocket::DontShareAddress));
        b.make(kLinkAddressB, port, noOpus);
        EXPECT_THROW(test::wait(b.link->open(kLinkAddressA, port, 1)), VoiceSocketException);
        // A link whose bind failed has a codec but no socket, and must still close.
        test::wait(b.link->close());
    }

    struct SpeakerCase {
        const char* what;
        ChannelError error;
        QString message;
    };
    // The first case passes the plug-in's words through; the second expects the player's own text
    // when there are none.
    const SpeakerCase cases[] = {
        {"the plug-in's reason", {u"start_failed"_qs, u"the speaker could not be opened: no device"_qs, {}},
         u"the speaker could not be opened: no device"_qs},
        {"an error without a message", {u"start_failed"_qs, QString(), {}}, u"could not open the speaker"_qs},
    };
    for (const SpeakerCase& c : cases) {
        SCOPED_TRACE(c.what);
        a.speaker.startError = c.error;
        a.make(kLinkAddressA, port, noOpus);
        try {
            test::wait(a.link->open(kLinkAddressB, port, 1));
            ADD_FAILURE() << "opened";
        } catch (const PcmPlayerException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // open binds before it starts the speaker and does not undo the bind when the start
        // throws.
        EXPECT_EQ(a.link->localPort(), port) << "the socket stays bound for the caller's close";
        test::wait(a.link->close());
        EXPECT_EQ(a.link->localPort(), 0);
    }

    // No plug-in answers the channel at all.
    MethodChannel bare(QString::fromLatin1(kPcmPlayerChannelName));
    ZorvaPcmPlayer silent(bare.app());
    try {
        test::wait(silent.start());
        ADD_FAILURE() << "started";
    } catch (const PcmPlayerException& e) {
        EXPECT_EQ(e.message(), u"live audio is not available on this platform"_qs);
    }
    // Writing to a player that did not start takes no bytes and does not throw.
    EXPECT_EQ(test::wait(silent.write("xx")), 0) << "not started";
}

} // namespace
} // namespace zorva
