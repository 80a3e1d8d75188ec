// The M4A writer judged by FFmpeg's own tools (ffprobe, ffmpeg's volumedetect):
// whatever the input's rate, channels and sample type, the file is AAC-LC at
// 44.1 kHz in two channels, as long as the sound given and as loud; and the file
// takes its name only when finished, so an earlier one survives a dropped writer.

#include "platform/m4a_writer.h"

#include "base/file_system_error.h"
#include "support/audio_probe.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace zorva {
namespace {

// A 440 Hz sine at half of full scale, interleaved, in `format`.
QByteArray m4aTestSine(const PcmFormat& format, double seconds)
{
    const qint64 frames = qint64(std::llround(seconds * format.sampleRate));
    QByteArray bytes(frames * format.bytesPerFrame(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qint64 i = 0; i < frames; ++i) {
        // Half of full scale gives an RMS of 0.5/√2, about 0.354 or -9 dB, which the loudness
        // check below relies on.
        const double value = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(i) / format.sampleRate);
        for (int c = 0; c < format.channels; ++c) {
            switch (format.sample) {
            case PcmSampleFormat::int16: {
                const auto sample = qint16(std::lround(value * 32767));
                // memcpy stores the sample's bytes without assuming that `out` is aligned for the
                // type.
                std::memcpy(out, &sample, sizeof sample);
                out += sizeof sample;
                break;
            }
            case PcmSampleFormat::int32: {
                const auto sample = qint32(std::llround(value * 2147483647.0));
                std::memcpy(out, &sample, sizeof sample);
                out += sizeof sample;
                break;
            }
            case PcmSampleFormat::float32: {
                const auto sample = float(value);
                std::memcpy(out, &sample, sizeof sample);
                out += sizeof sample;
                break;
            }
            }
        }
    }
    return bytes;
}

void m4aWriteInPieces(M4aWriter& writer, const QByteArray& sound)
{
    // Odd pieces, so frames arrive split across writes as a device delivers them.
    constexpr qint64 kPiece = 1001;
    // The last piece is shorter: one second of 16-bit stereo at 44100 Hz is 176400 bytes, so 176
    // full pieces and one of 224.
    for (qint64 at = 0; at < sound.size(); at += kPiece)
        writer.write(sound.constData() + at, std::min(kPiece, sound.size() - at));
}

TEST(M4aWriterTest, EveryInputBecomesAacLcAt44100HzInTwoChannelsOfItsLength)
{
    struct Case {
        PcmFormat input;
        double seconds;
    };
    // The rows mix rates below, at and above the output's 44100 Hz, mono and stereo, and the three
    // sample types.
    const Case cases[] = {
        {{44100, 2, PcmSampleFormat::int16}, 1.5},
        {{48000, 1, PcmSampleFormat::float32}, 0.75},
        {{22050, 2, PcmSampleFormat::int32}, 2.0},
        {{16000, 1, PcmSampleFormat::int16}, 1.0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const QString label = QString::number(c.input.sampleRate) + u" Hz, "_qs + QString::number(c.input.channels) +
                              u" channels, "_qs + QString::number(int(c.input.sample));
        // The rates differ from row to row, so each case writes its own file in the shared folder.
        const QString path = QDir(dir.path()).filePath(QString::number(c.input.sampleRate) + u".m4a"_qs);
        M4aWriter writer(path, c.input);
        m4aWriteInPieces(writer, m4aTestSine(c.input, c.seconds));
        // 1001 is odd, so frames of 2, 4 or 8 bytes are split across pieces, and the count comes
        // out right only if write() carries the rest over. The 0.75 s case at 48000 Hz must give
        // 36000.
        EXPECT_EQ(writer.frames(), qint64(std::llround(c.seconds * c.input.sampleRate))) << label.toStdString();
        ASSERT_TRUE(writer.finish()) << label.toStdString();

        const std::optional<test::ProbedAudio> probed = test::probeAudio(path);
        ASSERT_TRUE(probed) << "ffprobe reads " << path.toStdString();
        EXPECT_TRUE(probed->format.contains(u"m4a")) << probed->format.toStdString();
        EXPECT_EQ(probed->codec, u"aac") << label.toStdString();
        EXPECT_EQ(probed->profile, u"LC") << label.toStdString();
        EXPECT_EQ(probed->sampleRate, 44100) << label.toStdString();
        EXPECT_EQ(probed->channels, 2) << label.toStdString();
        // The tolerance leaves room for the codec's block size: an AAC-LC frame is 1024 samples,
        // about 23 ms at 44100 Hz.
        EXPECT_NEAR(probed->seconds, c.seconds, 0.05) << label.toStdString();
        EXPECT_NEAR(double(probed->bitRate), 128000.0, 16000.0) << label.toStdString();
        // A sine at half of full scale is 9 dB under full scale.
        EXPECT_NEAR(probed->meanVolumeDb, -9.0, 1.5) << label.toStdString();
    }
}

// Four writers are tried in turn: one dropped, one finished without sound, one finished with
// sound, and one aimed at a folder that does not exist. The first three share a path.
TEST(M4aWriterTest, TheFileTakesItsNameOnlyWhenFinishedWithSound)
{
    test::TempDir dir;
    const QString path = QDir(dir.path()).filePath(u"plan.m4a"_qs);
    // A file that cannot be opened reads as empty, so a missing plan.m4a fails the comparisons
    // below as well.
    const auto contentOf = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        // The inner scope closes the file, so its bytes are written out before the first writer
        // starts.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier recording");
    }
    const PcmFormat format;
    const QByteArray second = m4aTestSine(format, 1.0);
    {
        // Destroyed at the end of this scope without finish(), with a second of sound already
        // taken.
        M4aWriter dropped(path, format);
        m4aWriteInPieces(dropped, second);
        EXPECT_EQ(contentOf(), "earlier recording") << "nothing replaces the file while it records";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the sound goes to a temporary beside it";
    }
    EXPECT_EQ(contentOf(), "earlier recording") << "a writer dropped before its end leaves the file as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"plan.m4a"_qs}) << "and no temporary behind";

    M4aWriter silent(path, format);
    EXPECT_FALSE(silent.finish()) << "no sound at all is no recording";
    EXPECT_EQ(contentOf(), "earlier recording");

    M4aWriter replacing(path, format);
    m4aWriteInPieces(replacing, second);
    ASSERT_TRUE(replacing.finish());
    const std::optional<test::ProbedAudio> probed = test::probeAudio(path);
    ASSERT_TRUE(probed);
    EXPECT_NEAR(probed->seconds, 1.0, 0.05);
    // `silent` is still alive here, so this also shows that its finish() removed the temporary
    // without waiting for the destructor.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"plan.m4a"_qs});

    // Creating the temporary is what fails, and the file's own error type comes through rather
    // than RecordingError.
    EXPECT_THROW(M4aWriter(QDir(dir.path()).filePath(u"missing/plan.m4a"_qs), format), FileSystemError);
}

} // namespace
} // namespace zorva
