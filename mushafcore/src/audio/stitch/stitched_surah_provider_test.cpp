// Which stored stitched pairs a run may reuse, judged with clips made by lame and
// read back by ffprobe and mpg123.

#include "audio/stitch/ayah_stitcher.h"
#include "audio/stitch/stitched_surah_provider.h"
#include "mushafcore/testing/test_media.h"

#include "support/pipe_answerer.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mushafcore;
using namespace mushafcore::fixtures;
using zorva::test::TempDir;

namespace {

QString providerTone(const QString& name, double seconds, int frequency)
{
    const QString wav = soxWav(name, 44100, 2, seconds, QStringLiteral("sine %1").arg(frequency));
    return lameMp3(name, wav, {QStringLiteral("-b"), QStringLiteral("128")});
}

void writeJson(const QString& path, const StitchedClip& clip)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(clip.toJson().dump()));
}

TEST(StitchedSurahProviderReuse, APairWithItsHeaderFrameIsReusedAndOneStitchedBeforeHeaderFramesIsMadeAgain)
{
    const QList<StitchSource> sources = {{5, providerTone(QStringLiteral("reuse_a"), 0.8, 500)},
                                         {6, providerTone(QStringLiteral("reuse_b"), 0.6, 700)}};
    TempDir out;
    const QString mp3 = out.path(QStringLiteral("k.mp3"));
    const QString json = mp3 + QStringLiteral(".json");
    const StitchedClip clip = AyahStitcher::stitchInto(mp3, sources);
    writeJson(json, clip);
    EXPECT_EQ(StitchedSurahProvider::reuse(mp3, json, clip.fp), clip);
    EXPECT_FALSE(StitchedSurahProvider::reuse(mp3, json, clip.fp + QStringLiteral("x"))) << "other sources";
    EXPECT_FALSE(QFileInfo::exists(mp3));

    // As clips were stitched before: the parts' frames alone, rows counting every
    // decoded sample. Its table would put the highlights early, so it is not reused.
    AyahStitcher::stitchInto(mp3, sources);
    const QByteArray framesOnly = readFile(mp3).mid(ffprobe(mp3).packets.first().pos);
    {
        QFile file(mp3);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(framesOnly);
    }
    StitchedClip old = clip;
    qint64 at = 0;
    for (int j = 0; j < sources.size(); ++j) {
        const qint64 decoded = mpg123Samples(sources[j].path, 2);
        old.ayat[j] = StitchedAyah{sources[j].uq, at, at + decoded, 44100};
        at += decoded;
    }
    ASSERT_EQ(mpg123Samples(mp3, 2), at);
    writeJson(json, old);
    EXPECT_FALSE(StitchedSurahProvider::reuse(mp3, json, old.fp));
    EXPECT_FALSE(QFileInfo::exists(mp3));
    EXPECT_FALSE(QFileInfo::exists(json));
}

// A pipe in the table's place was opened for reading and held the player until
// some writer came, for ever when none did. It is never read: the pair is made
// again.
TEST(StitchedSurahProviderReuse, ATableThatIsAPipeIsNeverReadAndThePairIsMadeAgain)
{
    const QList<StitchSource> sources = {{5, providerTone(QStringLiteral("pipe_a"), 0.8, 500)}};
    TempDir out;
    const QString mp3 = out.path(QStringLiteral("p.mp3"));
    const QString json = mp3 + QStringLiteral(".json");
    const StitchedClip clip = AyahStitcher::stitchInto(mp3, sources);
    ASSERT_EQ(::mkfifo(QFile::encodeName(json).constData(), 0600), 0);
    const QByteArray table = QByteArray::fromStdString(clip.toJson().dump());
    // Stands in for the writer that never comes: a reuse waiting on the pipe is
    // handed the good table, and would then keep the pair.
    zorva::test::PipeAnswerer writer(json, table);
    const std::optional<StitchedClip> reused = StitchedSurahProvider::reuse(mp3, json, clip.fp);
    EXPECT_FALSE(writer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
    EXPECT_FALSE(reused);
    EXPECT_FALSE(QFileInfo::exists(mp3));
    EXPECT_FALSE(QFileInfo::exists(json));
}

} // namespace
