#pragma once
// What reached a private sound server's output, read back and measured by
// tools apart from the code under test: parec reads a device as 16 kHz mono
// PCM, sox reports its rough frequency and RMS amplitude.

#include "features/lan/zorva_pcm_player.h"
#include "platform/pcm_player_plugin.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace zorva::test {

struct SoxStat {
    double roughHz = 0;
    double rmsAmplitude = 0;
};

// sox's own reading of 16 kHz mono signed 16-bit PCM.
inline std::optional<SoxStat> soxStatOf(const QByteArray& pcm, const QString& folder)
{
    const QString path = folder + QStringLiteral("/heard.raw");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pcm) != pcm.size())
        return std::nullopt;
    file.close();
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                                      QStringLiteral("16000"), QStringLiteral("-e"), QStringLiteral("signed"),
                                      QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                      QStringLiteral("1"), path, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return std::nullopt;
    const QString report = QString::fromUtf8(sox.readAllStandardError());
    SoxStat stat;
    const QRegularExpressionMatch hz = QRegularExpression(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)")).match(report);
    const QRegularExpressionMatch rms = QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)")).match(report);
    if (!hz.hasMatch() || !rms.hasMatch())
        return std::nullopt;
    stat.roughHz = hz.captured(1).toDouble();
    stat.rmsAmplitude = rms.captured(1).toDouble();
    return stat;
}

// Where a loud stretch begins (in bytes), or -1 while everything is quiet.
inline qsizetype soundOnset(const QByteArray& pcm)
{
    const std::vector<int16_t> samples = samplesOf(pcm);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > 3000)
            return qsizetype(i) * 2;
    return -1;
}

// Reads a device (the output's monitor, or the microphone) as 16 kHz mono PCM.
inline bool listenTo(QProcess& parec, const QString& device)
{
    parec.start(QStringLiteral("parec"), {QStringLiteral("-d"), device, QStringLiteral("--format=s16le"),
                                          QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                                          QStringLiteral("--latency-msec=20")});
    return parec.waitForStarted();
}

// Waits for `seconds` of sound after it begins, and gives those seconds from a
// quarter of a second into it; empty when no such sound came in `waitMs`.
inline QByteArray heardSeconds(QProcess& parec, QByteArray& heard, double seconds, int waitMs)
{
    const qsizetype wanted = qsizetype(seconds * 32'000);
    const bool came = QTest::qWaitFor(
        [&] {
            heard += parec.readAllStandardOutput();
            const qsizetype onset = soundOnset(heard);
            return onset >= 0 && heard.size() - onset >= wanted + 8'000;
        },
        waitMs);
    if (!came)
        return {};
    return heard.mid(soundOnset(heard) + 8'000, wanted);
}

// Two computers' speakers in one process: the listener's is the PCM player plug-in,
// which plays into the sound server; the talker's only keeps the bytes it is given.
// One Opus library for both. A test asserts `plugin.available()` first.
struct HeardSpeakers {
    QString library = QFile::decodeName(buildinfo::pcmPlayerLibrary());
    PcmPlayerPlugin plugin{library};
    MethodChannel listenerChannel{QString::fromLatin1(kPcmPlayerChannelName)};
    // Registered before the listener's player is made on the channel.
    bool registered = plugin.available() && (plugin.registerWith(listenerChannel.host()), true);
    ZorvaPcmPlayer listener{listenerChannel.app()};
    MethodChannel talkerChannel{QString::fromLatin1(kPcmPlayerChannelName)};
    RecordingPcmPlayer talkerSpeaker{talkerChannel.host()};
    ZorvaPcmPlayer talker{talkerChannel.app()};
    ZorvaOpusLibrary opus{QFile::decodeName(buildinfo::opusLibrary())};
};

// A suite on one private sound server, started for the suite and stopped after it.
// (Qt's audio keeps its first server for the process: one such suite per process.)
class SoundServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sound = new SoundServer;
        ASSERT_TRUE(sound->start()) << "pulseaudio and pactl are needed";
    }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }
    void TearDown() override { drain(); }

    static inline SoundServer* sound = nullptr;
    TempDir dir;
};

} // namespace zorva::test
