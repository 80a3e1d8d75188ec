// The media session's handler over the recitation controller on the scripted
// fake player: the system's transport commands, the media browser's playback and
// the items the session shows.

#include "mushafcore/audio_handler.h"

#include "audio/constants/quran_content_ids.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/testing/recitation_fixture.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mushafcore {
namespace {

// Drives the handler that belongs to the rig's controller, so a command passes through the real
// controller and ends at the scripted player.
class AudioHandlerTest : public ::testing::Test, protected testing::RecitationRig {
protected:
    void TearDown() override
    {
        zorva::test::wait(ctrl.stopAllAudio());
        // The label language is shared by the whole process; left set, it would change the titles
        // in the next test.
        AudioHandler::setLabelLanguage(QString());
        zorva::test::settle();
    }

    static ReaderInfo surahReciter(int index) { return ReadersConstants::activeSurah().at(index); }
    static ReaderInfo ayahReciter(int index) { return ReadersConstants::activeAyah().at(index); }
    // Surah numbers start at 1 and list positions at 0; uq() makes the same shift for ayahs.
    const SurahModel& surah(int number) const { return reader.surahs().at(std::size_t(number - 1)); }
    // The ayah's own number field, which the ayah items use as their id, rather than its place in
    // the surah.
    int uq(int surahNumber, int ayah) const { return surah(surahNumber).ayahs.at(std::size_t(ayah - 1)).number; }

    // A surah file of surah reciter `reciter`, a minute long.
    void installSurah(int reciter, int number)
    {
        const ReaderInfo info = surahReciter(reciter);
        const QString path = QStringLiteral("/recitations/%1/%2.mp3").arg(info.readerNamePath).arg(number);
        // The content entry and the player's script must hold the same path, or the file found
        // would have no scripted media behind it.
        content.files.insert(QuranContentIds::reciterSurah(info.readerNamePath, ReadersConstants::surahFileName(number)),
                             path);
        content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::surah, info));
        player.script(QUrl::fromLocalFile(path), testing::FakeMedia{60s});
    }
    void installAyah(const ReaderInfo& reciter, int surahNumber, int ayah)
    {
        // Surah and ayah are each padded to three digits: surah 2, ayah 3 gives "002003.mp3".
        const QString clip =
            QStringLiteral("%1%2.mp3").arg(surahNumber, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
        const QString path = QStringLiteral("/clips/%1/%2").arg(reciter.readerNamePath, clip);
        content.files.insert(QuranContentIds::reciterAyah(reciter.readerNamePath, clip), path);
        player.script(QUrl::fromLocalFile(path), testing::FakeMedia{5s});
    }
    void advance(Micros span)
    {
        // Moves both clocks together in 20 ms steps and lets pending work run after each, so 1 s
        // takes 50 steps. A span that is no multiple of 20 ms is rounded up.
        for (Micros done{}; done < span; done += 20ms) {
            playerClock.advance(20ms);
            ctrlClock.advance(20ms);
            zorva::test::settle();
        }
    }
    void run(QCoro::Task<> task) { zorva::test::wait(std::move(task)); }

    // The rig is a base class, so ctrl exists before this reference is bound.
    AudioHandler& handler = ctrl.audioHandler();
};

TEST_F(AudioHandlerTest, ASystemPlayCommandNeedsAUserSession)
{
    installSurah(0, 1);
    zorva::test::LogCapture log;
    run(ctrl.onInit());
    // The player is made ready first, so the refusal that follows can come only from the missing
    // user session and not from an empty player.
    ASSERT_EQ(player.processingState(), ProcessingState::ready) << "the last surah waits, paused";

    run(handler.play());
    EXPECT_FALSE(player.playing()) << "a media key before the user played anything starts nothing";
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[AudioHandler] Ignoring external play()")).size(), 1);

    // Started through the controller, as the user would; this is what opens the session that the
    // later system commands rely on.
    run(ctrl.listenToSurah(1));
    ASSERT_TRUE(player.playing());
    run(handler.pause());
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(ctrl.state().playing.get());
    // The middle button offers the opposite of what is happening: play while paused, pause once
    // playing.
    EXPECT_EQ(handler.playbackState().controls,
              (QList<MediaControl>{MediaControl::skipToPrevious, MediaControl::play, MediaControl::skipToNext}));
    run(handler.play());
    EXPECT_TRUE(player.playing()) << "the user's own session goes on";
    EXPECT_TRUE(ctrl.state().playing.get());
    EXPECT_EQ(handler.playbackState().controls.at(1), MediaControl::pause);

    // Stopping ends the session: the next system play is ignored again.
    run(handler.stop());
    EXPECT_EQ(player.processingState(), ProcessingState::idle);
    run(handler.play());
    EXPECT_FALSE(player.playing());
}

TEST_F(AudioHandlerTest, NextAndPreviousStopAtTheEndsOfTheQuran)
{
    // The neighbours 113 and 2 are installed as well, so that the skips away from either end have
    // a file to open.
    for (const int number : {1, 2, 113, 114})
        installSurah(0, number);
    run(ctrl.listenToSurah(114));
    // The surah number alone could not tell a skip that did nothing from one that reopened 114;
    // the serial can.
    const quint64 serial = ctrl.sourceSerial();
    run(handler.skipToNext());
    EXPECT_EQ(ctrl.listeningSurahNumber(), 114);
    EXPECT_EQ(ctrl.sourceSerial(), serial) << "nothing was reopened";
    run(handler.skipToPrevious());
    EXPECT_EQ(ctrl.listeningSurahNumber(), 113);

    run(ctrl.listenToSurah(1));
    const quint64 first = ctrl.sourceSerial();
    run(handler.skipToPrevious());
    EXPECT_EQ(ctrl.listeningSurahNumber(), 1);
    EXPECT_EQ(ctrl.sourceSerial(), first);
    run(handler.skipToNext());
    EXPECT_EQ(ctrl.listeningSurahNumber(), 2);
    EXPECT_TRUE(player.playing());
}

TEST_F(AudioHandlerTest, TheListenedSurahsItemTakesTheLanguageAndThePlayersDuration)
{
    installSurah(0, 2);
    // Keyed by the reciter's listed name, with the Arabic name first and the English one second.
    ReciterNames::overrides().insert(surahReciter(0).name, {surahReciter(0).name, QStringLiteral("Reciter Zero")});
    // Set before listening starts, since the item's texts are expected in the language of that
    // moment; the Arabic half below listens again for the same reason.
    AudioHandler::setLabelLanguage(QStringLiteral("en"));
    run(ctrl.listenToSurah(2));
    ASSERT_TRUE(handler.mediaItem());
    const MediaItem& item = *handler.mediaItem();
    EXPECT_EQ(item.id, QStringLiteral("2"));
    EXPECT_EQ(item.title, surah(2).englishName);
    EXPECT_EQ(item.album, QStringLiteral("The Holy Quran • %1 ayahs").arg(surah(2).ayahs.size()));
    EXPECT_EQ(item.artist, QStringLiteral("Reciter Zero"));
    // The length scripted in installSurah, which reached the item by way of the player.
    EXPECT_EQ(item.duration, std::optional<Micros>(60s));
    // Reciter pictures have no address the session could show.
    EXPECT_FALSE(item.artUri);

    AudioHandler::setLabelLanguage(QStringLiteral("ar"));
    run(ctrl.listenToSurah(2));
    EXPECT_EQ(handler.mediaItem()->title, surah(2).name);
    EXPECT_EQ(handler.mediaItem()->album, QStringLiteral("القرآن الكريم، %1 آية").arg(surah(2).ayahs.size()));
}

TEST_F(AudioHandlerTest, AnAyahQueueOfTheInstalledClips)
{
    // The browser call below names surah reciter 0, but the clips played are those of the ayah
    // reciter matched to it, so they are installed under that one.
    const ReaderInfo reciter = ctrl.ayahReaderForSurahReciter(0);
    for (int ayah = 3; ayah <= 7; ++ayah)
        installAyah(reciter, 2, ayah);

    struct Case {
        int startAyah;
        int index;
        int ayah;
    };
    // Clips 3 to 7 exist. Starting at ayah 1 falls forward to the first clip, ayah 3 at index 0;
    // starting at ayah 5 gives index 5 - 3 = 2.
    for (const Case c : {Case{1, 0, 3}, Case{5, 2, 5}}) {
        run(ctrl.playSurahAyahsFromMediaBrowser(2, 0, c.startAyah));
        EXPECT_EQ(handler.queue().size(), 5) << "from ayah " << c.startAyah;
        EXPECT_EQ(player.count(), 5);
        EXPECT_EQ(player.currentIndex(), c.index);
        EXPECT_TRUE(player.playing());
        ASSERT_TRUE(handler.mediaItem());
        EXPECT_EQ(handler.mediaItem()->id, QString::number(uq(2, c.ayah)));
        // The album shows the ayah's place in its surah, while the id above uses its own number.
        EXPECT_EQ(handler.mediaItem()->album,
                  QStringLiteral("الآية %1 من %2").arg(c.ayah).arg(surah(2).ayahs.size()));
        EXPECT_FALSE(ctrl.state().surahMode);
    }

    // One previous command restarts the clip; a second one within 800 ms goes back one.
    advance(1s);
    // The clip has run for a second, so a position of zero shows a real restart; the index stays
    // at 2.
    run(handler.skipToPrevious());
    EXPECT_EQ(player.currentIndex(), 2);
    EXPECT_EQ(player.position(), Micros::zero());
    // Only the controller's clock moves, because press times are read from it. 500 ms is within
    // the limit, so the index goes from 2 to 1.
    ctrlClock.advance(500ms);
    run(handler.skipToPrevious());
    EXPECT_EQ(player.currentIndex(), 1);
    EXPECT_EQ(handler.mediaItem()->id, QString::number(uq(2, 4))) << "the item follows the player's index";
    // Counted from the press just before, not from the first one: 900 ms is over the limit, so the
    // clip restarts.
    ctrlClock.advance(900ms);
    run(handler.skipToPrevious());
    EXPECT_EQ(player.currentIndex(), 1) << "too late for a double press";

    // Two steps from index 1 reach index 3, which holds ayah 3 + 3 = 6.
    run(handler.skipToNext());
    run(handler.skipToNext());
    EXPECT_EQ(player.currentIndex(), 3);
    EXPECT_EQ(handler.mediaItem()->id, QString::number(uq(2, 6)));
}

TEST_F(AudioHandlerTest, AnAyahQueueWithoutClipsDoesNothing)
{
    installSurah(0, 1);
    // A surah is playing beforehand, so there is an item that a failed ayah request could have
    // replaced.
    run(ctrl.listenToSurah(1));
    run(ctrl.playSurahAyahsFromMediaBrowser(3, 0));
    EXPECT_TRUE(handler.queue().isEmpty());
    ASSERT_TRUE(handler.mediaItem());
    EXPECT_EQ(handler.mediaItem()->id, QStringLiteral("1")) << "no ayah item was published";
}

TEST_F(AudioHandlerTest, BrowserIdsStartWhatTheyName)
{
    // Surah 114 is installed for reciter 2 because the id's surah 200 is brought down to 114
    // before playing.
    installSurah(2, 114);
    installSurah(0, 5);
    run(handler.playFromMediaId(QStringLiteral("surah/2/200")));
    EXPECT_EQ(ctrl.state().surahReaderIndex.get(), 2);
    EXPECT_EQ(ctrl.listeningSurahNumber(), 114);
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(ctrl.hasUserSession());
    // The reciter chosen through the browser is also stored.
    EXPECT_EQ(box.get(QStringLiteral("SURAH_READER_INDEX")), nlohmann::ordered_json(2));

    const quint64 serial = ctrl.sourceSerial();
    run(handler.playFromMediaId(QStringLiteral("surah/1/2/3")));
    run(handler.playFromMediaId(QStringLiteral("reciter/1")));
    EXPECT_EQ(ctrl.sourceSerial(), serial) << "malformed ids start nothing";

    // "x" is read as reciter 0, so this plays the second file installed above and moves the
    // selection back from reciter 2.
    run(handler.playFromMediaId(QStringLiteral("surah/x/5")));
    EXPECT_EQ(ctrl.state().surahReaderIndex.get(), 0);
    EXPECT_EQ(ctrl.listeningSurahNumber(), 5);
}

TEST_F(AudioHandlerTest, TheResumeEntryNeedsALastSurahTheListHolds)
{
    installSurah(0, 3);
    // No surah has the number 999, so there is neither resume data nor an item for the id.
    box.put(QStringLiteral("LAST_SURAH"), 999);
    EXPECT_EQ(ctrl.mediaBrowserResumeInfo(), MediaBrowserResume{});
    EXPECT_FALSE(zorva::test::wait(handler.getMediaItem(QStringLiteral("resume"))));

    AudioHandler::setLabelLanguage(QStringLiteral("en"));
    box.put(QStringLiteral("LAST_SURAH"), 3);
    // The stored index starts at 0, so surah 3 goes with index 2.
    box.put(QStringLiteral("SELECTED_SURAH_INDEX"), 2);
    // Stored in whole seconds: playback is expected to take up again at 12 s.
    box.put(QStringLiteral("LAST_POSITION"), 12);
    EXPECT_EQ(ctrl.mediaBrowserResumeInfo(), (MediaBrowserResume{true, 3, surah(3).englishName}));
    // The entry must come first in the root, with the surah's name as its album.
    const QList<MediaItem> root = zorva::test::wait(handler.getChildren(QStringLiteral("root")));
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(root.first().id, QStringLiteral("resume"));
    EXPECT_EQ(root.first().album, surah(3).englishName);

    run(handler.playFromMediaId(QStringLiteral("resume")));
    EXPECT_EQ(ctrl.listeningSurahNumber(), 3);
    EXPECT_EQ(player.position(), 12s);
    EXPECT_TRUE(player.playing());
}

} // namespace
} // namespace mushafcore
