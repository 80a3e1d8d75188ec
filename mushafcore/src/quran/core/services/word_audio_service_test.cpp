/*
 * Plays words through WordAudioService against a fake media backend and a hand-moved clock, then
 * reads the service's state and the backend's playlist. A test writes silent clips to a temporary
 * folder, offers them through a pack or a stream, and hands the request to run(), which tells the
 * backend the clip lengths and turns the event loop until the play call returns. The fixture links
 * the steps: clip() records lengths, scriptClips() passes them on, and the clock moves playback
 * forward. A request that has to stay pending is started by the test itself, because run() expects
 * completion.
 */
#include "mushafcore/word_audio_service.h"

#include "mushafcore/quran_content.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using namespace std::chrono_literals;
using testing::FakeMedia;
using testing::FakeMediaBackend;
using testing::ManualPlaybackClock;
using zorva::test::settle;
using zorva::test::wait;

// A mono 16-bit PCM WAV of silence, laid out by the RIFF format: 44-byte header, then samples.
QByteArray silentWav(int milliseconds)
{
    const quint32 rate = 8000;
    // Two bytes per sample: 300 ms gives 8000 * 2 * 300 / 1000 = 4800 bytes. The product is taken
    // in 32 bits before the division, so lengths above 268435 ms would wrap.
    const quint32 dataBytes = rate * 2 * static_cast<quint32>(milliseconds) / 1000;
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 4);
    };
    const auto u16 = [&wav](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 2);
    };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the samples; 4836 for
    // a 300 ms clip.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    // The format block is 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes per
    // frame, bits per sample. The order and widths are fixed, so a new call between these would
    // shift what follows.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    wav.append(QByteArray(static_cast<int>(dataBytes), '\0'));
    return wav;
}

// Word clips installed as local files under "audio/word".
class ClipPack : public QuranContentSource {
public:
    QHash<QString, QString> clips; // content id to file
    bool providesPrefix(const QString& prefix) const override
    {
        // A pack without clips denies the prefix, so it counts as not installed.
        return prefix == QLatin1String("audio/word") && !clips.isEmpty();
    }
    bool has(const QString& id) const override { return clips.contains(id); }
    std::optional<QString> locate(const QString& id) const override
    {
        if (!clips.contains(id))
            return std::nullopt;
        return clips.value(id);
    }
    // Gives no bytes for any id; clips can be reached only by the path that locate() returns.
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

// Downloads that wait for the test to let them finish.
class GatedStream : public QObject, public WordAudioStreamSource {
    Q_OBJECT
public:
    QHash<QString, QString> remote; // clip name to the file a download gives
    // Answers at once and leaves no trace in `fetched`, so a cached clip can overtake a download
    // that is held back.
    QHash<QString, QString> cached;
    // Filled before the gate is reached, so a test can see a download that has started but not
    // finished.
    QStringList fetched;
    int cancels = 0;
    // Looked at once, as a fetch starts. Clearing it later does not free a fetch that already
    // waits; that takes released().
    bool gate = false;

    std::optional<QString> cachedWordClip(const QString& name) override
    {
        if (!cached.contains(name))
            return std::nullopt;
        return cached.value(name);
    }
    // The name is taken by value because the coroutine may suspend, and a reference could outlive
    // the caller's string.
    QCoro::Task<std::optional<QString>> fetchWordClip(QString name) override
    {
        fetched.append(name);
        if (gate)
            co_await qCoro(this, &GatedStream::released);
        // Looked up after the gate, so an entry added while the download waits is still found. One
        // released() wakes every fetch waiting at that moment.
        if (!remote.contains(name))
            co_return std::nullopt;
        co_return remote.value(name);
    }
    // Only counts. A held download still delivers after a cancel, which is how a late result can
    // reach a service that has moved on.
    void cancelPending() override { ++cancels; }

signals:
    void released();
};

// Gives each test a fresh service, clock, pack and folder. The service is the last member, so it
// is destroyed before the clock and pack it works with.
class WordAudioServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_service = std::make_unique<WordAudioService>(
            [this] {
                // The raw pointer is kept before the move, as the unique_ptr is empty afterwards.
                // It stays null until the service asks for its player.
                auto backend = std::make_unique<FakeMediaBackend>(m_clock);
                m_backend = backend.get();
                return std::make_unique<MediaWordAudioPlayer>(std::move(backend));
            },
            [this](int surah, int ayah) { return m_wordCounts.value(surah * 1000 + ayah); });
        m_service->init();
    }
    void TearDown() override
    {
        m_service.reset();
        // The source is set through a static call and points at m_pack, a member of this fixture,
        // so it has to be cleared before the fixture goes.
        QuranContent::setSource(nullptr);
    }

    // A clip file for the word, known to the fake player as `length` long.
    QString clip(const WordRef& word, std::chrono::milliseconds length = 300ms)
    {
        // The service asks for .mp3 names while the files end in .wav: word {2, 7, 2} becomes
        // 002_007_002.wav. Playlist checks therefore look for .wav.
        const QString path = m_dir.filePath(WordAudioService::clipName(word).replace(".mp3", ".wav"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(silentWav(static_cast<int>(length.count())));
        m_lengths.insert(path, length);
        return path;
    }
    void installClips(const QList<WordRef>& words)
    {
        // The key keeps the .mp3 name and the value is the .wav path. Clips add up over several
        // calls, as the pack is not emptied first.
        for (const WordRef& word : words)
            m_pack.clips.insert(QStringLiteral("audio/word/") + WordAudioService::clipName(word), clip(word));
        QuranContent::setSource(&m_pack);
    }
    // Makes the fake player know every clip written so far.
    void scriptClips()
    {
        if (!m_backend)
            return;
        for (auto it = m_lengths.cbegin(); it != m_lengths.cend(); ++it)
            m_backend->script(QUrl::fromLocalFile(it.key()), FakeMedia{.duration = it.value()});
    }
    // Runs a request to the end of its play call, with the player answering its loads.
    void run(QCoro::Task<> request)
    {
        bool done = false;
        // The task and the flag are passed as arguments instead of captured: the lambda object is
        // a temporary, and captures would be gone when the coroutine resumes.
        auto finished = [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
            co_await std::move(task);
            done = true;
        }(std::move(request), done);
        // Scripting is repeated each round because the backend may first come into being while the
        // request runs. Twenty rounds bound the wait, so a request that hangs fails the test
        // instead of blocking it.
        for (int round = 0; round < 20 && !done; ++round) {
            scriptClips();
            settle();
        }
        // A failed ASSERT leaves only run(); the calling test carries on.
        ASSERT_TRUE(done);
    }
    QList<QString> playlistFiles() const
    {
        QList<QString> files;
        for (const QUrl& url : m_backend->playlist())
            files.append(url.toLocalFile());
        return files;
    }

    QTemporaryDir m_dir;
    ManualPlaybackClock m_clock;
    // Not owned; the player made in SetUp holds the backend.
    FakeMediaBackend* m_backend = nullptr;
    QHash<QString, std::chrono::milliseconds> m_lengths;
    // Keyed by surah * 1000 + ayah, so 6:4 is 6004. An ayah that was not entered has 0 words.
    QHash<int, int> m_wordCounts;
    ClipPack m_pack;
    std::unique_ptr<WordAudioService> m_service;
};

// Three digits is a minimum width: 1 becomes 001, while 1000 keeps its four digits.
TEST_F(WordAudioServiceTest, ClipNamesArePaddedToThreeDigits)
{
    EXPECT_EQ(WordAudioService::clipName({2, 255, 1}), QStringLiteral("002_255_001.mp3"));
    EXPECT_EQ(WordAudioService::clipName({114, 6, 12}), QStringLiteral("114_006_012.mp3"));
    EXPECT_EQ(WordAudioService::clipName({1, 1, 1000}), QStringLiteral("001_001_1000.mp3"));
}

TEST_F(WordAudioServiceTest, CountedRepeatPlaysEachEntryWithItsOwnWord)
{
    installClips({{2, 7, 2}, {2, 7, 3}, {2, 7, 4}});
    run(m_service->playWordRange(2, 7, 2, 4, 3, std::nullopt));
    ASSERT_NE(m_backend, nullptr);
    const QList<QString> files = playlistFiles();
    ASSERT_EQ(files.size(), 9);
    ASSERT_EQ(m_service->queue().size(), 9u);
    // Queue and playlist must agree index by index. Entry 4 is in the second pass: 2 + 4 % 3 =
    // word 3.
    for (int i = 0; i < 9; ++i) {
        const WordRef expected{2, 7, 2 + i % 3};
        EXPECT_EQ(m_service->queue()[i], expected) << i;
        EXPECT_TRUE(files[i].endsWith(QStringLiteral("002_007_00%1.wav").arg(2 + i % 3))) << files[i].toStdString();
    }
    EXPECT_TRUE(m_service->isPlaying.get());
    EXPECT_TRUE(m_service->isPlayingRange.get());
    EXPECT_FALSE(m_service->isLoading.get());

    // Eight clips of 300 ms in, the ninth entry sounds.
    m_clock.advance(8 * 300ms + 10ms);
    EXPECT_EQ(m_backend->currentIndex(), 8);
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{2, 7, 4}));
    // The clock now stands at 2710 ms, past the 9 * 300 = 2700 ms of the whole playlist.
    m_clock.advance(300ms);
    EXPECT_FALSE(m_service->isPlaying.get()) << "completion ends the request";
    EXPECT_FALSE(m_service->isPlayingRange.get());
    EXPECT_FALSE(m_service->currentWord.get().has_value());
    EXPECT_TRUE(m_service->queue().empty());
}

TEST_F(WordAudioServiceTest, RangeBoundsAndCountsAreMendedBeforePlaying)
{
    // Words 3 and 4 have no clip on purpose, for the row that expects a gap to be skipped.
    installClips({{1, 2, 1}, {1, 2, 2}, {1, 2, 5}});
    struct Case {
        int from;
        int to;
        std::optional<int> repeat;
        std::optional<int> seconds;
        std::vector<int> words; // expected playlist, by word number
    };
    // A start below 1 becomes 1, and an end before the start is raised to it, so 5..3 plays word
    // 5. A missing, zero or negative repeat plays once, and zero seconds sets no timer.
    const Case cases[] = {
        {0, 2, 2, std::nullopt, {1, 2, 1, 2}},
        {5, 3, 2, std::nullopt, {5, 5}},
        {1, 1, std::nullopt, std::nullopt, {1}},
        {1, 1, 0, std::nullopt, {1}},
        {1, 1, -4, std::nullopt, {1}},
        {1, 1, 3, 0, {1, 1, 1}},
        {1, 3, 1, std::nullopt, {1, 2}}, // word 3 has no clip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << ".." << c.to);
        // The rows share one service without a stop between them, so each request also has to
        // replace the queue of the one before.
        run(m_service->playWordRange(1, 2, c.from, c.to, c.repeat, c.seconds));
        std::vector<int> played;
        for (const WordRef& word : m_service->queue())
            played.push_back(word.word);
        EXPECT_EQ(played, c.words);
        EXPECT_EQ(playlistFiles().size(), static_cast<qsizetype>(c.words.size()));
        EXPECT_FALSE(m_service->hasStopTimer());
    }
}

TEST_F(WordAudioServiceTest, TimedLoopRunsUntilItsTimerAndStopCancelsIt)
{
    installClips({{3, 1, 1}, {3, 1, 2}});
    // With a duration given, the repeat count of 5 does not multiply the playlist.
    run(m_service->playWordRange(3, 1, 1, 2, 5, 15));
    EXPECT_EQ(playlistFiles().size(), 2) << "the segment once, looped";
    EXPECT_TRUE(m_service->hasStopTimer());
    // Past the end of the playlist it starts again instead of completing.
    m_clock.advance(600ms + 10ms);
    settle();
    EXPECT_TRUE(m_service->isPlaying.get());
    m_clock.advance(10ms);
    settle();
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{3, 1, 1}));
    m_clock.advance(300ms);
    settle();
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{3, 1, 2}));

    run(m_service->stop());
    EXPECT_FALSE(m_service->hasStopTimer());
    EXPECT_FALSE(m_service->isPlaying.get());
    // A new request after the stop would reveal a timer left over from the loop.
    run(m_service->playWord({3, 1, 1}, true));
    EXPECT_TRUE(m_service->isPlaying.get()) << "the old loop's timer is gone";
    EXPECT_FALSE(m_service->hasStopTimer());
}

TEST_F(WordAudioServiceTest, AStaleRequestIsDroppedAfterItsDownload)
{
    GatedStream stream;
    stream.gate = true;
    stream.remote.insert(WordAudioService::clipName({5, 3, 1}), clip({5, 3, 1}));
    // Word 2 is cached, so it needs no download and can start while word 1 is still held at the
    // gate.
    stream.cached.insert(WordAudioService::clipName({5, 3, 2}), clip({5, 3, 2}));
    m_service->streamSource = &stream;

    bool firstDone = false;
    // run() would give up here, since this request cannot finish before released() is emitted.
    auto first = [](WordAudioService& service, bool& done) -> QCoro::Task<> {
        co_await service.playWord({5, 3, 1}, true);
        done = true;
    }(*m_service, firstDone);
    settle();
    ASSERT_EQ(stream.fetched, QStringList{QStringLiteral("005_003_001.mp3")});
    // The word is announced while its download is still pending.
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{5, 3, 1}));
    EXPECT_TRUE(m_service->isLoading.get());

    run(m_service->playWord({5, 3, 2}, true));
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{5, 3, 2}));
    const QList<QString> second = playlistFiles();

    emit stream.released();
    settle();
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(playlistFiles(), second) << "the first word's late download is not loaded";
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.front().endsWith(QStringLiteral("005_003_002.wav")));
    EXPECT_EQ(m_service->currentWord.get(), (WordRef{5, 3, 2}));
    EXPECT_TRUE(m_service->isPlaying.get());
    EXPECT_GE(stream.cancels, 1) << "the new request dropped the queued downloads";
}

TEST_F(WordAudioServiceTest, PackClipsWinAndTheStreamFillsTheGaps)
{
    m_wordCounts.insert(6 * 1000 + 4, 3);
    installClips({{6, 4, 1}, {6, 4, 3}});
    GatedStream stream;
    stream.remote.insert(WordAudioService::clipName({6, 4, 2}), clip({6, 4, 2}));
    // The pack has word 1 too. Were the stream preferred, this path would turn up in the playlist.
    stream.remote.insert(WordAudioService::clipName({6, 4, 1}), QStringLiteral("/nowhere/stream.wav"));
    m_service->streamSource = &stream;
    int offline = 0;
    m_service->onOffline = [&offline] { ++offline; };

    run(m_service->playAyahWords(6, 4));
    const QList<QString> files = playlistFiles();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], m_pack.clips.value(QStringLiteral("audio/word/006_004_001.mp3")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("006_004_002.wav")));
    EXPECT_EQ(stream.fetched, QStringList{QStringLiteral("006_004_002.mp3")});
    EXPECT_TRUE(m_service->isPlayingAyah.get());

    // Nothing to play while a pack is installed: no offline notice.
    run(m_service->playWord({9, 9, 9}, true));
    EXPECT_EQ(offline, 0);
    EXPECT_FALSE(m_service->currentWord.get().has_value());
}

TEST_F(WordAudioServiceTest, TheOfflineNoticeIsForStreamedClipsOnly)
{
    // Has no clips at all, so each fetch comes back empty. No pack is installed either.
    GatedStream stream;
    int offline = 0;
    m_service->onOffline = [&offline] { ++offline; };

    run(m_service->playAyahWords(2, 1)); // no stream, no layout
    EXPECT_EQ(offline, 0);

    m_service->streamSource = &stream;
    run(m_service->playAyahWords(2, 1)); // no layout: no words
    EXPECT_EQ(offline, 1);
    EXPECT_FALSE(m_service->isPlayingAyah.get());
    EXPECT_FALSE(m_service->isLoading.get());
    // The second argument tells a user's request (true) from an automatic one (false); only the
    // former raises the notice.
    run(m_service->playWord({2, 1, 1}, false));
    EXPECT_EQ(offline, 1) << "an automatic play does not announce";
    run(m_service->playWord({2, 1, 1}, true));
    EXPECT_EQ(offline, 2);
}

TEST_F(WordAudioServiceTest, NothingHappensBeforeInitAndPlayerErrorsAreLogged)
{
    WordAudioService idle([] { return std::unique_ptr<WordAudioPlayer>(); }, [](int, int) { return 3; });
    // The clip exists, so a missing file cannot be the reason that the idle service stays silent.
    installClips({{1, 1, 1}});
    run(idle.playWord({1, 1, 1}, true));
    EXPECT_FALSE(idle.currentWord.get().has_value());
    EXPECT_EQ(idle.player(), nullptr);

    // A clip the player cannot open (never scripted): one log line, all reset.
    m_pack.clips.insert(QStringLiteral("audio/word/001_001_002.mp3"), m_dir.filePath(QStringLiteral("broken.wav")));
    // Capturing starts after the idle request, so the count covers the failing one alone.
    zorva::test::LogCapture log;
    bool done = false;
    auto request = [](WordAudioService& service, bool& done) -> QCoro::Task<> {
        co_await service.playWordRange(1, 1, 2, 2, 1, std::nullopt);
        done = true;
    }(*m_service, done);
    for (int round = 0; round < 20 && !done; ++round)
        settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[WordAudioService] WordAudioService.playWordRange error: ")).size(), 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(m_service->isPlaying.get());
    EXPECT_FALSE(m_service->isLoading.get());
    EXPECT_FALSE(m_service->isPlayingRange.get());
    EXPECT_FALSE(m_service->currentWord.get().has_value());
}

} // namespace
} // namespace mushafcore

#include "word_audio_service_test.moc"
