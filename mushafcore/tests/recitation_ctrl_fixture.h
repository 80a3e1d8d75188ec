/*
 * Builds a real AudioCtrl over fakes for the player, reader, network, storage box and clocks. A
 * test installs or scripts media, starts a controller task with run(), moves time with advance()
 * and then looks at what the fakes recorded. AudioCtrlTest holds the shared wiring, and
 * ContinuousRunTest adds ayah clips whose lengths can be calculated exactly. Each scripted length
 * must agree with the frames written to disk, because the expected positions come from the same
 * sums.
 */
#pragma once
// The recitation controller on the scripted fake player, with a manual player
// clock and a manual controller clock that the tests move together.

#include "mushafcore/audio_ctrl.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_hold.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "audio/stitch/continuous_ayah_engine.h"
#include "mushafcore/stitched_clip_cache.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "tests/fake_reader_core.h"
#include "mushafcore/testing/mp3_synth.h"
#include "mushafcore/testing/recitation_fixture.h"
#include "mushafcore/testing/reciter_state.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mushafcore {

namespace {

using testing::FakeMedia;

// One frame of 1152 samples at this rate lasts about 26.1 ms.
constexpr int kRate = 44100;
constexpr int kFrameSamples = 1152;

// The generated Quran's surahs and pages, with a page that can be set and a record
// of what recitation showed on it.
class TestReader final : public RecitationReader {
public:
    // The model is shared between tests; only the page and the records belong to this reader.
    TestReader() : m_quran(test::generatedQuranModel()) {}

    const std::vector<SurahModel>& surahs() const override { return m_quran->surahs(); }
    const std::vector<std::vector<AyahModel>>& pages() const override { return m_quran->pages(); }
    ReaderValue<int>& currentPage() override { return m_page; }
    void setReciting(bool on) override { reciting = on; }
    void selectAyah(int uq, bool) override { selected.push_back(uq); }
    void turnTo(int page) override { turnedTo.push_back(page); }
    void showControls() override {}

    int uq(int surah, int ayah) const { return m_quran->getAyahUnqNumberBySurahAndAyahNumber(surah, ayah); }
    const QuranGetters& quran() const { return *m_quran; }

    bool reciting = false;
    std::vector<int> selected;
    std::vector<int> turnedTo;

private:
    std::shared_ptr<const QuranGetters> m_quran;
    ReaderValue<int> m_page{1};
};

// Installed content as files found by id.
using TestContent = testing::InstalledFilesContent;

// Whole surahs over the network at "https://stream.test/<folder>/<NNN>.mp3".
class TestStream final : public RecitationStreamSource {
public:
    bool online = true;

    // Every surah reciter can be streamed and no ayah reciter can. The online flag changes only
    // what reachable() answers.
    bool hasShelfEntry(ReciterKind kind, const ReaderInfo&) const override { return kind == ReciterKind::surah; }
    std::optional<QUrl> surahUrl(const ReaderInfo& reader, int surah) const override
    {
        // Surah 2 of a reciter gives "/<folder>/002.mp3".
        return QUrl(QStringLiteral("https://stream.test/%1/%2.mp3")
                        .arg(reader.readerNamePath)
                        .arg(surah, 3, 10, QLatin1Char('0')));
    }
    std::optional<QString> cachedAyahClip(const ReaderInfo&, int, int) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchAyahClip(ReaderInfo, int, int) override { co_return std::nullopt; }
    QCoro::Task<bool> reachable(ReciterKind, ReaderInfo) override { co_return online; }
    void cancelPending() override {}
};

// The reader's box, keeping every write in order.
class RecordingBox final : public ReaderBox {
public:
    std::optional<nlohmann::ordered_json> get(const QString& key) const override
    {
        // An absent key gives nullopt, which differs from a key that was stored with a null value.
        const auto found = values.constFind(key);
        return found == values.constEnd() ? std::nullopt : std::optional<nlohmann::ordered_json>(*found);
    }
    void put(const QString& key, nlohmann::ordered_json value) override
    {
        // The log takes its copy first, because the next line moves the value away.
        writes.append({key, value});
        values.insert(key, std::move(value));
    }
    // The values written under this key must be numbers, as get<int>() throws on other kinds.
    QList<int> intWrites(const QString& key) const
    {
        QList<int> found;
        for (const auto& [name, value] : writes)
            if (name == key)
                found.append(value.get<int>());
        return found;
    }

    QHash<QString, nlohmann::ordered_json> values;
    QList<std::pair<QString, nlohmann::ordered_json>> writes;
};

class AudioCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's members are already built here, so the controller's constructor ran before
        // these sources were set.
        QuranContent::setSource(&content);
        ReaderBox::setCurrent(&box);
        ReciterStreams::instance().onNotice = [this](ReciterStreamNotice notice) { notices.append(notice); };
    }
    void TearDown() override
    {
        // Waits still pending on the manual clock end now, and find nothing left to do.
        run(ctrl.stopAllAudio());
        ctrlClock.advance(1h);
        settle();
    }

    ReaderInfo surahReader() const { return ReadersConstants::activeSurah().at(0); }
    // Follows the index held in the controller's state, so choose the reciter before installing
    // clips for it.
    ReaderInfo ayahReader() const { return ReadersConstants::activeAyah().at(ctrl.state().ayahReaderIndex.get()); }

    // An installed surah file of the selected surah reciter, `seconds` long.
    QUrl installSurah(int surah, Micros length)
    {
        // Only a name: no file is made at this path. The content lookup and the player's script
        // are both given it, which is enough for the fake player. Surah 2 is found under an id
        // ending in "002.mp3" and leads to a path ending in "2.mp3".
        const QString path = QStringLiteral("/recitations/%1/%2.mp3").arg(surahReader().readerNamePath).arg(surah);
        content.files.insert(QStringLiteral("audio/surah/%1/%2.mp3")
                                 .arg(surahReader().readerNamePath)
                                 .arg(surah, 3, 10, QLatin1Char('0')),
                             path);
        content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::surah, surahReader()));
        const QUrl url = QUrl::fromLocalFile(path);
        player.script(url, FakeMedia{length});
        return url;
    }
    // TestStream returns an address for every reader and surah, so the optional is never empty.
    QUrl streamUrl(int surah) const { return *stream.surahUrl(surahReader(), surah); }

    // Lets queued work run without moving time.
    void settle()
    {
        // Repeated so that work posted by one pass can run in the next.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Moves both clocks on together, in steps, letting the loop run between steps.
    void advance(Micros span, Micros step = 20ms)
    {
        // Time moves in whole steps, so a span that is not a multiple of the step runs over: 50 ms
        // in steps of 20 ms moves both clocks by 60 ms. The player's clock goes first in each
        // step.
        for (Micros done{}; done < span; done += step) {
            playerClock.advance(step);
            ctrlClock.advance(step);
            settle();
        }
    }
    // Neither manual clock moves during this wait, so a task that needs time to pass has to be
    // driven with advance().
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return zorva::test::wait(std::move(task));
    }
    void run(QCoro::Task<> task) { zorva::test::wait(std::move(task)); }

    test::ReciterStateGuard guard;
    TestContent content;
    TestStream stream;
    RecordingBox box;
    QList<ReciterStreamNotice> notices;
    testing::ManualPlaybackClock playerClock;
    testing::ManualReaderClock ctrlClock;
    testing::FakeMediaBackend player{playerClock};
    TestReader reader;
    zorva::test::TempDir temp;
    StitchedClipCache cache{temp.path()};
    // Declared last because it is given the player, reader, clock and cache above. Members are
    // destroyed in reverse order, so it also goes before them.
    AudioCtrl ctrl{player, reader, ctrlClock, &cache};
};

// --- ayahs: the continuous runner over stitched clips

class ContinuousRunTest : public AudioCtrlTest {
protected:
    static constexpr int kSurah = 90; // 20 ayahs

    // Ayah n lasts 10 + n frames, so every ayah differs in length.
    static int framesOf(int ayah) { return 10 + ayah; }
    // Multiplies before dividing and drops the fraction: 11 frames are 12672 samples, which gives
    // 287346 µs.
    static Micros samplesToTime(qint64 samples) { return Micros(samples * 1000000 / kRate); }
    // Where ayah `ayah` starts in a clip that begins with ayah `first`.
    static Micros startIn(int first, int ayah)
    {
        // Samples are added up first and converted once, so rounding does not build up from ayah
        // to ayah. From ayah 1 to ayah 3 the sum is 11 + 12 = 23 frames, or 26496 samples, which
        // gives 600816 µs. When both ayahs are the same the result is zero.
        qint64 samples = 0;
        for (int n = first; n < ayah; ++n)
            samples += qint64(framesOf(n)) * kFrameSamples;
        return samplesToTime(samples);
    }

    void SetUp() override
    {
        AudioCtrlTest::SetUp();
        // Opening a file does not create its folder, so installAyahClips depends on this.
        QDir().mkpath(temp.path(QStringLiteral("clips")));
    }
    // Writes real MP3 frames, since the stitching works on file contents. A failed ASSERT leaves
    // only this helper, and the test body continues.
    void installAyahClips(int surah, int count, QSet<int> missing = {})
    {
        const fixtures::FrameSpec spec;
        for (int ayah = 1; ayah <= count; ++ayah) {
            // A missing ayah gets neither a file nor a content entry, so it looks like one that
            // was never installed.
            if (missing.contains(ayah))
                continue;
            // Surah 90, ayah 7 becomes "090007.mp3".
            const QString name = QStringLiteral("%1%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
            const QString path = temp.path(QStringLiteral("clips/") + name);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fixtures::frames(spec, framesOf(ayah)));
            content.files.insert(QStringLiteral("audio/reciter/%1/%2").arg(ayahReader().readerNamePath, name), path);
        }
    }
    // The stitched clip of ayahs first..last of kSurah as the runner names it.
    QString stitchedPath(int first, int last, const QString& suffix = {}, int surah = kSurah)
    {
        // The name carries the ayahs' unique numbers, not their numbers within the surah, and the
        // suffix follows the "n" directly. It must match the runner's own naming, or the scripted
        // media will not be found.
        const QString prefix = StitchedClipCache::readerPrefix(ayahReader().readerNamePath);
        return QDir(temp.path()).filePath(QStringLiteral("ayah_stitched_cache/%1_s%2_%3_%4_n%5.mp3")
                                              .arg(prefix)
                                              .arg(surah)
                                              .arg(reader.uq(surah, first))
                                              .arg(reader.uq(surah, last))
                                              .arg(suffix));
    }
    void scriptStitched(int first, int last, const QString& suffix = {}, int surah = kSurah)
    {
        // The start of the ayah after the last one is the length of the whole clip: for ayahs 1 to
        // 2 that is startIn(1, 3), or 600816 µs.
        player.script(QUrl::fromLocalFile(stitchedPath(first, last, suffix, surah)), FakeMedia{startIn(first, last + 1)});
    }
    // Waits (on the real clock) for worker-thread stitching.
    bool waitUntil(const std::function<bool()>& condition)
    {
        // Each turn sleeps 2 ms and may spend about 10 ms on events, so the wait gives up after
        // roughly one to six seconds.
        for (int i = 0; i < 500 && !condition(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        // Asked once more, so a change made during the last turn still counts.
        return condition();
    }
    QList<QUrl> playedFiles;
    void recordPlayed()
    {
        QObject::connect(&player, &MediaBackend::processingStateChanged, &player, [this](ProcessingState state) {
            // The player may become ready several times with one file, so a repeat of the last
            // entry is skipped. Files A, A, B, A are recorded as A, B, A.
            if (state == ProcessingState::ready && (playedFiles.isEmpty() || playedFiles.last() != player.playlist().value(0)))
                playedFiles.append(player.playlist().value(0));
        });
    }
};

} // namespace

} // namespace mushafcore
