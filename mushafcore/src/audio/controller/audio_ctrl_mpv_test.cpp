// The recitation controller on the real libmpv backend with no sound device and
// the machine's clocks: a continuous recitation from installed ayah clips.

#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/reader_clock.h"

#include "tests/recitation_ctrl_fixture.h"

#include <QElapsedTimer>

namespace mushafcore {

namespace {

class AudioCtrlOnLibmpvTest : public ::testing::Test {
protected:
    static constexpr int kShortSurah = 108; // 3 ayahs
    static constexpr int kFramesOf[] = {20, 30, 40};

    void SetUp() override
    {
        QuranContent::setSource(&content);
        ReaderBox::setCurrent(&box);
        QDir().mkpath(temp.path(QStringLiteral("clips")));
        const ReaderInfo reciter = ReadersConstants::activeAyah().at(ctrl.state().ayahReaderIndex.get());
        for (int ayah = 1; ayah <= 3; ++ayah) {
            const QString name =
                QStringLiteral("%1%2.mp3").arg(kShortSurah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
            const QString path = temp.path(QStringLiteral("clips/") + name);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fixtures::frames(fixtures::FrameSpec{}, kFramesOf[ayah - 1]));
            content.files.insert(QStringLiteral("audio/reciter/%1/%2").arg(reciter.readerNamePath, name), path);
        }
    }
    void TearDown() override { zorva::test::wait(ctrl.stopAllAudio()); }

    // Where ayah `ayah` starts in the stitched clip of the whole surah, from the frames written.
    static Micros startOfAyah(int ayah)
    {
        qint64 samples = 0;
        for (int n = 1; n < ayah; ++n)
            samples += qint64(kFramesOf[n - 1]) * kFrameSamples;
        return Micros(samples * 1000000 / kRate);
    }

    test::ReciterStateGuard guard;
    TestContent content;
    RecordingBox box;
    TestReader reader;
    zorva::test::TempDir temp;
    StitchedClipCache cache{temp.path()};
    MpvMediaBackend player{MpvMediaBackend::Options{QStringLiteral("null")}};
    AudioCtrl ctrl{player, reader, ReaderClock::steady(), &cache};
};

TEST_F(AudioCtrlOnLibmpvTest, RecitesASurahFromItsAyahClipsWithTheHighlightOnTheSound)
{
    struct Seen {
        int uq;
        Micros position;
    };
    QList<Seen> seen;
    QObject::connect(&ctrl.state().currentAyahUQ, &ReaderValueBase::changed, &player, [&] {
        if (ctrl.state().continuousEngine && player.playing())
            seen.append({ctrl.state().currentAyahUQ.get(), player.position()});
    });
    QSignalSpy completed(&player, &MediaBackend::completed);
    std::optional<Micros> duration;
    QObject::connect(&player, &MediaBackend::durationChanged, &player, [&](Micros d) { duration = d; });

    const int first = reader.uq(kShortSurah, 1);
    zorva::test::wait(ctrl.playAyah(first, false));
    ASSERT_TRUE(ctrl.state().playing.get());
    QElapsedTimer limit;
    limit.start();
    while (completed.isEmpty() && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(completed.isEmpty()) << "the stitched clip plays to its end";

    // libmpv believes the clip's own header: its length is the sound written, within a frame.
    const Micros frame(qint64(kFrameSamples) * 1000000 / kRate);
    ASSERT_TRUE(duration);
    EXPECT_LE(std::chrono::abs(*duration - startOfAyah(4)), frame);
    // Ayahs 2 and 3 are highlighted in order, each as its sound begins.
    QList<int> order;
    for (const Seen& s : seen)
        order.append(s.uq);
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QList<int>{first + 1, first + 2}));
    for (int i = 0; i < 2; ++i) {
        const Micros expected = startOfAyah(i + 2);
        EXPECT_GE(seen[i].position, expected - 5ms) << "ayah " << i + 2;
        EXPECT_LE(seen[i].position, expected + 200ms) << "ayah " << i + 2;
    }
}

} // namespace

} // namespace mushafcore
