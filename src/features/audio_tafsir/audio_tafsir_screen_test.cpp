// The audio tafsir screen over a signed fixture pack and a scripted media
// backend: the playable surahs, a part playing with its ayat pane and the
// written tafsir's groups, the download panel, the stored choice, and the
// streamed collection with its feed unreachable. Both directions, with pictures.

#include "features/audio_tafsir/audio_tafsir_player.h"
#include "features/audio_tafsir/audio_tafsir_screen.h"
#include "features/audio_tafsir/audio_tafsir_widgets.h"
#include "features/audio_tafsir/mukhtasar_player.h"
#include "features/audio_tafsir/tafsir_ayat_pane.h"

#include "base/async.h"
#include "content/download/content_downloader.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/gzip_bytes.h"
#include "support/http_test_server.h"
#include "support/refused_port.h"
#include "support/scripted_streams.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/json.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/surah_ayah_counts.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {
namespace {

using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;

// Shared by the scripted backend and the test feed, so the address the feed hands out is one the
// backend knows.
const QUrl kEpisodeFive(QStringLiteral("https://podcast.example/ep/005.mp3"));

// The names carry surah and ayah range; "002.mp3" is a whole surah. Two ranges overrun on purpose:
// 250-300 ends past surah 2's 286 ayat, and 90-95 lies wholly past surah 36's 83.
const char* const kPartFiles[] = {"002-1-5.mp3", "002-250-300.mp3", "002.mp3", "036-90-95.mp3"};

// Neutral stand-ins for the Quran text: the screen is tested, not the data.
QCoro::Task<QList<TafsirAyah>> placeholderAyat(int surah)
{
    // The ayah counts and absolute numbers are the real ones and just the text is made up, so
    // spans and clamping are checked against true surah lengths.
    QList<TafsirAyah> ayat;
    for (int ayah = 1; ayah <= mushafcore::surahAyahCount(surah); ++ayah)
        ayat.append({ayah, QStringLiteral("ayah text %1").arg(ayah), mushafcore::absoluteAyahNumber(surah, ayah)});
    co_return ayat;
}

// Runs the real screen over a temporary content root, hand-driven clocks and replaced process-wide
// hooks. SetUp() saves the hooks it replaces and TearDown() puts them back, so one test does not
// leak into the next. A test installs the packs it needs, calls open(), and moves playback on with
// run().
class AudioTafsirScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The surah names come from the Quran text, which an earlier test may have left
        // loading: it must not land halfway through this one, between a name shown and one checked.
        test::wait(mushafcore::QuranCtrl::instance().ensureCoreDataLoaded());
        // The index is kept beyond one screen, so one read by an earlier test would otherwise
        // stand in for the seed installed below.
        AudioTafsirLibrary::forgetIndex();
        savedCreate = AudioTafsirPlayer::createPlayer();
        savedSilence = AudioTafsirPlayer::silenceReader();
        savedAyat = TafsirAyatSource::load();
        // The part addresses are looked up when a backend is made, not here, because the audio
        // pack is installed later by the tests that want it.
        AudioTafsirPlayer::createPlayer() = [this] {
            auto backend = std::make_unique<FakeMediaBackend>(engineClock);
            for (const char* file : kPartFiles)
                backend->script(partUrl(QString::fromLatin1(file)), FakeMedia{60s, 1s});
            return std::unique_ptr<mushafcore::MediaBackend>(std::move(backend));
        };
        // There is no recitation to silence, so this completes at once.
        AudioTafsirPlayer::silenceReader() = []() -> QCoro::Task<> { co_return; };
        TafsirAyatSource::load() = [](int surah) { return placeholderAyat(surah); };
        // open() makes the screen directly, without the wait in openAudioTafsir(), so the settings
        // have to be ready beforehand.
        test::wait(settings.ensureLoaded());

        // The seed lists one part whose file the pack lacks: surah 18 is not playable.
        Json records = Json::array();
        // The surah number is read from the first three characters: "036-90-95.mp3" gives 36.
        for (const char* file : kPartFiles)
            records.push_back({{"sura_id", QString::fromLatin1(file).left(3).toInt()},
                               {"url", std::string("https://audio.example/sarmad/") + file}});
        records.push_back({{"sura_id", 18}, {"url", "https://audio.example/sarmad/018.mp3"}});
        const Json seed{{"tafasir", Json{{"soar", records}}}};
        // This pack also provides the "library" prefix, without which the screen would not offer
        // the long collection at all.
        ASSERT_TRUE(packs.install("library.seed", {"library"}, {{kAudioTafsirSeedId, jsonBytes(seed)}}));

        // The interface's download queue, so the screen's offer is the real pack button. No
        // server: nothing is fetched, and a pack no catalog has described yet is offered.
        SharedContentDownloads::setMaker([this] {
            SharedContentDownloads::Parts parts;
            parts.downloader = std::make_unique<ContentDownloader>(packs.root().paths().downloads, QUrl(),
                                                                   10ms, &test::directClient,
                                                                   ContentDownloader::FreeBytes{}, clock);
            // Made after the downloader, which it takes by reference.
            parts.downloads = std::make_unique<ContentDownloads>(
                packs.root(), *parts.downloader, [] { return QStringLiteral("1.4.2+57"); }, clock);
            return parts;
        });
    }
    void TearDown() override
    {
        // Dropped before the base class tears down its window, so no stale pointer is left.
        screen = nullptr;
        // The window goes while the replaced hooks are still in place; they are restored after it.
        WindowScreenTest::TearDown();
        SharedContentDownloads::setMaker({});
        AudioTafsirPlayer::createPlayer() = savedCreate;
        AudioTafsirPlayer::silenceReader() = savedSilence;
        TafsirAyatSource::load() = savedAyat;
        AudioTafsirLibrary::forgetIndex();
    }

    void installAudio()
    {
        QList<test::TestPackFile> files;
        for (const char* file : kPartFiles)
            files.append({QString::fromLatin1(kAudioTafsirPartsPrefix) + u'/' + QString::fromLatin1(file), "mp3"});
        ASSERT_TRUE(packs.install(kAudioTafsirPackId, {kAudioTafsirPartsPrefix}, files));
    }
    void installWritten()
    {
        // Ayat 250 to 252 share one commentary; 253 has its own of many lines; 254 has none.
        Json list = Json::array();
        for (int ayah = 250; ayah <= 252; ++ayah)
            list.push_back({{"sura", 2}, {"aya", ayah}, {"text", "shared commentary<br/>second line"}});
        // Six lines are enough to be folded, while the two lines of the shared commentary are not;
        // the first test relies on both.
        list.push_back({{"sura", 2}, {"aya", 253}, {"text", "one<br/>two<br/>three<br/>four<br/>five<br/>six"}});
        ASSERT_TRUE(packs.install(WrittenTafsir::kPackId, {"tafsir/sarmad.json.gz"},
                                  {{WrittenTafsir::kContentId, test::gzipBytes(jsonBytes(list))}}));
    }
    // Gives an empty address when the pack that holds the file is not installed.
    QUrl partUrl(const QString& file)
    {
        const std::optional<ContentRef> found =
            packs.root().locate(QString::fromLatin1(kAudioTafsirPartsPrefix) + u'/' + file);
        return found ? QUrl::fromLocalFile(std::get<FileContent>(*found).file) : QUrl();
    }
    // Opens the screen in a window at a fixed size. The options reach the streamed player alone:
    // the screen makes the long collection's player without them. They are copied during
    // construction, so a local is enough.
    void open(MukhtasarStream* feed = nullptr)
    {
        StreamPlayerOptions options;
        options.focus = &focus;
        options.sleepTimer = &timer;
        options.clock = &clock;
        screen = new AudioTafsirScreen(&packs.root(), settings, feed, &options);
        showInWindow(screen, {}, QSize(1280, 800));
        test::settle();
    }
    // Moves the engine clock and the service clock together in steps of 100ms, so neither runs
    // ahead of the other by more than one step. A span of 1200ms takes 12 steps; one that is not a
    // multiple of 100ms is rounded up.
    void run(std::chrono::milliseconds span)
    {
        for (auto done = 0ms; done < span; done += 100ms) {
            engineClock.advance(100ms);
            clock.advanceAndSettle(100ms);
        }
        test::settle();
    }
    // The audio pack's download button, when the screen shows it.
    PackDownloadButton* shownAudioOffer() const
    {
        // Visibility is tested because a discarded panel is hidden at once but stays a child until
        // its deferred deletion.
        for (PackDownloadButton* button : screen->findChildren<PackDownloadButton*>())
            if (button->packId() == QString::fromLatin1(kAudioTafsirPackId) && button->isVisible())
                return button;
        return nullptr;
    }
    QStringList tileSurahs() const
    {
        QStringList surahs;
        for (AudioTafsirSurahTile* tile : screen->surahList()->tiles())
            surahs.append(QString::number(tile->surah()));
        return surahs;
    }

    // The order of these members matters: the settings, the focus and the timer take the clock,
    // and the streams take the engine clock, so both clocks are declared before their users.
    test::SignedPackRoot packs;
    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore settings{dir.path(), clock};
    AlertAudioFocus focus{clock};
    SleepTimer timer{clock};
    mushafcore::testing::ManualPlaybackClock engineClock;
    std::function<std::unique_ptr<mushafcore::MediaBackend>()> savedCreate;
    std::function<QCoro::Task<>()> savedSilence;
    TafsirAyatSource::Loader savedAyat;
    // The streamed collection never gets as far as an engine here: its feed is unreachable.
    test::ScriptedStreams streams{engineClock, [](FakeMediaBackend& backend) {
                                      backend.script(kEpisodeFive, FakeMedia{600s});
                                  }};
    // Not owned here; the window it is shown in is torn down by the base class.
    AudioTafsirScreen* screen = nullptr;
};

// Follows one part from the list to the stop button: loading, playing, the ayat pane with its
// commentary cards, a move to the previous part, and the end of playback.
TEST_P(AudioTafsirScreenTest, APartPlaysAndItsAyatPaneShowsTheClampedSpanWithTheWrittenTafsir)
{
    installAudio();
    installWritten();
    open();
    // The index may be read asynchronously, so the view is waited for and not checked straight
    // after open().
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"sarmad"; }));
    EXPECT_TRUE(screen->collectionSwitch()->isVisible());
    EXPECT_EQ(tileSurahs(), (QStringList{"2", "36"})) << "surah 18's part is not in the pack";
    EXPECT_EQ(screen->ayatPane(), nullptr) << "nothing plays yet";
    EXPECT_EQ(screen->playerBar(), nullptr);
    shoot("audio_tafsir_list");

    auto* pane = qobject_cast<AudioTafsirPartsPane*>(screen->middlePane());
    ASSERT_NE(pane, nullptr);
    // Three of the four installed files belong to surah 2.
    ASSERT_EQ(pane->rows().size(), 3);
    // The whole surah first, then by first ayah.
    EXPECT_EQ(pane->rows().at(0)->label(), en("The whole surah", "السورة كاملة"));
    // The row keeps the range as the file states it; the ayat pane further down shows it clamped.
    EXPECT_EQ(pane->rows().at(2)->label(), en("Ayat 250–300", "الآيات ٢٥٠–٣٠٠"));
    EXPECT_EQ(pane->rows().at(2)->toolTip(), en("Play Ayat 250–300", "تشغيل الآيات ٢٥٠–٣٠٠"));

    // Row 2 is 250-300: it comes last in the sorted rows, though its file is second in kPartFiles.
    QTest::mouseClick(pane->rows().at(2), Qt::LeftButton);
    // Handles pending events without moving the engine clock, so the part is caught while still
    // loading.
    test::settle();
    EXPECT_TRUE(screen->sarmadPlayer()->loading());
    EXPECT_EQ(pane->rows().at(2)->statusText(), en("Connecting…", "جارٍ الاتصال…"));
    auto* bar = screen->playerBar();
    ASSERT_NE(bar, nullptr);
    // The bar's buttons are numbered: 0 goes to the previous part, 1 plays, 2 goes to the next and
    // 3 stops.
    EXPECT_FALSE(bar->button(1)->isEnabled()) << "no play while the part loads";
    // Long enough for the scripted part to finish loading and start.
    run(1200ms);
    ASSERT_TRUE(screen->sarmadPlayer()->playing());
    EXPECT_EQ(pane->rows().at(2)->iconName(), QStringLiteral("pause_circle"));
    EXPECT_EQ(bar->subtitle()->text(), en("Part 3 of 3", "المقطع ٣ من ٣"));
    EXPECT_TRUE(bar->button(0)->isEnabled());
    EXPECT_FALSE(bar->button(2)->isEnabled()) << "the last part has no next";
    EXPECT_NE(bar->seekBar(), nullptr);
    EXPECT_EQ(screen->surahList()->tile(2)->isPlaying(), true);

    // Ayat 250-300 of a surah of 286 ayat show as 250-286.
    TafsirAyatPane* ayat = screen->ayatPane();
    ASSERT_NE(ayat, nullptr);
    // The ayat and the written tafsir load separately, and the cards are final only when both have
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ayat->view() == u"list" && ayat->writtenStatus() ==
                                                                            WrittenTafsirLoad::Status::ready; }));
    test::settle();
    EXPECT_EQ(ayat->span(), (AyahSpan{250, 286}));
    // The wait was read out; the list is headed for screen readers.
    EXPECT_GE(ayat->loadingRegion().readings(), 1);
    EXPECT_EQ(ayat->findChild<QWidget*>(QStringLiteral("tafsirAyatLoading"))->accessibleName(),
              en("Loading the ayat…", "جارٍ تحميل الآيات…"));
    auto* heading = ayat->findChild<QWidget*>(QStringLiteral("tafsirAyatTitle"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(heading)->role(), QAccessible::Heading);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Name),
              en("The ayat explained", "الآيات المشروحة"));
    EXPECT_TRUE(ayat->spanLine()->text().endsWith(en("Ayat 250–286", "الآيات ٢٥٠–٢٨٦")));
    // 250-286 is 37 ayat. Three share a card, 253 has its own, and 254 to 286 give 33 more, 35
    // cards in all.
    ASSERT_EQ(ayat->cards().size(), 1 + 1 + 33) << "250-252, 253, then one card an ayah";
    // Shown with a line separator, which the text layout breaks at.
    EXPECT_EQ(ayat->cards().at(0)->folded()->text()->text(), QString::fromUtf8("shared commentary\u2028second line"));
    // Card 2 is ayah 254, the first without a commentary.
    EXPECT_EQ(ayat->cards().at(2)->noTafsirText()->text(),
              en("Al-Sarmad gives no tafsir for this ayah.", "لا يورد السرمدي تفسيرًا لهذه الآية."));
    EXPECT_FALSE(ayat->cards().at(0)->folded()->toggleButton()->isVisible()) << "two lines fit";
    TafsirFoldedText* folded = ayat->cards().at(1)->folded();
    ASSERT_TRUE(folded->toggleButton()->isVisible()) << "six lines are folded";
    EXPECT_EQ(folded->toggleButton()->text(), en("More", "المزيد"));
    QTest::mouseClick(folded->toggleButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(folded->text()->maxLines(), 0) << "unfolded, all of it shows";
    EXPECT_EQ(folded->toggleButton()->text(), en("Less", "أقل"));
    // The set holds ayah numbers and not card positions: the card at index 1 is ayah 253.
    EXPECT_EQ(ayat->expanded(), QSet<int>{253});
    const QString reference = rtl() ? QString::fromUtf8("[%1: ٢٥٠–٢٥٢]") : QStringLiteral("[%1: 250–252]");
    // A card for several ayat copies their texts joined by spaces, and its reference names the
    // whole range.
    EXPECT_TRUE(ayat->cards().at(0)->copyText().contains(
        QString::fromUtf8("\uFD3Fayah text 250 ayah text 251 ayah text 252\uFD3E ") +
        reference.arg(audioTafsirSurahName(screen, 2))));
    EXPECT_TRUE(ayat->cards().at(0)->copyText().endsWith(en("\n— Tafsir al-Sarmad", "\n— تفسير السرمدي")));
    shoot("audio_tafsir_playing");

    // Another part of the same surah keeps the pane and moves its span.
    QTest::mouseClick(bar->button(0), Qt::LeftButton);
    run(1200ms);
    // The same pointer shows that the pane was given new inputs and not built again.
    EXPECT_EQ(screen->ayatPane(), ayat);
    EXPECT_EQ(ayat->span(), (AyahSpan{1, 5}));
    EXPECT_TRUE(ayat->expanded().isEmpty()) << "a new span folds everything again";
    EXPECT_EQ(bar->subtitle()->text(), en("Part 2 of 3", "المقطع ٢ من ٣"));

    // Stop: no bar and no ayat pane.
    QTest::mouseClick(screen->playerBar()->button(3), Qt::LeftButton);
    test::settle();
    // Both accessors give null as soon as the screen lets go of the widgets, whether or not their
    // deferred deletion has run.
    EXPECT_EQ(screen->playerBar(), nullptr);
    EXPECT_EQ(screen->ayatPane(), nullptr);
}

// The part is 90-95 in a surah of 83 ayat. Its end is clamped to 83 and its start is then clamped
// to that end, which leaves 83-83 and not an empty or reversed span.
TEST_P(AudioTafsirScreenTest, ARangeStartingPastTheSurahsEndCollapsesToItsLastAyah)
{
    installAudio();
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"sarmad"; }));
    // Selecting a surah replaces the middle pane, so the pane is fetched after this click.
    QTest::mouseClick(screen->surahList()->tile(36), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(screen->sarmadPlayer()->current()) << "selecting a surah does not play it";
    auto* pane = qobject_cast<AudioTafsirPartsPane*>(screen->middlePane());
    ASSERT_TRUE(pane && pane->surah() == 36);
    EXPECT_FALSE(pane->intro()->playBelow()) << "room beside the titles";
    // The layout is checked in both directions, narrow and wide again, to show that the button
    // moves back beside the titles.
    window->resize(600, 800);
    test::settle();
    EXPECT_TRUE(pane->intro()->playBelow()) << "a narrow pane puts the button under the titles";
    window->resize(1280, 800);
    test::settle();
    EXPECT_FALSE(pane->intro()->playBelow());
    QTest::mouseClick(pane->intro()->playButton(), Qt::LeftButton);
    run(1200ms);
    ASSERT_NE(screen->ayatPane(), nullptr);
    EXPECT_EQ(screen->ayatPane()->span(), (AyahSpan{83, 83}));
    // The written tafsir was not installed in this test, so its load ends as missing while the
    // ayat still arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return screen->ayatPane()->view() == u"list" &&
               screen->ayatPane()->writtenStatus() == WrittenTafsirLoad::Status::missing;
    }));
    test::settle();
    EXPECT_TRUE(screen->ayatPane()->spanLine()->text().endsWith(en("Ayah 83", "الآية ٨٣")));
    // Without the written tafsir the heading offers it and the cards carry only ayat.
    EXPECT_EQ(screen->ayatPane()->writtenStatus(), WrittenTafsirLoad::Status::missing);
    EXPECT_NE(screen->ayatPane()->statusArea()->findChild<ZorvaText*>("tafsirWrittenMissing"), nullptr);
    // The span 83-83 holds a single ayah.
    EXPECT_EQ(screen->ayatPane()->cards().size(), 1);
    EXPECT_FALSE(screen->ayatPane()->cards().at(0)->copyText().contains(QStringLiteral("\n\n")));
    shoot("audio_tafsir_written_missing");
}

TEST_P(AudioTafsirScreenTest, WithoutTheAudioTheLongCollectionOffersItsDownloadAndTheChoiceIsStored)
{
    open();
    EXPECT_EQ(screen->view(), QStringLiteral("download")) << "no catalog loaded: the long collection is offered";
    EXPECT_TRUE(screen->collectionSwitch()->isVisible());
    EXPECT_FALSE(screen->collectionSwitch()->segments()->checkMark());
    PackDownloadButton* offer = shownAudioOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mode(), QStringLiteral("download"));
    ASSERT_NE(offer->actionButton(), nullptr);
    EXPECT_TRUE(offer->actionButton()->isVisible());
    EXPECT_EQ(offer->actionButton()->text(), en("Download", "تنزيل"));
    shoot("audio_tafsir_download");
    // Emits the control's signal directly instead of clicking. Position 1 is the streamed
    // collection and position 0 the long one.
    emit screen->collectionSwitch()->segments()->chosen(1);
    test::settle();
    EXPECT_EQ(screen->view(), QStringLiteral("mukhtasar"));
    // The choice is saved in the background after the view has changed, so the stored value is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.readString(kAudioTafsirCollectionKey) == u"mukhtasar"; }));
    // The streamed collection lists the whole Quran, whatever packs are installed.
    EXPECT_EQ(screen->surahList()->tiles().size(), 114);

    // The pack arrives: the registry's change brings the long collection.
    emit screen->collectionSwitch()->segments()->chosen(0);
    installAudio();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"sarmad"; }));
}

// Checks that one player hands over to the other: changing the collection on show leaves the
// stream alone, while starting a part stops it.
TEST_P(AudioTafsirScreenTest, APartStopsTheStreamedSurahAndTheBarAndPaneFollowIt)
{
    // The feed is answered by this function, so no network is used. Its one item is titled 005 and
    // serves surah 5.
    MukhtasarStream feed(QUrl(QStringLiteral("https://podcast.example/feed.rss")), [](QUrl) -> QCoro::Task<QString> {
        co_return QStringLiteral("<rss><item><title>005</title><enclosure url=\"%1\"/></item></rss>")
            .arg(kEpisodeFive.toString());
    });
    installAudio();
    // Stored before open(), because the screen reads the choice once, in its constructor.
    test::wait(writeAudioTafsirCollection(settings, AudioTafsirCollection::mukhtasar));
    open(&feed);
    QTest::mouseClick(screen->surahList()->tile(5), Qt::LeftButton);
    test::settle();
    // Fetched after the tile was clicked, since selecting surah 5 replaced the pane of surah 1.
    auto* streamed = qobject_cast<AudioTafsirMukhtasarPane*>(screen->middlePane());
    ASSERT_NE(streamed, nullptr);
    QTest::mouseClick(streamed->row(), Qt::LeftButton);
    run(500ms);
    ASSERT_EQ(screen->mukhtasarPlayer().status(), MukhtasarStatus::playing);
    ASSERT_TRUE(qobject_cast<AudioTafsirMukhtasarBar*>(screen->playerBar()));
    // A streamed surah has no range of its own, so the span runs from 1 to the surah's last ayah,
    // here 120.
    EXPECT_EQ(screen->ayatPane()->span(), (AyahSpan{1, 120})) << "surah 5 whole";

    // Switching the collection leaves the stream playing.
    emit screen->collectionSwitch()->segments()->chosen(0);
    // The content is rebuilt for the long collection; the bar is not, because the kind of active
    // player has not changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"sarmad"; }));
    EXPECT_EQ(screen->mukhtasarPlayer().status(), MukhtasarStatus::playing);
    EXPECT_TRUE(qobject_cast<AudioTafsirMukhtasarBar*>(screen->playerBar()));

    // A part of surah 2 stops the stream first; the bar and the pane follow the part.
    auto* pane = qobject_cast<AudioTafsirPartsPane*>(screen->middlePane());
    ASSERT_NE(pane, nullptr);
    // Row 1 is the part for ayat 1-5, after the whole surah in row 0.
    QTest::mouseClick(pane->rows().at(1), Qt::LeftButton);
    run(1200ms);
    // playSarmad() waits for the stream to stop before it starts the part, so the streamed player
    // has no surah left by now.
    EXPECT_EQ(screen->mukhtasarPlayer().surah(), std::nullopt);
    EXPECT_EQ(screen->mukhtasarPlayer().stream().status(), StreamStatus::idle);
    EXPECT_TRUE(screen->sarmadPlayer()->playing());
    test::settle();
    EXPECT_TRUE(qobject_cast<AudioTafsirNowPlayingBar*>(screen->playerBar()));
    ASSERT_NE(screen->ayatPane(), nullptr);
    EXPECT_EQ(screen->ayatPane()->surah(), 2);
    // The pane has moved from the whole of surah 5 to the part's own range in surah 2.
    EXPECT_EQ(screen->ayatPane()->span(), (AyahSpan{1, 5}));
}

// Covers the path from the registry's change signal to a stopped player: the screen finds a
// current part without an installed pack, stops it, and falls back to the download panel.
TEST_P(AudioTafsirScreenTest, RemovingTheAudioPackWhileAPartPlaysStopsItAndOffersTheDownload)
{
    installAudio();
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"sarmad"; }));
    auto* pane = qobject_cast<AudioTafsirPartsPane*>(screen->middlePane());
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->rows().at(0), Qt::LeftButton);
    run(1200ms);
    ASSERT_TRUE(screen->sarmadPlayer()->playing());
    // Removed in the middle of playback, after the check above has shown that the part is really
    // running.
    ASSERT_TRUE(packs.uninstall(kAudioTafsirPackId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->view() == u"download"; }));
    EXPECT_EQ(screen->sarmadPlayer()->current(), std::nullopt);
    EXPECT_FALSE(screen->sarmadPlayer()->playing());
    test::settle();
    // The bar and the ayat pane follow the player, so both go once it has no current part.
    EXPECT_EQ(screen->playerBar(), nullptr);
    EXPECT_EQ(screen->ayatPane(), nullptr);
    PackDownloadButton* offer = shownAudioOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mode(), QStringLiteral("download"));
    ASSERT_NE(offer->actionButton(), nullptr);
    EXPECT_TRUE(offer->actionButton()->isVisible());
}

// Uses the real fetch against a refused connection, so the offline state comes from an actual
// network error and not from a scripted one.
TEST_P(AudioTafsirScreenTest, OfflineTheStreamedSurahShowsTheOfflineText)
{
    // A port that nothing listens on: the feed cannot be reached.
    const test::RefusedPort refused;
    const quint16 port = refused.port();
    // Port 0 would mean that no port was obtained, and the rest of the test would prove nothing.
    ASSERT_NE(port, 0);
    MukhtasarFeedOptions quick;
    quick.client = &test::directClient;
    MukhtasarStream feed(QUrl(QStringLiteral("http://127.0.0.1:%1/feed.rss").arg(port)),
                         [quick](QUrl url) { return MukhtasarStream::httpGet(std::move(url), quick); });
    test::wait(writeAudioTafsirCollection(settings, AudioTafsirCollection::mukhtasar));
    // The feed is handed in, so the screen does not turn to the process's own one.
    open(&feed);
    ASSERT_EQ(screen->view(), QStringLiteral("mukhtasar"));
    QTest::mouseClick(screen->surahList()->tile(114), Qt::LeftButton);
    test::settle();
    auto* pane = qobject_cast<AudioTafsirMukhtasarPane*>(screen->middlePane());
    ASSERT_TRUE(pane && pane->surah() == 114);
    QTest::mouseClick(pane->row(), Qt::LeftButton);
    const QString offline = en("There's no internet connection. Al-Mukhtasar is streamed and needs the internet.",
                               "لا يوجد اتصال بالإنترنت. «المختصر» يُبثّ ويحتاج إلى الإنترنت.");
    // The refusal comes from a real socket, so this waits for the event loop and does not step the
    // fake clocks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->mukhtasarPlayer().status() == MukhtasarStatus::offline; }));
    test::settle();
    EXPECT_EQ(pane->row()->statusText(), offline);
    // The refresh icon marks a failure that can be tried again, unlike the cloud_off icon of the
    // test without a feed.
    EXPECT_EQ(pane->row()->iconName(), QStringLiteral("refresh"));
    // The bar stays although nothing sounds, because the player still holds the surah that failed.
    ASSERT_NE(screen->playerBar(), nullptr);
    EXPECT_EQ(screen->playerBar()->subtitle()->text(), offline);
    EXPECT_EQ(screen->playerBar()->seekBar(), nullptr);
    EXPECT_FALSE(screen->playerBar()->button(2)->isEnabled()) << "no surah after 114";
    // Surah 114 has 6 ayat. The ayat pane follows the player's surah even when its audio could not
    // be reached.
    EXPECT_EQ(screen->ayatPane()->span(), (AyahSpan{1, 6})) << "the whole surah";
    shoot("audio_tafsir_offline");
}

// A feed that was not set is a different case from one that cannot be reached: the pane says so
// before the user presses play, and offers no retry.
TEST_P(AudioTafsirScreenTest, WithoutAFeedTheStreamedSurahSaysNoneIsSetAndAsksNothing)
{
    // Counts the calls to the fetch function, to show that no request is made.
    int fetched = 0;
    MukhtasarStream feed(QUrl(), [&fetched](QUrl) -> QCoro::Task<QString> {
        ++fetched;
        co_return QString();
    });
    test::wait(writeAudioTafsirCollection(settings, AudioTafsirCollection::mukhtasar));
    open(&feed);
    ASSERT_EQ(screen->view(), QStringLiteral("mukhtasar"));
    QTest::mouseClick(screen->surahList()->tile(2), Qt::LeftButton);
    test::settle();
    auto* pane = qobject_cast<AudioTafsirMukhtasarPane*>(screen->middlePane());
    ASSERT_TRUE(pane && pane->surah() == 2);
    // Already shown after selecting the surah; nothing has been clicked in the pane yet.
    EXPECT_EQ(pane->row()->statusText(),
              en("Al-Mukhtasar streams from a podcast feed, and this copy of the program has none set.",
                 "يُبثّ «المختصر» من موجز بودكاست، ولم يُضبط موجز في هذه النسخة من البرنامج."));
    EXPECT_EQ(pane->row()->iconName(), QStringLiteral("cloud_off")) << "no retry is offered";
    EXPECT_FALSE(pane->row()->isEnabled());
    EXPECT_FALSE(pane->intro()->playButton()->isEnabled());
    // Both ways to start the surah are tried, the row and the button beside the titles. They are
    // disabled, so neither click may reach the player.
    QTest::mouseClick(pane->row(), Qt::LeftButton);
    QTest::mouseClick(pane->intro()->playButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(fetched, 0);
    // With no surah taken up by the player, the screen has no reason to show a bar either.
    EXPECT_EQ(screen->mukhtasarPlayer().surah(), std::nullopt);
    EXPECT_EQ(screen->playerBar(), nullptr);
    shoot("audio_tafsir_no_feed");
}

// Runs the tests above once in each layout direction; en() picks the English or the Arabic text to
// expect, and rtl() tells which run it is.
ZORVA_IN_BOTH_DIRECTIONS(AudioTafsirScreenTest);

} // namespace
} // namespace zorva
