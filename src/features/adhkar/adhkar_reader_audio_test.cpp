// A dhikr that is a whole surah, heard in the reader's recitation: the recitation
// controller on the scripted fake player gives the surah from an installed file
// or its stream, and a reader's recitation that sounds is stopped before it.

#include "features/adhkar/adhkar_audio.h"
#include "features/adhkar/adhkar_test_pack.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/testing/blank_recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/one_file_content.h"
#include "mushafcore/testing/reciter_state.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using mushafcore::testing::ManualPlaybackClock;

const QString kInstalledFile = QStringLiteral("/recitations/036.mp3");

// Every surah but 68 streams from "https://surahs.test/<NNN>.mp3" while the host answers.
class OneStreamedSurah final : public mushafcore::RecitationStreamSource {
public:
    // Read only by reachable(). surahUrl() goes on giving an address while this is false, so a
    // test can have a surah that is on the shelf but whose host does not answer.
    bool online = true;
    bool hasShelfEntry(mushafcore::ReciterKind kind, const mushafcore::ReaderInfo&) const override
    {
        return kind == mushafcore::ReciterKind::surah;
    }
    std::optional<QUrl> surahUrl(const mushafcore::ReaderInfo&, int surah) const override
    {
        // The one gap on the shelf. There is no range check here: surah 0 would get "000.mp3" and
        // 115 "115.mp3", so when the tests see those two refused, the refusal comes from the code
        // under test and not from this fake.
        if (surah == 68)
            return std::nullopt;
        // Padded to three digits, so 67 becomes "067.mp3". That must equal the address scripted on
        // the adhkar backend below, or the fake player has no media for it.
        return QUrl(QStringLiteral("https://surahs.test/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')));
    }
    std::optional<QString> cachedAyahClip(const mushafcore::ReaderInfo&, int, int) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchAyahClip(mushafcore::ReaderInfo, int, int) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> reachable(mushafcore::ReciterKind, mushafcore::ReaderInfo) override { co_return online; }
    void cancelPending() override {}
};

// Sets up two separate playback chains: the recitation controller on readerPlayer, and the
// AdhkarPlayer on a backend of its own. They meet only in `surahs`, through which the dhikr side
// asks the controller for a surah, so each test can look at both players and tell which one
// sounds.
class AdhkarReaderAudioTest : public ::testing::Test, protected test::AdhkarDeckServices {
protected:
    AdhkarReaderAudioTest() : AdhkarDeckServices(QDateTime(QDate(2026, 3, 4), QTime(6, 0))) {}
    void SetUp() override
    {
        // The id is built from the reader at index 0 of activeSurah(), so the tests rest on that
        // reader being the chosen surah reciter.
        content.id = QStringLiteral("audio/surah/%1/036.mp3")
                         .arg(mushafcore::ReadersConstants::activeSurah().at(0).readerNamePath);
        content.path = kInstalledFile;
        mushafcore::QuranContent::setSource(&content);
        mushafcore::ReaderBox::setCurrent(&box);
        readerPlayer.script(QUrl::fromLocalFile(kInstalledFile), FakeMedia{600s});
        pack.install({test::adhkarFile(QStringLiteral("library/adhkar_sleep.json"), R"({"items": []})")});
    }
    void TearDown() override
    {
        // Both sides are stopped, and the stops waited for, while the players, clocks and
        // controller they use still exist.
        test::wait(adhkar.stop());
        test::wait(ctrl.stopAllAudio());
    }
    // The reader recites surah 36 from its installed file.
    void readerRecites()
    {
        test::wait(ctrl.listenToSurah(36));
        advance(2s);
        ASSERT_TRUE(readerPlayer.playing());
    }
    // Moves both playback clocks together in steps of 100 ms and runs the event loop after each,
    // so queued work is handled between ticks. 2s makes 20 steps; a span that is no multiple is
    // rounded up, 250ms moving the clocks by 300ms. ctrlClock is not moved.
    void advance(std::chrono::milliseconds span)
    {
        for (auto done = 0ms; done < span; done += 100ms) {
            readerClock.advance(100ms);
            adhkarClock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // The first member, so it is built before the controller and the players and destroyed after
    // them.
    mushafcore::test::ReciterStateGuard guard;
    // Surah 36 of the chosen surah reciter is installed; nothing else is.
    mushafcore::testing::OneFileContent content;
    OneStreamedSurah stream;
    mushafcore::MemoryReaderBox box;
    ManualPlaybackClock readerClock;
    mushafcore::testing::ManualReaderClock ctrlClock;
    FakeMediaBackend readerPlayer{readerClock};
    mushafcore::testing::BlankRecitationReader reader;
    mushafcore::AudioCtrl ctrl{readerPlayer, reader, ctrlClock};
    // Takes a callable instead of a pointer, so the controller is looked up when needed and the
    // answer may be null, which the table test uses for its last row.
    ReaderSurahAudio surahs{[this] { return &ctrl; }};

    test::AdhkarPackRoot pack;
    ManualPlaybackClock adhkarClock;
    // Borrowed: the factory below sets it and passes ownership to the AdhkarPlayer. It stays null
    // until a backend is made, so tests assert it before use. It must stand before `adhkar`, so
    // that its own initialiser cannot run after the factory has set it.
    FakeMediaBackend* adhkarBackend = nullptr;
    AdhkarPlayer adhkar{pack.root(),
                        [this] {
                            // The same installed file is scripted here with 300s and on
                            // readerPlayer with 600s, as each fake backend knows only its own
                            // script.
                            auto made = std::make_unique<FakeMediaBackend>(adhkarClock);
                            adhkarBackend = made.get();
                            made->script(QUrl::fromLocalFile(kInstalledFile), FakeMedia{300s});
                            made->script(QUrl(QStringLiteral("https://surahs.test/067.mp3")), FakeMedia{200s});
                            return std::unique_ptr<mushafcore::MediaBackend>(std::move(made));
                        },
                        &surahs, sleepTimer, focus};
};

TEST_F(AdhkarReaderAudioTest, OnlySurahsTheControllerCanGiveArePlayable)
{
    ReaderSurahAudio noController{[] { return static_cast<mushafcore::AudioCtrl*>(nullptr); }};
    struct Case {
        const char* name;
        AdhkarSurahAudio& audio;
        int surah;
        bool stream;
        bool playable;
    };
    const Case cases[] = {
        {"installed", surahs, 36, false, true},
        {"neither installed nor streamed", surahs, 67, false, false},
        {"streamed", surahs, 67, true, true},
        {"not on the shelf", surahs, 68, true, false},
        {"below the first surah", surahs, 0, true, false},
        {"past the last surah", surahs, 115, true, false},
        {"no recitation controller yet", noController, 36, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row because the instance is shared: a row without streaming would
        // otherwise inherit the source of the row before. This is what parts the two rows for
        // surah 67.
        mushafcore::ReciterStreams::instance().setSource(c.stream ? &stream : nullptr);
        EXPECT_EQ(c.audio.canPlay(c.surah), c.playable);
        // The player was built on `surahs`, so the row that uses noController cannot be asked
        // through it.
        if (&c.audio == &surahs) {
            EXPECT_EQ(adhkar.canPlay(AdhkarClip{c.surah, std::nullopt}), c.playable) << "the player asks the same";
        }
        // The quick answer of canPlay() and the awaited source must agree for each row. The host
        // is online throughout this test, so reachability does not come between them.
        const std::optional<QUrl> source = test::wait(c.audio.source(c.surah));
        EXPECT_EQ(source.has_value(), c.playable);
    }
}

TEST_F(AdhkarReaderAudioTest, ASurahDhikrStopsTheReciterAndPlaysTheInstalledFile)
{
    // The reader and the dhikr use the same surah and file here, so the checks on the two backends
    // are what show that the sound has moved from one to the other.
    readerRecites();
    const QString key = QStringLiteral("adhkar_sleep/mulk");
    test::wait(adhkar.toggle(key, AdhkarClip{36, std::nullopt}));
    test::settle();
    EXPECT_FALSE(readerPlayer.playing()) << "the reader's recitation never plays over a dhikr";
    EXPECT_FALSE(ctrl.state().playing.get());
    ASSERT_TRUE(adhkarBackend);
    EXPECT_EQ(adhkarBackend->playlist(), QList<QUrl>{QUrl::fromLocalFile(kInstalledFile)});
    advance(1s);
    EXPECT_TRUE(adhkarBackend->playing());
    EXPECT_EQ(adhkar.stateFor(key), AdhkarAudioState::playing);
}

TEST_F(AdhkarReaderAudioTest, AStreamedSurahPlaysItsAddressAndAnOfflineOneNothing)
{
    mushafcore::ReciterStreams::instance().setSource(&stream);
    const QString key = QStringLiteral("adhkar_sleep/mulk");
    test::wait(adhkar.toggle(key, AdhkarClip{67, std::nullopt}));
    advance(1s);
    ASSERT_TRUE(adhkarBackend);
    EXPECT_EQ(adhkarBackend->playlist(), QList<QUrl>{QUrl(QStringLiteral("https://surahs.test/067.mp3"))});
    EXPECT_EQ(adhkar.stateFor(key), AdhkarAudioState::playing);

    // Stopped before the same key is toggled again, so the second toggle is a fresh start and not
    // a toggle of the sounding clip.
    test::wait(adhkar.stop());
    // The shelf still lists surah 67 with its address; only reachable() now answers no. Ending in
    // idle therefore shows that the host's answer counts, not just the address.
    stream.online = false;
    test::wait(adhkar.toggle(key, AdhkarClip{67, std::nullopt}));
    test::settle();
    EXPECT_EQ(adhkar.stateFor(key), AdhkarAudioState::idle) << "no source: back to idle";
}

TEST_F(AdhkarReaderAudioTest, APausedRecitationKeepsItsPlaceAndANoSourceSurahLeavesTheReaderAlone)
{
    // This test sets no stream source and 67 is not installed, so the first toggle finds nothing
    // to play while the reader is sounding.
    readerRecites();
    // A surah with no source never reaches the reader.
    test::wait(adhkar.toggle(QStringLiteral("adhkar_sleep/x"), AdhkarClip{67, std::nullopt}));
    test::settle();
    EXPECT_TRUE(readerPlayer.playing());
    EXPECT_EQ(adhkar.stateFor(QStringLiteral("adhkar_sleep/x")), AdhkarAudioState::idle);

    // A paused recitation is not stopped: it stays loaded where it was.
    test::wait(ctrl.pausePlayer());
    // Compared again after advance(1s), which moves the reader's clock too. An equal position thus
    // means that the recitation is still paused, not that its time stood still.
    const auto pausedAt = readerPlayer.position();
    test::wait(adhkar.toggle(QStringLiteral("adhkar_sleep/mulk"), AdhkarClip{36, std::nullopt}));
    advance(1s);
    EXPECT_EQ(adhkar.stateFor(QStringLiteral("adhkar_sleep/mulk")), AdhkarAudioState::playing);
    EXPECT_EQ(readerPlayer.playlist(), QList<QUrl>{QUrl::fromLocalFile(kInstalledFile)});
    EXPECT_NE(readerPlayer.processingState(), mushafcore::ProcessingState::idle);
    EXPECT_EQ(readerPlayer.position(), pausedAt);
}

} // namespace
} // namespace zorva
