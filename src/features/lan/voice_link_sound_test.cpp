// The voice link on a real sound server: a private PulseAudio whose null output
// the PCM player plug-in plays into. One link talks a generated tone from a
// scripted microphone, the other plays it through the plug-in; what reached the
// output is read back from its monitor with parec and measured with sox. The
// desktop microphone stream is checked the same way, hearing a tone sox plays.

#include "features/lan/voice_link.h"

#include "features/lan/zorva_pcm_player.h"
#include "platform/pcm_player_plugin.h"
#include "support/heard_sound.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

constexpr int kSoundLinkWaitMs = 30000;

class VoiceLinkSoundTest : public test::SoundServerSuite {
protected:
    static void listen(QProcess& parec, const QString& device)
    {
        ASSERT_TRUE(test::listenTo(parec, device)) << "parec is needed";
    }
    static QByteArray heardSeconds(QProcess& parec, QByteArray& heard, double seconds)
    {
        return test::heardSeconds(parec, heard, seconds, kSoundLinkWaitMs);
    }
};

TEST_F(VoiceLinkSoundTest, AToneSpokenOnOneLinkIsPlayedByTheOther)
{
    test::HeardSpeakers speakers;
    ASSERT_TRUE(speakers.plugin.available()) << "the PCM player plug-in library: " << speakers.library.toStdString();
    ZorvaPcmPlayer& listenerPlayer = speakers.listener;
    ZorvaPcmPlayer& talkerPlayer = speakers.talker;
    test::RecordingPcmPlayer& talkerSpeaker = speakers.talkerSpeaker;
    ZorvaOpusLibrary& opus = speakers.opus;

    const quint16 port = test::freeLoopbackUdpPort();
    test::ScriptedMicrophone::Script script;
    script.hz = 440;
    const test::LoopbackVoicePair devices = test::loopbackVoicePair(script, &opus, &talkerPlayer, &listenerPlayer, port);
    VoiceLink talker(devices.talker);
    VoiceLink listener(devices.listener);
    test::wait(talker.open(u"127.0.0.2"_qs, port, 3));
    test::wait(listener.open(u"127.0.0.1"_qs, port, 3));
    EXPECT_EQ(listener.codecId(), QFile::exists(opus.path()) ? 2 : 1);

    QProcess parec;
    listen(parec, test::SoundServer::kOutput + u".monitor"_qs);
    test::wait(talker.startTalking());
    QByteArray heard;
    const QByteArray tone = heardSeconds(parec, heard, 1.5);
    test::wait(talker.stopTalking());
    parec.kill();
    parec.waitForFinished();
    // A ring that stays full says the speaker does not take what it is given.
    const qint64 queued = test::wait(speakers.listenerChannel.app().invokeMethod(u"queuedBytes"_qs)).toLongLong();
    ASSERT_FALSE(tone.isEmpty()) << "the tone reached the output; the player's ring holds " << queued << " bytes";
    EXPECT_TRUE(talkerSpeaker.played.isEmpty()) << "the talking side plays nothing";
    const std::optional<test::SoxStat> stat = test::soxStatOf(tone, dir.path());
    ASSERT_TRUE(stat) << "sox reads the output";
    EXPECT_NEAR(stat->roughHz, 440.0, 10.0);
    EXPECT_GT(stat->rmsAmplitude, 0.1) << "at about the level spoken (12,000 of 32,768 at the peak)";

    test::wait(listener.close());
    test::wait(talker.close());
    EXPECT_FALSE(listenerPlayer.started());
}

TEST_F(VoiceLinkSoundTest, TheDesktopMicrophoneStreamDeliversSixteenKilohertzMono)
{
    ASSERT_TRUE(sound->plugMicrophone());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QMediaDevices::defaultAudioInput().isNull(); }, kSoundLinkWaitMs));
    ASSERT_TRUE(sound->playTone(440.0)) << "sox and paplay are needed";

    bool allowed = false;
    DesktopMicrophoneStream stream([&allowed] { return allowed; });
    EXPECT_FALSE(test::wait(stream.hasPermission())) << "the desktop's word counts";
    allowed = true;
    EXPECT_TRUE(test::wait(stream.hasPermission()));

    QByteArray taken;
    QObject::connect(&stream, &MicrophoneStream::chunk, [&taken](const QByteArray& bytes) { taken += bytes; });
    test::wait(stream.start(MicrophoneStreamFormat{}));
    const bool came = QTest::qWaitFor([&] {
        const qsizetype onset = test::soundOnset(taken);
        return onset >= 0 && taken.size() - onset >= 40'000;
    }, kSoundLinkWaitMs);
    test::wait(stream.stop());
    sound->stopTone();
    ASSERT_TRUE(came) << "the tone was heard";
    const std::optional<test::SoxStat> stat = test::soxStatOf(taken.mid(test::soundOnset(taken) + 8'000, 32'000), dir.path());
    ASSERT_TRUE(stat);
    // Read as 16 kHz mono, a tone taken at another rate or channel count would not be 440 Hz.
    EXPECT_NEAR(stat->roughHz, 440.0, 10.0);
    const qsizetype after = taken.size();
    QTest::qWait(100);
    EXPECT_EQ(taken.size(), after) << "no chunk after the stop";
}

} // namespace
} // namespace zorva
