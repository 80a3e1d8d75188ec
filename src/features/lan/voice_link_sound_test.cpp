// The voice link on a real sound server: a private PulseAudio whose null output
// the PCM player plug-in plays into. One link talks a generated tone from a
// scripted microphone, the other plays it through the plug-in; what reached the
// output is read back from its monitor with parec and measured with sox. The
// desktop microphone stream is checked the same way, hearing a tone sox plays.

#include "features/lan/voice_link.h"

#include "features/lan/zorva_pcm_player.h"
#include "platform/pcm_player_plugin.h"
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

struct VoiceSoxStat {
    double roughHz = 0;
    double rmsAmplitude = 0;
};

// sox's own reading of 16 kHz mono signed 16-bit PCM.
std::optional<VoiceSoxStat> voiceSoxStatOf(const QByteArray& pcm, const QString& folder)
{
    const QString path = folder + u"/heard.raw"_qs;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pcm) != pcm.size())
        return std::nullopt;
    file.close();
    QProcess sox;
    sox.start(u"sox"_qs, {u"-t"_qs, u"raw"_qs, u"-r"_qs, u"16000"_qs, u"-e"_qs, u"signed"_qs, u"-b"_qs, u"16"_qs,
                          u"-c"_qs, u"1"_qs, path, u"-n"_qs, u"stat"_qs});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return std::nullopt;
    const QString report = QString::fromUtf8(sox.readAllStandardError());
    VoiceSoxStat stat;
    const QRegularExpressionMatch hz = QRegularExpression(u"Rough\\s+frequency:\\s+(\\d+)"_qs).match(report);
    const QRegularExpressionMatch rms = QRegularExpression(u"RMS\\s+amplitude:\\s+([0-9.]+)"_qs).match(report);
    if (!hz.hasMatch() || !rms.hasMatch())
        return std::nullopt;
    stat.roughHz = hz.captured(1).toDouble();
    stat.rmsAmplitude = rms.captured(1).toDouble();
    return stat;
}

// Where a loud stretch begins (in bytes), or -1 while everything is quiet.
qsizetype voiceSoundOnset(const QByteArray& pcm)
{
    const std::vector<int16_t> samples = test::samplesOf(pcm);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > 3000)
            return qsizetype(i) * 2;
    return -1;
}

class VoiceLinkSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sound = new test::SoundServer;
        ASSERT_TRUE(sound->start()) << "pulseaudio and pactl are needed";
    }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }
    void TearDown() override { test::drain(); }

    // Reads the output's monitor, or the microphone, as 16 kHz mono PCM.
    static void listen(QProcess& parec, const QString& device)
    {
        parec.start(u"parec"_qs, {u"-d"_qs, device, u"--format=s16le"_qs, u"--rate=16000"_qs, u"--channels=1"_qs,
                                  u"--latency-msec=20"_qs});
        ASSERT_TRUE(parec.waitForStarted()) << "parec is needed";
    }
    // Waits for `seconds` of sound after it begins, and gives those seconds from a
    // quarter of a second into it.
    static QByteArray heardSeconds(QProcess& parec, QByteArray& heard, double seconds)
    {
        const qsizetype wanted = qsizetype(seconds * 32'000);
        const bool came = QTest::qWaitFor([&] {
            heard += parec.readAllStandardOutput();
            const qsizetype onset = voiceSoundOnset(heard);
            return onset >= 0 && heard.size() - onset >= wanted + 8'000;
        }, kSoundLinkWaitMs);
        if (!came)
            return {};
        return heard.mid(voiceSoundOnset(heard) + 8'000, wanted);
    }

    static inline test::SoundServer* sound = nullptr;
    test::TempDir dir;
};

TEST_F(VoiceLinkSoundTest, AToneSpokenOnOneLinkIsPlayedByTheOther)
{
    const QString library = QFile::decodeName(buildinfo::pcmPlayerLibrary());
    PcmPlayerPlugin plugin(library);
    ASSERT_TRUE(plugin.available()) << "the PCM player plug-in library: " << library.toStdString();
    // The listener's speaker is the plug-in; the talker's speaker only keeps bytes.
    MethodChannel listenerChannel(QString::fromLatin1(kPcmPlayerChannelName));
    plugin.registerWith(listenerChannel.host());
    ZorvaPcmPlayer listenerPlayer(listenerChannel.app());
    MethodChannel talkerChannel(QString::fromLatin1(kPcmPlayerChannelName));
    test::RecordingPcmPlayer talkerSpeaker(talkerChannel.host());
    ZorvaPcmPlayer talkerPlayer(talkerChannel.app());

    const quint16 port = test::freeLoopbackUdpPort();
    ZorvaOpusLibrary opus(QFile::decodeName(buildinfo::opusLibrary()));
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
    const qint64 queued = test::wait(listenerChannel.app().invokeMethod(u"queuedBytes"_qs)).toLongLong();
    ASSERT_FALSE(tone.isEmpty()) << "the tone reached the output; the player's ring holds " << queued << " bytes";
    EXPECT_TRUE(talkerSpeaker.played.isEmpty()) << "the talking side plays nothing";
    const std::optional<VoiceSoxStat> stat = voiceSoxStatOf(tone, dir.path());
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
        const qsizetype onset = voiceSoundOnset(taken);
        return onset >= 0 && taken.size() - onset >= 40'000;
    }, kSoundLinkWaitMs);
    test::wait(stream.stop());
    sound->stopTone();
    ASSERT_TRUE(came) << "the tone was heard";
    const std::optional<VoiceSoxStat> stat = voiceSoxStatOf(taken.mid(voiceSoundOnset(taken) + 8'000, 32'000), dir.path());
    ASSERT_TRUE(stat);
    // Read as 16 kHz mono, a tone taken at another rate or channel count would not be 440 Hz.
    EXPECT_NEAR(stat->roughHz, 440.0, 10.0);
    const qsizetype after = taken.size();
    QTest::qWait(100);
    EXPECT_EQ(taken.size(), after) << "no chunk after the stop";
}

} // namespace
} // namespace zorva
