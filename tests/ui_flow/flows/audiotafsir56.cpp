// The audio tafsir as a user meets it: Audio Tafsir from the home screen's Quran
// category, with the long collection's parts (tones made by sox and lame) and a
// written tafsir with placeholder text put in as installed packs; the playable
// surahs listed, a part played through libmpv to its null output, its ayat pane
// clamped to the surah's end, and the streamed collection with its feed
// unreachable showing the offline text. Pictures in Arabic, then English.

#include "flows/flow_support.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/stream/mukhtasar_stream.h"
#include "features/audio_tafsir/audio_tafsir_player.h"
#include "features/audio_tafsir/audio_tafsir_screen.h"
#include "features/audio_tafsir/audio_tafsir_widgets.h"
#include "features/audio_tafsir/mukhtasar_player.h"
#include "features/audio_tafsir/tafsir_ayat_pane.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "services/app_settings.h"
#include "support/gzip_bytes.h"
#include "support/http_test_server.h"
#include "support/placed_pack.h"
#include "support/refused_port.h"
#include "support/tone_mp3.h"
#include "utils/json.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include "mushafcore/media_backend.h"
#include "mushafcore/mpv_media_backend.h"

#include <QTemporaryDir>
#include <QTest>

namespace audiotafsir56_flow {

using namespace zorva;

namespace {

const char* const kFlowParts[] = {"001.mp3", "002-1-5.mp3", "002-250-300.mp3"};
// Long enough that the part is still under way when a busy machine lets the flow look.
constexpr double kPartSeconds = 8.0;

bool placeAudioTafsirPacks(const ContentRoot& root)
{
    QTemporaryDir scratch;
    const QByteArray tone = test::toneMp3Bytes(scratch.filePath(u"tone.mp3"_qs), kPartSeconds);
    if (tone.isEmpty())
        return false;
    Json records = Json::array();
    QList<test::TestPackFile> audio;
    for (const char* file : kFlowParts) {
        records.push_back({{"sura_id", QString::fromLatin1(file).left(3).toInt()},
                           {"url", std::string("https://audio.example/sarmad/") + file}});
        audio.append({QString::fromLatin1(kAudioTafsirPartsPrefix) + u'/' + QString::fromLatin1(file), tone});
    }
    // A part the pack does not carry: its surah is not listed.
    records.push_back({{"sura_id", 18}, {"url", "https://audio.example/sarmad/018.mp3"}});
    const Json seed{{"tafasir", Json{{"soar", records}}}};
    // Placeholder commentary: the real written tafsir comes in its own pack.
    Json written = Json::array();
    for (int ayah = 250; ayah <= 253; ++ayah)
        written.push_back({{"sura", 2},
                           {"aya", ayah},
                           {"text", ayah < 253 ? "Placeholder commentary shared by three ayat.<br/>Second line."
                                               : "Placeholder commentary of one ayah."}});
    return test::placeInstalledPack(root, u"library.audio_tafsir"_qs, {u"library"_qs},
                                    {{QString::fromLatin1(kAudioTafsirSeedId), jsonBytes(seed)}}) &&
           test::placeInstalledPack(root, QString::fromLatin1(kAudioTafsirPackId),
                                    {QString::fromLatin1(kAudioTafsirPartsPrefix)}, audio) &&
           test::placeInstalledPack(root, QString::fromLatin1(WrittenTafsir::kPackId), {u"tafsir/sarmad.json.gz"_qs},
                                    {{QString::fromLatin1(WrittenTafsir::kContentId),
                                      test::gzipBytes(jsonBytes(written))}});
}

// What the flow's libmpv player did with the part since the flow last armed it. A
// part can move on a long way between two looks of the flow on a busy machine, so
// its start and its time are followed through the player's signals, and it is held
// (paused) once its time has moved on, for the checks made while it is under way.
struct PartWatch {
    bool played = false;
    mushafcore::Micros furthest{};
    bool held = false;

    void arm() { *this = PartWatch{}; }
};

PartWatch& partWatch()
{
    static PartWatch watch;
    return watch;
}

std::unique_ptr<mushafcore::MediaBackend> watchedPlayer()
{
    auto* backend = new mushafcore::MpvMediaBackend(mushafcore::MpvMediaBackend::Options{u"null"_qs});
    QObject::connect(backend, &mushafcore::MediaBackend::playingChanged, backend, [](bool playing) {
        if (playing)
            partWatch().played = true;
    });
    QObject::connect(backend, &mushafcore::MediaBackend::positionChanged, backend, [backend](mushafcore::Micros at) {
        PartWatch& watch = partWatch();
        watch.furthest = std::max(watch.furthest, at);
        if (!watch.held && watch.played && at > mushafcore::Micros(300000) && backend->playing()) {
            watch.held = true;
            backend->pause();
        }
    });
    return std::unique_ptr<mushafcore::MediaBackend>(backend);
}

AudioTafsirScreen* openAudioTafsirFromHome()
{
    auto* screen = flow::openFromHome<AudioTafsirScreen>(u"audio_tafsir"_qs);
    flow::check(screen != nullptr, u"Audio Tafsir opens from home"_qs);
    return screen;
}

// Plays the range part of surah 2 through libmpv and checks its ayat pane; false when it did not.
bool playTheLastPartOfSurahTwo(AudioTafsirScreen* screen, const QString& language)
{
    using flow::check;
    AudioTafsirSurahTile* tile = screen->surahList() ? screen->surahList()->tile(2) : nullptr;
    check(tile != nullptr, u"surah 2 is listed"_qs);
    if (!tile)
        return false;
    flow::click(tile, u"surah 2"_qs);
    AudioTafsirPartsPane* pane = nullptr;
    flow::waitFor([&] {
        pane = qobject_cast<AudioTafsirPartsPane*>(screen->middlePane());
        return pane && pane->surah() == 2;
    });
    check(pane && pane->rows().size() == 2, u"surah 2 has its two parts"_qs);
    if (!pane || pane->rows().size() != 2)
        return false;
    partWatch().arm();
    flow::click(pane->rows().at(1), u"the part of ayat 250-300"_qs);
    AudioTafsirPlayer* player = screen->sarmadPlayer();
    check(flow::waitFor([&] { return partWatch().played; }), u"the part plays"_qs);
    const bool held = flow::waitFor([&] { return partWatch().held; });
    check(held, QStringLiteral("the part's time moves on in libmpv (to %1 s)")
              .arg(double(partWatch().furthest.count()) / 1e6));
    check(flow::waitFor([&] { return player->current() && !player->playing(); }),
          u"the part is held there, paused"_qs);
    TafsirAyatPane* ayat = screen->ayatPane();
    check(ayat != nullptr, u"the ayat pane shows while the part is under way"_qs);
    if (!ayat)
        return false;
    check(ayat->span() == AyahSpan{250, 286}, u"the pane shows ayat 250-286 of the 286"_qs);
    check(flow::waitFor([&] { return ayat->view() == u"list" && !ayat->cards().isEmpty(); }),
          u"the ayat are read"_qs);
    check(flow::waitFor([&] { return ayat->writtenStatus() == WrittenTafsirLoad::Status::ready; }),
          u"the written tafsir is read"_qs);
    check(ayat->cards().size() == 2 + 33, u"ayat 250-252 share one card"_qs);
    flow::settle(600);
    flow::picture(u"audio-tafsir-playing-"_qs + language);
    return true;
}

void audiotafsir56()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();

    check(placeAudioTafsirPacks(*root), u"the audio tafsir's packs are in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    check(flow::waitFor([&] { return AudioTafsirLibrary::installed(*root) && WrittenTafsir::installed(*root); }),
          u"the packs are installed"_qs);

    // No sound card here: the parts play to libmpv's null output, which keeps time.
    AudioTafsirPlayer::createPlayer() = [] { return watchedPlayer(); };
    // The short tafsir's feed on a loopback port where every connection is refused: offline.
    static const test::RefusedPort refused;
    check(refused.port() != 0, u"a refused port is held"_qs);
    const QUrl unreachable(u"http://127.0.0.1:%1/feed.rss"_qs.arg(refused.port()));
    MukhtasarFeedOptions options;
    options.client = &test::directClient;
    static MukhtasarStream* feed = new MukhtasarStream(
        unreachable, [options](QUrl url) { return MukhtasarStream::httpGet(std::move(url), options); });
    MukhtasarStream::installInstance(feed);

    for (const QString& language : {u"ar"_qs, u"en"_qs}) {
        if (language == u"en") {
            fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
            check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }),
                  u"the interface is English"_qs);
            flow::settle(600);
        }
        AudioTafsirScreen* screen = openAudioTafsirFromHome();
        if (!screen)
            break;
        if (screen->collection() != AudioTafsirCollection::sarmad)
            flow::click(qobject_cast<QAbstractButton*>(screen->collectionSwitch()->segments()->segment(0)),
                        u"the long collection"_qs);
        check(flow::waitFor([&] { return screen->view() == u"sarmad"; }), u"the long collection is listed"_qs);
        QStringList surahs;
        if (screen->surahList())
            for (AudioTafsirSurahTile* tile : screen->surahList()->tiles())
                surahs.append(QString::number(tile->surah()));
        check(surahs == QStringList{u"1"_qs, u"2"_qs}, u"the playable surahs are 1 and 2, not 18: "_qs + surahs.join(u','));
        flow::settle(400);
        flow::picture(u"audio-tafsir-list-"_qs + language);

        if (playTheLastPartOfSurahTwo(screen, language)) {
            // Played on, the last part of the queue ends the playback.
            AudioTafsirPlayer* player = screen->sarmadPlayer();
            fireAndForget(player->toggle(), u"flow play on"_qs);
            check(flow::waitFor([&] { return !player->current(); }), u"the last part ends and the player stops"_qs);
            check(flow::waitFor([&] { return screen->ayatPane() == nullptr; }), u"the ayat pane goes with it"_qs);
        }

        // The streamed collection, with no way to its feed.
        flow::click(qobject_cast<QAbstractButton*>(screen->collectionSwitch()->segments()->segment(1)),
                    u"the streamed collection"_qs);
        check(flow::waitFor([&] { return screen->view() == u"mukhtasar"; }), u"the streamed collection shows"_qs);
        auto* streamed = qobject_cast<AudioTafsirMukhtasarPane*>(screen->middlePane());
        if (streamed) {
            flow::click(streamed->row(), u"surah 1 streamed"_qs);
            check(flow::waitFor([&] { return screen->mukhtasarPlayer().status() == MukhtasarStatus::offline; }),
                  u"the unreachable feed says offline"_qs);
            flow::settle(400);
            check(streamed->row()->statusText() == AppLocalizations::of().atOffline(),
                  u"the row shows the offline text"_qs);
            check(screen->playerBar() && screen->playerBar()->subtitle()->text() == AppLocalizations::of().atOffline(),
                  u"the bar shows the offline text"_qs);
            flow::picture(u"audio-tafsir-offline-"_qs + language);
        }
        flow::click(flow::shownButton(screen, u"pageBack"_qs), u"the back button"_qs);
        check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"back closes the screen"_qs);
    }
    MukhtasarStream::installInstance(nullptr);
    AudioTafsirPlayer::createPlayer() = AudioTafsirPlayer::defaultCreatePlayer();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("audiotafsir56", audiotafsir56);

} // namespace audiotafsir56_flow
