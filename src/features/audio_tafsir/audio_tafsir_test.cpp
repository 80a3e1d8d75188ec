// The audio tafsir's data and players: the seed's validation and sorting, the
// index kept for the run, the stored collection, the written tafsir's decoding,
// grouping and clean-up, the part player's queue, races and alert holds over a
// scripted media backend, and the streamed player over a scripted feed.

#include "features/audio_tafsir/audio_tafsir_library.h"
#include "features/audio_tafsir/audio_tafsir_player.h"
#include "features/audio_tafsir/mukhtasar_player.h"
#include "features/audio_tafsir/written_tafsir.h"

#include "base/async.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/gate.h"
#include "support/gzip_bytes.h"
#include "support/log_capture.h"
#include "support/scripted_streams.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"

#include <QCoroSignal>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {
namespace {

using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using test::wait;

// The surah is taken as Json rather than int, so a case can pass 2, 2.0, 2.5 or the text "2" and
// test how the parser treats the type as well as the value.
Json partRecord(const Json& surah, const std::string& url) { return Json{{"sura_id", surah}, {"url", url}}; }

// The records sit two levels down, under tafasir and then soar. The malformed documents further on
// break this shape at one level or another.
Json seedOf(const Json& records) { return Json{{"tafasir", Json{{"soar", records}}}}; }

std::string partUrl(const std::string& file) { return "https://audio.example/tafsir/sarmad/" + file; }

// --- the seed

TEST(AudioTafsirSeed, RecordsAreAcceptedOrRefusedAsTheFormatSays)
{
    struct Case {
        const char* what;
        Json record;
        std::optional<TafsirTrack> expected;
    };
    // An accepted record needs a file name whose three digits agree with sura_id. In
    // 002-142-152.mp3 the 002 must match surah 2, and 142 and 152 become the first and last ayah.
    // A name without a range gives a track without one. A refusal is an empty optional, not an
    // exception, so one bad record need not spoil the rest of a seed.
    const Case cases[] = {
        {"whole surah", partRecord(36, partUrl("036.mp3")), TafsirTrack(36, "036.mp3")},
        {"a range", partRecord(2, partUrl("002-142-152.mp3")), TafsirTrack(2, "002-142-152.mp3", 142, 152)},
        {"a one-ayah range", partRecord(2, partUrl("002-7-7.mp3")), TafsirTrack(2, "002-7-7.mp3", 7, 7)},
        {"2.0 is surah 2", partRecord(2.0, partUrl("002.mp3")), TafsirTrack(2, "002.mp3")},
        {"only the path's last segment counts", partRecord(2, "https://a.example/x/002.mp3?v=3#t"),
         TafsirTrack(2, "002.mp3")},
        {"2.5", partRecord(2.5, partUrl("002.mp3")), std::nullopt},
        {"0", partRecord(0, partUrl("000.mp3")), std::nullopt},
        {"115", partRecord(115, partUrl("115.mp3")), std::nullopt},
        {"surah as text", partRecord("2", partUrl("002.mp3")), std::nullopt},
        {"surah 3 in a file of surah 2", partRecord(3, partUrl("002.mp3")), std::nullopt},
        {"a reversed range", partRecord(2, partUrl("002-10-9.mp3")), std::nullopt},
        {"a range from 0", partRecord(2, partUrl("002-0-5.mp3")), std::nullopt},
        {"two digits", partRecord(2, partUrl("02.mp3")), std::nullopt},
        {"another extension", partRecord(2, partUrl("002.ogg")), std::nullopt},
        {"http", partRecord(2, "http://audio.example/002.mp3"), std::nullopt},
        {"ftp", partRecord(2, "ftp://audio.example/002.mp3"), std::nullopt},
        {"no host", partRecord(2, "https:///002.mp3"), std::nullopt},
        {"no path", partRecord(2, "https://audio.example"), std::nullopt},
        {"relative", partRecord(2, "002.mp3"), std::nullopt},
        {"url not a string", Json{{"sura_id", 2}, {"url", 5}}, std::nullopt},
        {"no url", Json{{"sura_id", 2}}, std::nullopt},
        {"not an object", Json::array({2, partUrl("002.mp3")}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TafsirTrack::fromJson(&c.record), c.expected) << c.what;
    // A null pointer counts as one more refused record, so a caller may pass on the result of a
    // failed lookup.
    EXPECT_EQ(TafsirTrack::fromJson(nullptr), std::nullopt);
    // The content id is the pack's prefix plus the file name. The host and folders of the seed's
    // URL play no part in it.
    EXPECT_EQ(TafsirTrack(2, "002-1-5.mp3", 1, 5).contentId(), QStringLiteral("audio/tafsir/sarmad/002-1-5.mp3"));
}

TEST(AudioTafsirSeed, TheIndexDropsRepeatsAndSortsBySurahThenFirstAyah)
{
    // The input is out of order on purpose: of eight records, the mirror's copy and surah 115 must
    // go, which leaves six. The copy has another host and folder, so repeats are recognised by
    // file name and not by URL.
    const Json seed = seedOf(Json::array({
        partRecord(18, partUrl("018-50-110.mp3")),
        partRecord(2, partUrl("002-142-152.mp3")),
        partRecord(18, partUrl("018.mp3")),
        partRecord(2, partUrl("002-6-20.mp3")),
        partRecord(2, "https://mirror.example/other/002-6-20.mp3"), // the same file name again
        partRecord(2, partUrl("002.mp3")),
        partRecord(115, partUrl("115.mp3")),
        partRecord(18, partUrl("018-1-49.mp3")),
    }));
    const TafsirIndex index = TafsirIndex::parse(&seed);
    QStringList files;
    for (const TafsirTrack& track : index.tracks())
        files.append(track.fileName());
    // The part without a range comes before the ranged ones of its surah. Ranges compare as
    // numbers: 6 comes before 142, although as text "002-142" would sort before "002-6".
    EXPECT_EQ(files, (QStringList{"002.mp3", "002-6-20.mp3", "002-142-152.mp3", "018.mp3", "018-1-49.mp3",
                                  "018-50-110.mp3"}));
    EXPECT_EQ(index.surahs(), (QList<int>{2, 18}));
    ASSERT_EQ(index.bySurah(18).size(), 3);
    EXPECT_EQ(index.bySurah(18).at(2), TafsirTrack(18, "018-50-110.mp3", 50, 110));
    EXPECT_TRUE(index.bySurah(3).isEmpty());

    // Documents of another shape hold no parts.
    for (const Json& other : {Json(), Json::array(), Json{{"tafasir", Json::array()}},
                              Json{{"tafasir", Json{{"soar", Json::object()}}}}, seedOf(Json::array({1, "x"}))})
        EXPECT_TRUE(TafsirIndex::parse(&other).isEmpty()) << other.dump();
    EXPECT_TRUE(TafsirIndex::parse(nullptr).isEmpty());
}

TEST(AudioTafsirSeed, AGoodIndexIsKeptForTheRunAndAnEmptyOneIsReadAgain)
{
    // The index outlives a single library call and is shared by the whole process, so what an
    // earlier test loaded has to be dropped before the empty cases can be seen.
    AudioTafsirLibrary::forgetIndex();
    test::SignedPackRoot packs;
    const QString seedId = QString::fromLatin1(kAudioTafsirSeedId);
    EXPECT_TRUE(wait(AudioTafsirLibrary::load(packs.root())).isEmpty()) << "no seed at all";

    // Bytes that are no JSON give an empty index instead of an exception, and that empty result
    // must not be kept, or the good seed installed next would go unseen.
    ASSERT_TRUE(packs.install("library.empty", {"library"}, {{seedId, "not json"}}));
    EXPECT_TRUE(wait(AudioTafsirLibrary::load(packs.root())).isEmpty()) << "a broken seed";
    // Both packs provide the library prefix and the same seed id, so this one leaves before the
    // next arrives.
    ASSERT_TRUE(packs.uninstall("library.empty"));

    const Json seed = seedOf(Json::array({partRecord(1, partUrl("001.mp3"))}));
    ASSERT_TRUE(packs.install("library.seed", {"library"}, {{seedId, jsonBytes(seed)}}));
    EXPECT_EQ(wait(AudioTafsirLibrary::load(packs.root())).tracks().size(), 1) << "read again after the empty one";

    // With the pack gone a fresh read would come back empty, as it did at the start of the test.
    // The one track found below can therefore come only from the kept index.
    ASSERT_TRUE(packs.uninstall("library.seed"));
    EXPECT_EQ(wait(AudioTafsirLibrary::load(packs.root())).tracks().size(), 1) << "kept, not read again";
    // Leaves nothing behind for the tests that run later in the same process.
    AudioTafsirLibrary::forgetIndex();
}

TEST(AudioTafsirSeed, TheAudioCountsAsInstalledWhenAPackProvidesItsPrefix)
{
    test::SignedPackRoot packs;
    EXPECT_FALSE(AudioTafsirLibrary::installed(packs.root()));
    ASSERT_TRUE(packs.install(kAudioTafsirPackId, {kAudioTafsirPartsPrefix},
                              {{"audio/tafsir/sarmad/001.mp3", "mp3 bytes"}}));
    EXPECT_TRUE(AudioTafsirLibrary::installed(packs.root()));
}

TEST(AudioTafsirCollectionSetting, StoredByNameWithSarmadForAnythingElse)
{
    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore settings(dir.path(), clock);
    wait(settings.ensureLoaded());
    EXPECT_EQ(readAudioTafsirCollection(settings), AudioTafsirCollection::sarmad) << "absent";
    wait(writeAudioTafsirCollection(settings, AudioTafsirCollection::mukhtasar));
    EXPECT_EQ(settings.readString(kAudioTafsirCollectionKey), QStringLiteral("mukhtasar"));
    EXPECT_EQ(readAudioTafsirCollection(settings), AudioTafsirCollection::mukhtasar);
    // Written through the plain string call because the typed writer takes an enum value and could
    // not store an unknown name.
    wait(settings.writeString(kAudioTafsirCollectionKey, "saadi"));
    EXPECT_EQ(readAudioTafsirCollection(settings), AudioTafsirCollection::sarmad) << "unknown name";
    // Account sync carries the position, so the order is part of the data.
    EXPECT_EQ(int(AudioTafsirCollection::sarmad), 0);
    EXPECT_EQ(int(AudioTafsirCollection::mukhtasar), 1);
}

// --- the written tafsir

QByteArray entries(const Json& list) { return jsonBytes(list); }

TEST(WrittenTafsirFile, DecodesGzipOrPlainJsonAndRefusesWhatIsNotAListOfEntries)
{
    // Two entries survive out of seven. Surah and ayah must be JSON integers, so 2.0 is refused
    // here although the audio seed accepts it. For a repeated ayah the later text replaces the
    // earlier one, and malformed entries are skipped without failing the file.
    const Json list = Json::array({
        Json{{"sura", 1}, {"aya", 1}, {"text", "first"}},
        Json{{"sura", 2.0}, {"aya", 1}, {"text", "a real is no integer"}},
        Json{{"sura", 1}, {"aya", "2"}, {"text", "aya as text"}},
        Json{{"sura", 1}, {"aya", 3}, {"text", 7}},
        "not an object",
        Json{{"sura", 1}, {"aya", 1}, {"text", "later wins"}},
        Json{{"sura", 114}, {"aya", 6}, {"text", "last"}},
    });
    // The key is surah * 1000 + ayah: 1 * 1000 + 1 = 1001 and 114 * 1000 + 6 = 114006. No surah
    // has 1000 ayat, so two ayat cannot share a key.
    const QHash<int, QString> expected{{1001, "later wins"}, {114006, "last"}};
    EXPECT_EQ(WrittenTafsir::decode(entries(list)), expected);
    EXPECT_EQ(WrittenTafsir::decode(test::gzipBytes(entries(list))), expected);

    // Turns the outcome into text, so one comparison covers both the exception and its message.
    // Only the format error is caught; an exception of another type would escape and fail the
    // test.
    const auto failure = [](const QByteArray& bytes) -> std::string {
        try {
            WrittenTafsir::decode(bytes);
        } catch (const WrittenTafsirFormatError& error) {
            return error.what();
        }
        return "decoded";
    };
    EXPECT_EQ(failure(entries(Json::object())), "the written tafsir is not a list of entries");
    // A list whose entries are all skipped fails just as an empty list does, so a successful
    // decode holds at least one text.
    EXPECT_EQ(failure(entries(Json::array({Json{{"sura", 2.0}, {"aya", 1}, {"text", "x"}}}))),
              "the written tafsir holds no entry");
    EXPECT_EQ(failure(entries(Json::array())), "the written tafsir holds no entry");
    // Two bytes that begin like gzip are too short to be gzip: they are read as JSON and fail.
    EXPECT_NE(failure(QByteArray("\x1f\x8b", 2)), "decoded");
    EXPECT_NE(failure("[{\"sura\":1"), "decoded");
    // Here the gzip layer is whole and the JSON inside is cut short, so the failure has to come
    // from the step after unpacking.
    EXPECT_NE(failure(test::gzipBytes("[{\"sura\":1")), "decoded");
}

TEST(WrittenTafsirFile, LoadsThroughTheContentRootOffTheUiThread)
{
    test::SignedPackRoot packs;
    EXPECT_FALSE(WrittenTafsir::installed(packs.root()));
    // A pack that is not there gives an empty optional, while a pack with unusable content throws,
    // as the end of this test shows. Callers have to deal with the two separately.
    EXPECT_EQ(wait(WrittenTafsir::load(packs.root())), std::nullopt);
    const Json list = Json::array({Json{{"sura", 2}, {"aya", 255}, {"text", "x<br/>y"}}});
    ASSERT_TRUE(packs.install(WrittenTafsir::kPackId, {"tafsir/sarmad.json.gz"},
                              {{WrittenTafsir::kContentId, test::gzipBytes(entries(list))}}));
    EXPECT_TRUE(WrittenTafsir::installed(packs.root()));
    const std::optional<WrittenTafsir> loaded = wait(WrittenTafsir::load(packs.root()));
    ASSERT_TRUE(loaded);
    // The stored text still has its br tag. The clean-up happens on the way out through of(), not
    // while decoding, which keeps the raw markup.
    EXPECT_EQ(loaded->of(2, 255), QStringLiteral("x\ny"));

    ASSERT_TRUE(packs.uninstall(WrittenTafsir::kPackId));
    // The same pack id comes back with an object in place of the list. The decoder's exception has
    // to travel through the awaited task to reach the caller.
    ASSERT_TRUE(packs.install(WrittenTafsir::kPackId, {"tafsir/sarmad.json.gz"},
                              {{WrittenTafsir::kContentId, test::gzipBytes("{}")}}));
    EXPECT_THROW(wait(WrittenTafsir::load(packs.root())), WrittenTafsirFormatError);
}

TEST(WrittenTafsirFile, AyatThatShareOneNonBlankTextFormOneGroup)
{
    // Keys follow surah * 1000 + ayah, so 2005 is ayah 5 of surah 2. Ayah 13 has no entry, and
    // ayah 15 differs from 14 by one trailing space.
    const WrittenTafsir tafsir({{2005, "shared"}, {2006, "shared"}, {2007, "shared"}, {2008, "other"},
                                {2009, ""}, {2010, ""}, {2011, "  "}, {2012, "  "}, {2014, "x"}, {2015, "x "}});
    struct Case {
        AyahSpan span;
        QList<AyahSpan> groups;
    };
    // Groups are cut to the span asked for. Ayat 5, 6 and 7 share one text, so 5 to 8 gives 5–7
    // and 8, but 6 to 7 gives just 6–7 although ayah 5 belongs with them. Texts are compared as
    // stored, without trimming, and the groups together cover the whole span in order.
    const Case cases[] = {
        {{5, 8}, {{5, 7}, {8, 8}}},
        {{6, 7}, {{6, 7}}},
        {{9, 12}, {{9, 9}, {10, 10}, {11, 11}, {12, 12}}}, // empty or blank texts stand alone
        {{12, 15}, {{12, 12}, {13, 13}, {14, 14}, {15, 15}}}, // a missing text, and texts equal only once trimmed
        {{8, 8}, {{8, 8}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tafsir.groups(2, c.span), c.groups) << c.span.toString().toStdString();
    EXPECT_EQ(tafsir.groups(3, {1, 2}), (QList<AyahSpan>{{1, 1}, {2, 2}})) << "a surah with no text";
    // The dash in the text is an en dash, outside ASCII, hence fromUtf8.
    EXPECT_EQ((AyahSpan{5, 7}).toString(), QString::fromUtf8("AyahSpan(5–7)"));
}

TEST(WrittenTafsirFile, PlainTextTakesOutMarkupAndTidiesTheSpaces)
{
    struct Case {
        QString raw;
        QString plain;
    };
    // Spaces depend on how they were written: two nbsp entities stay two spaces, while a literal
    // run of space, tab and U+00A0 shrinks to one. Changing the order of those two steps would
    // alter one of the results. Line breaks are capped at two in a row, so three br tags leave one
    // blank line, and the ends are trimmed after the tags are gone.
    const Case cases[] = {
        {"one<br/>two", "one\ntwo"},
        {"one<BR >two<br>three", "one\ntwo\nthree"},
        {"one&nbsp;&nbsp;two", "one  two"},
        {"one&#160;two", "one two"},
        {QString::fromUtf8("one \t\u00a0 two"), "one two"},
        {"<p><b>bold</b> text</p>", "bold text"},
        {"<p></p><br/>", ""},
        {"  first\n \n\n  second  ", "first\n\nsecond"},
        {"first<br/><br/><br/>second", "first\n\nsecond"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrittenTafsir::plain(c.raw), c.plain) << c.raw.toStdString();
    // A text that is empty once cleaned is reported like a missing one, so a caller never has to
    // show an empty string.
    const WrittenTafsir tafsir({{1001, "<i></i>"}, {1002, "kept"}});
    EXPECT_EQ(tafsir.of(1, 1), std::nullopt) << "only tags";
    EXPECT_EQ(tafsir.of(1, 2), QStringLiteral("kept"));
    EXPECT_EQ(tafsir.of(1, 3), std::nullopt);
}

// --- the part player

class AudioTafsirPlayerTest : public ::testing::Test {
protected:
    // The player gets its media backend and its way to silence the reader from two static hooks.
    // Both are saved before they are replaced, since they are shared with whatever else runs in
    // this process.
    void SetUp() override
    {
        AudioTafsirLibrary::forgetIndex();
        savedCreate = AudioTafsirPlayer::createPlayer();
        savedSilence = AudioTafsirPlayer::silenceReader();
        QList<test::TestPackFile> files;
        // Each listed track gets a file in the pack under its content id, which is what lets the
        // player locate it. A track outside the list has no file and serves as the missing one.
        for (const TafsirTrack& track : tracks)
            files.append({track.contentId(), QByteArray("mp3 of ") + track.fileName().toUtf8()});
        ASSERT_TRUE(packs.install(kAudioTafsirPackId, {kAudioTafsirPartsPrefix}, files));
        // Runs when the player asks for a backend. The failing set is read at that moment, so a
        // file name has to be inserted before the play that builds the backend. Each part lasts 10
        // s and takes 1 s to load, which is why the tests run 1100 ms before they expect sound.
        AudioTafsirPlayer::createPlayer() = [this] {
            auto backend = std::make_unique<FakeMediaBackend>(engineClock);
            for (const TafsirTrack& track : tracks)
                backend->script(urlOf(track), FakeMedia{10s, 1s, failing.contains(track.fileName()) ? "bad" : ""});
            // Only a raw pointer is kept, because ownership moves to the player on return. It may
            // be used only while the player still holds that backend.
            backends.push_back(backend.get());
            QObject::connect(backend.get(), &mushafcore::MediaBackend::processingStateChanged, backend.get(),
                             [this](mushafcore::ProcessingState state) {
                                 // Counts entries into the loading state: the comparison adds 1
                                 // for loading and 0 for other states. That lets a test tell a
                                 // load that was given up early from one that began.
                                 loads += state == mushafcore::ProcessingState::loading;
                             });
            return std::unique_ptr<mushafcore::MediaBackend>(std::move(backend));
        };
        AudioTafsirPlayer::silenceReader() = [this] { return silence(); };
        player = std::make_unique<AudioTafsirPlayer>(packs.root(), &focus, &timer);
    }
    void TearDown() override
    {
        // The player goes first, while the hooks and fakes it works with are still in place. Only
        // then do the real hooks return.
        player.reset();
        AudioTafsirPlayer::createPlayer() = savedCreate;
        AudioTafsirPlayer::silenceReader() = savedSilence;
    }

    // Plays and moves are awaited by the clocks the test moves, so they run on their own.
    static void go(QCoro::Task<> task)
    {
        fireAndForget(std::move(task), QStringLiteral("test"));
        test::settle();
    }
    // The count rises before the wait, so calls held at the gate are counted too. The flag is read
    // once per call: clearing it lets later calls through, but those already waiting need the gate
    // to open. They wait for the signal itself, so one gate can hold and release more than once in
    // a test.
    QCoro::Task<> silence()
    {
        ++silenced;
        if (holdSilence)
            co_await qCoro(&silenceGate, &test::Gate::opened);
    }
    // Resolves the track through the content root, so the scripted address is the local file and
    // not the seed's URL. A track without content gives an empty URL.
    QUrl urlOf(const TafsirTrack& track)
    {
        const std::optional<ContentRef> found = packs.root().locate(track.contentId());
        return found ? QUrl::fromLocalFile(std::get<FileContent>(*found).file) : QUrl();
    }
    FakeMediaBackend& backend() { return *backends.back(); }
    // Moves playback in steps of 100 ms and settles after each, so work set off by one step can
    // start before the next. A span that is no multiple of 100 ms is rounded up. Only the engine
    // clock moves: an alert's resume delay does not pass here.
    void run(std::chrono::milliseconds span)
    {
        for (auto done = 0ms; done < span; done += 100ms) {
            engineClock.advance(100ms);
            test::settle();
        }
    }
    // The extra 100 ms is one step beyond the 1 s load. A failed ASSERT leaves this helper but not
    // the test that called it.
    void playAndPrepare(int index)
    {
        go(player->play(tracks, index));
        run(1100ms);
        ASSERT_FALSE(player->loading());
    }
    // Waits until the lease is ready, so a check right after this call already sees the part
    // paused.
    void alertBegins()
    {
        lease = focus.acquire();
        wait(lease->ready());
    }
    // Release alone does not resume playback. The resume comes after a delay on the fake clock, so
    // that clock is moved 100 ms past it. The engine clock stays put, and no playing time passes.
    void alertEnds()
    {
        lease->release();
        clock.advanceAndSettle(AlertAudioFocus::kResumeDelay + 100ms);
        test::settle();
    }

    const QList<TafsirTrack> tracks{TafsirTrack(2, "002.mp3"), TafsirTrack(2, "002-1-5.mp3", 1, 5),
                                    TafsirTrack(2, "002-6-20.mp3", 6, 20)};
    QSet<QString> failing;
    test::SignedPackRoot packs;
    mushafcore::testing::ManualPlaybackClock engineClock;
    // Declared ahead of the focus and the timer, which are built from it. Members are constructed
    // in this order and destroyed in reverse.
    test::FakeClock clock;
    AlertAudioFocus focus{clock};
    SleepTimer timer{clock};
    std::unique_ptr<AlertFocusLease> lease;
    std::vector<FakeMediaBackend*> backends;
    int loads = 0;
    int silenced = 0;
    bool holdSilence = false;
    test::Gate silenceGate;
    std::function<std::unique_ptr<mushafcore::MediaBackend>()> savedCreate;
    std::function<QCoro::Task<>()> savedSilence;
    // Last among the members because it holds pointers to the focus and the timer and reads the
    // packs, so those must outlive it.
    std::unique_ptr<AudioTafsirPlayer> player;
};

TEST_F(AudioTafsirPlayerTest, PartsPlayOnAndTheLastOneStopsThePlayer)
{
    // There are three tracks, so index 3 is one past the end. The call returns before a media
    // player is created, as the null audio player shows.
    go(player->play(tracks, 3));
    EXPECT_EQ(player->current(), std::nullopt) << "an index equal to the length does nothing";
    EXPECT_EQ(player->audioPlayer(), nullptr);

    go(player->play(tracks, 1));
    // The current part is set as soon as play is called, before the file has loaded, so loading()
    // tells the two stages apart.
    EXPECT_EQ(player->current(), 1);
    EXPECT_TRUE(player->loading());
    EXPECT_FALSE(player->playing());
    run(1100ms);
    EXPECT_FALSE(player->loading());
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(backend().playlist(), QList<QUrl>{urlOf(tracks[1])});
    EXPECT_EQ(silenced, 1) << "the reader is silenced before the part";

    // The part is already 0.1 s in at most when this begins, so 10 s carries it over its end. The
    // next part then needs its own 1 s load.
    run(10s); // the part ends: the next one starts
    EXPECT_EQ(player->current(), 2);
    run(1100ms);
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(backend().playlist(), QList<QUrl>{urlOf(tracks[2])});
    go(player->next());
    EXPECT_EQ(player->current(), 2) << "next on the last part does nothing";

    run(10s); // the last part ends
    EXPECT_EQ(player->current(), std::nullopt);
    EXPECT_TRUE(player->queue().isEmpty());
    EXPECT_FALSE(player->playing());
    // Once for each part that started. Neither the refused index nor next() on the last part
    // silenced the reader.
    EXPECT_EQ(silenced, 2);
}

TEST_F(AudioTafsirPlayerTest, PreviousGoesToTheEarlierPartAndNotBeforeTheFirst)
{
    playAndPrepare(1);
    go(player->previous());
    EXPECT_EQ(player->current(), 0);
    run(1100ms);
    // The playlist holds one file at a time. Moving between parts replaces it instead of seeking
    // within a longer list.
    EXPECT_EQ(backend().playlist(), QList<QUrl>{urlOf(tracks[0])});
    go(player->previous());
    EXPECT_EQ(player->current(), 0) << "previous on the first part does nothing";
    // Still not loading, so the first part was left as it was and not started over.
    EXPECT_FALSE(player->loading());
}

TEST_F(AudioTafsirPlayerTest, ANewStartWhilePreparingMakesTheOlderGiveUpSilently)
{
    test::LogCapture log;
    // Both starts now park inside the silencing step. Opening the gate wakes them together, and
    // the older must see that it has been replaced before it touches the backend, or loads would
    // reach 2.
    holdSilence = true;
    go(player->play(tracks, 0));
    go(player->play(tracks, 2));
    EXPECT_EQ(silenced, 2);
    holdSilence = false;
    silenceGate.open();
    test::settle();
    run(1100ms);
    EXPECT_EQ(loads, 1) << "only the newer part was loaded";
    EXPECT_EQ(player->current(), 2);
    EXPECT_TRUE(player->playing());
    EXPECT_EQ(backend().playlist(), QList<QUrl>{urlOf(tracks[2])});

    // A start that replaces one whose file is loading: the older load is dropped without a stop.
    go(player->play(tracks, 0));
    // 300 ms falls inside the 1 s load, so the older start is given up while its file is still
    // loading.
    run(300ms);
    go(player->play(tracks, 1));
    run(1100ms);
    EXPECT_EQ(player->current(), 1);
    EXPECT_TRUE(player->playing());
    EXPECT_TRUE(log.linesStartingWith("[audio-tafsir]").isEmpty()) << "giving up is silent";

    // A stop while the reader is being silenced: nothing loads afterwards.
    holdSilence = true;
    // Earlier starts in this test have loaded files, so the check compares with the count at this
    // point and not with zero.
    const int before = loads;
    go(player->play(tracks, 0));
    wait(player->stop());
    holdSilence = false;
    silenceGate.open();
    run(1100ms);
    EXPECT_EQ(loads, before);
    EXPECT_EQ(player->current(), std::nullopt);
    EXPECT_FALSE(player->playing());
}

TEST_F(AudioTafsirPlayerTest, AMissingFileOrAFailedLoadStopsThePlayer)
{
    EXPECT_TRUE(player->canPlay(tracks[0]));
    const TafsirTrack absent(2, "002-21-30.mp3", 21, 30);
    EXPECT_FALSE(player->canPlay(absent));
    // The bad part sits at a valid index, so the failure comes from the missing file and not from
    // the range check. The whole queue is cleared, including the part that could have played.
    go(player->play({tracks[0], absent}, 1));
    EXPECT_EQ(player->current(), std::nullopt);
    EXPECT_TRUE(player->queue().isEmpty());

    test::LogCapture log;
    // This file is in the pack, so the lookup succeeds and the load itself fails. Unlike a start
    // that gives way to a newer one, this must leave one log line.
    failing.insert("002-1-5.mp3");
    go(player->play(tracks, 1));
    run(1100ms);
    EXPECT_EQ(player->current(), std::nullopt);
    ASSERT_EQ(log.linesStartingWith("[audio-tafsir] playback failed: ").size(), 1);
}

TEST_F(AudioTafsirPlayerTest, AnAlertWhilePreparingHoldsThePartUntilItEnds)
{
    go(player->play(tracks, 0));
    alertBegins();
    // The load runs to its end under the alert, since only the start of the sound is held back.
    // The lease is still held here, so a player that ignored it would be heard.
    run(1100ms);
    EXPECT_FALSE(player->loading());
    EXPECT_EQ(player->current(), 0);
    EXPECT_FALSE(player->playing()) << "loaded, but held for the alert";
    alertEnds();
    EXPECT_TRUE(player->playing());
}

TEST_F(AudioTafsirPlayerTest, AnAlertThatEndsBeforeThePartIsReadyLetsItPlayWhenReady)
{
    go(player->play(tracks, 0));
    alertBegins();
    alertEnds();
    // The whole alert passed on the other clock, so the 1 s load has not advanced. The resume
    // finds nothing ready to play and must not leave a hold that would mute the part later.
    EXPECT_TRUE(player->loading());
    run(1100ms);
    EXPECT_TRUE(player->playing());
}

TEST_F(AudioTafsirPlayerTest, AnAlertPausesAPlayingPartAndResumesIt)
{
    playAndPrepare(0);
    alertBegins();
    EXPECT_FALSE(player->playing());
    alertEnds();
    EXPECT_TRUE(player->playing());
}

TEST_F(AudioTafsirPlayerTest, AUserActionDuringTheAlertCancelsTheResume)
{
    struct Case {
        const char* what;
        std::function<void(AudioTafsirPlayer&)> during;
    };
    // Both actions settle what should happen after the alert, so its end must not bring the sound
    // back. The sleep timer counts here just as a user's own toggle does.
    const Case cases[] = {
        {"toggle twice", [](AudioTafsirPlayer& p) { wait(p.toggle()); wait(p.toggle()); }},
        {"the sleep timer", [](AudioTafsirPlayer& p) { wait(p.sleep()); }},
    };
    for (const Case& c : cases) {
        playAndPrepare(0);
        alertBegins();
        c.during(*player);
        alertEnds();
        EXPECT_FALSE(player->playing()) << c.what;
        EXPECT_EQ(player->current(), 0) << c.what << ": the part stays, paused";
        // The same player serves the next case, so it starts again from an empty queue.
        wait(player->stop());
    }
}

TEST_F(AudioTafsirPlayerTest, AnAlertLeavesAPartTheUserPausedAlone)
{
    playAndPrepare(0);
    // The pause comes before the alert, so the alert interrupted nothing and has nothing to
    // resume. The last toggle shows that the user's control still works afterwards.
    wait(player->toggle());
    EXPECT_FALSE(player->playing());
    alertBegins();
    alertEnds();
    EXPECT_FALSE(player->playing());
    wait(player->toggle());
    EXPECT_TRUE(player->playing());
}

TEST_F(AudioTafsirPlayerTest, AHoldFromAnEarlierPartIsIgnoredAfterANewStart)
{
    playAndPrepare(0);
    alertBegins();
    go(player->play(tracks, 1)); // the user starts another part during the alert
    // The lease is still held while this runs. The part plays anyway, because a new start by the
    // user outranks a hold taken for the part before it.
    run(1100ms);
    EXPECT_TRUE(player->playing()) << "the old hold does not keep the new part waiting";
    alertEnds();
    EXPECT_TRUE(player->playing());
}

// --- the streamed player

class MukhtasarPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StreamPlayerOptions options;
        options.focus = &focus;
        options.sleepTimer = &timer;
        options.clock = &clock;
        player = std::make_unique<MukhtasarPlayer>(&feed, options);
    }
    // The player holds pointers to the feed, the focus and the timer, so it goes before them.
    void TearDown() override { player.reset(); }
    // Plays and moves are awaited by the clocks the test moves, so they run on their own.
    static void go(QCoro::Task<> task)
    {
        fireAndForget(std::move(task), QStringLiteral("test"));
        test::settle();
    }
    // Pads the surah to three digits: 4 becomes 004.mp3. The scripted backends and the feed both
    // build their addresses here, so they agree.
    static QUrl episode(int surah)
    {
        return QUrl(QStringLiteral("https://podcast.example/ep/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')));
    }
    // Stands in for the network. The failure is looked up after the gate, so it can still be set
    // while a fetch is held. The feed lists 113 episodes, with surah 9 left out to give a valid
    // surah that has no episode.
    QCoro::Task<QString> fetch()
    {
        ++fetches;
        if (holdFeed)
            co_await qCoro(&feedGate, &test::Gate::opened);
        if (feedFailure)
            throw MukhtasarFeedException(*feedFailure);
        QString rss = QStringLiteral("<rss><channel>");
        for (int surah = 1; surah <= 114; ++surah)
            if (surah != 9)
                rss += QStringLiteral("<item><title>%1</title><enclosure url=\"%2\"/></item>")
                           .arg(surah, 3, 10, QLatin1Char('0'))
                           .arg(episode(surah).toString());
        co_return rss + QStringLiteral("</channel></rss>");
    }
    // Moves both clocks, unlike the part player's run, because this player is given the fake clock
    // in its options as well.
    void run(std::chrono::milliseconds span)
    {
        for (auto done = 0ms; done < span; done += 100ms) {
            engineClock.advance(100ms);
            clock.advanceAndSettle(100ms);
        }
        test::settle();
    }

    mushafcore::testing::ManualPlaybackClock engineClock;
    // Each backend knows an address for all 114 surahs, 9 included. When surah 9 fails, the cause
    // is therefore the feed and not the media.
    test::ScriptedStreams streams{engineClock, [](FakeMediaBackend& backend) {
                                      for (int surah = 1; surah <= 114; ++surah)
                                          backend.script(episode(surah), FakeMedia{5s});
                                  }};
    test::FakeClock clock;
    AlertAudioFocus focus{clock};
    SleepTimer timer{clock};
    int fetches = 0;
    bool holdFeed = false;
    test::Gate feedGate;
    // Three states: unset lets the fetch succeed, true ends in the offline status and false in the
    // failed one.
    std::optional<bool> feedFailure;
    MukhtasarStream feed{QUrl(QStringLiteral("https://podcast.example/feed.rss")),
                         [this](QUrl) { return fetch(); }};
    std::unique_ptr<MukhtasarPlayer> player;
};

TEST_F(MukhtasarPlayerTest, SurahsOutsideTheQuranAreIgnored)
{
    go(player->play(0));
    go(player->play(115));
    EXPECT_EQ(player->surah(), std::nullopt);
    EXPECT_EQ(player->status(), MukhtasarStatus::idle);
    // No fetch means the range check comes before the feed is asked for.
    EXPECT_EQ(fetches, 0);
}

TEST_F(MukhtasarPlayerTest, AFeedFailureSaysOfflineOrFailedAndToggleTriesTheSurahAgain)
{
    feedFailure = true;
    go(player->play(5));
    EXPECT_EQ(player->surah(), 5);
    EXPECT_EQ(player->status(), MukhtasarStatus::offline);
    feedFailure = false;
    // After a failure toggle starts the remembered surah again instead of pausing. The status
    // changes from offline to failed, which shows that the feed was asked again and the earlier
    // failure not reused.
    go(player->toggle());
    EXPECT_EQ(player->status(), MukhtasarStatus::failed);
    feedFailure.reset();
    go(player->toggle());
    run(500ms);
    EXPECT_EQ(player->status(), MukhtasarStatus::playing);
    EXPECT_EQ(player->surah(), 5);

    go(player->play(9)); // the feed has no episode for it
    EXPECT_EQ(player->status(), MukhtasarStatus::failed);
}

TEST_F(MukhtasarPlayerTest, ToggleWhileConnectingDoesNothingAndANewPlayWins)
{
    holdFeed = true;
    // A QCoro task starts running when it is called, so the play gets as far as the gate without
    // being awaited. Waiting for it here would hang, as the gate opens only later.
    player->play(3); // held at the feed
    test::settle();
    EXPECT_EQ(player->status(), MukhtasarStatus::connecting);
    wait(player->toggle());
    EXPECT_EQ(player->status(), MukhtasarStatus::connecting);
    player->play(4);
    test::settle();
    holdFeed = false;
    // Releases whatever waits at the feed. The play of surah 3 is out of date by now and must not
    // take over from surah 4.
    feedGate.open();
    run(500ms);
    EXPECT_EQ(player->surah(), 4);
    EXPECT_EQ(player->status(), MukhtasarStatus::playing);
    go(player->toggle());
    EXPECT_EQ(player->status(), MukhtasarStatus::paused);
    go(player->toggle());
    run(500ms);
    EXPECT_EQ(player->status(), MukhtasarStatus::playing);
}

TEST_F(MukhtasarPlayerTest, AnEpisodeThatEndsMovesToTheNextSurahAndTheLastStops)
{
    go(player->play(113));
    run(500ms);
    ASSERT_EQ(player->status(), MukhtasarStatus::playing);
    // An episode lasts 5 s, so 6 s passes the end of 113 and leaves 114 about a second and a half
    // in at most.
    run(6s);
    EXPECT_EQ(player->surah(), 114);
    run(500ms);
    EXPECT_EQ(player->status(), MukhtasarStatus::playing);
    go(player->next());
    EXPECT_EQ(player->surah(), 114) << "no surah after the last";
    // By now 114 has run no more than about 2 s of its 5, so this carries it past its end.
    // Reaching the end clears the surah, whereas next() on the last one left it playing.
    run(6s);
    EXPECT_EQ(player->surah(), std::nullopt);
    EXPECT_EQ(player->status(), MukhtasarStatus::idle);
    go(player->play(1));
    go(player->previous());
    EXPECT_EQ(player->surah(), 1);
}

} // namespace
} // namespace zorva
