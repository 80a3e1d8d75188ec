// The qiyam mushaf and voice search as a user meets them. The qiyam mushaf opens from
// the Quran entry card: its intro at the first opening, auto-scroll moving the text,
// its surah index jumping to Ya-Sin, and a rak'ah mark given in its dialog. Then the
// reader's search tab searches by voice: a transcript feed stands in for the
// microphone and the recogniser (this machine has neither the speech model nor a
// reciter) and says the opening words of the Throne verse as the real text spells
// them; the window closes on the ayah found and the mushaf opens at its page. In
// Arabic, then in English, with a picture of each step. Last, with an ayah reciter of
// tones (one short tone an ayah of al-Fatiha, played into libmpv's null output), the
// recitation pauses by itself at the end of a marked rak'ah and the next play starts
// the next one.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/quran_entry_screen.h"
#include "features/mushaf/reader_bars.h"
#include "features/prayer_mushaf/prayer_mushaf_screens.h"
#include "features/qiyam/qiyam_mushaf_screen.h"
#include "features/qiyam/qiyam_surah_index.h"
#include "features/quran_voice_search/voice_search_window.h"
#include "l10n/app_localizations.h"
#include "support/placed_pack.h"
#include "support/scripted_speech_source.h"
#include "support/temp_dir.h"
#include "support/tone_mp3.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/qiyam_recitation.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/surah_state.h"
#include "mushafcore/ui/qiyam_flow_view.h"
#include "mushafcore/ui/search_tab.h"

#include <QLineEdit>
#include <QPointer>

namespace voice104_flow {

using namespace zorva;

namespace {

QPointer<zorva::test::ScriptedSpeechSource>& voiceFlowSource()
{
    static QPointer<zorva::test::ScriptedSpeechSource> source;
    return source;
}

void voiceFlowHandDownFeed()
{
    PrayerMushafSpeech speech;
    // Any path: the feed stands in for the recogniser that would read it.
    speech.modelPath = [] { return std::optional<QString>(QStringLiteral("/flow/transcript-feed.bin")); };
    speech.makeSource = [](const QString&, const std::optional<SpeechMicrophone>&) {
        auto source = std::make_unique<zorva::test::ScriptedSpeechSource>();
        voiceFlowSource() = source.get();
        return std::unique_ptr<PrayerSpeechSource>(std::move(source));
    };
    new HandedDown<PrayerMushafSpeech>(speech, flow::mainWindow());
}

void voiceFlowQiyam(bool firstVisit)
{
    const QString lang = flow::lang();
    auto* entry = flow::openFromHome<QuranEntryScreen>(QStringLiteral("quran"));
    flow::check(entry != nullptr, QStringLiteral("home opens the Quran entry screen (") + lang + u')');
    if (!entry)
        return;
    flow::waitFor([&] { return entry->qiyamCard() != nullptr; }, 20000);
    flow::check(entry->qiyamCard() != nullptr, QStringLiteral("the entry screen offers the qiyam mushaf"));
    if (!entry->qiyamCard())
        return flow::backToHome();
    QTest::mouseClick(entry->qiyamCard()->tapArea(), Qt::LeftButton);
    auto* qiyam = flow::awaitWidget<QiyamMushafScreen>();
    flow::check(qiyam != nullptr, QStringLiteral("the card opens the qiyam mushaf"));
    if (!qiyam)
        return flow::backToHome();
    flow::check(flow::waitFor([&] { return qiyam->view() && qiyam->view()->isReady(); }, 60000),
                QStringLiteral("the qiyam mushaf lays out its text"));
    if (firstVisit) {
        auto* intro = flow::awaitWidget<QWidget>([](QWidget* w) { return w->objectName() == u"qiyamIntro"; }, 10000);
        flow::check(intro != nullptr, QStringLiteral("the intro shows at the first opening"));
        flow::settle(600);
        flow::picture(lang + QStringLiteral("-qiyam-intro"));
        if (intro)
            flow::click(flow::shownButton(intro, QStringLiteral("qiyamIntroGotIt")), QStringLiteral("Got it"));
        flow::settle();
    }
    flow::settle(600);
    flow::picture(lang + QStringLiteral("-qiyam"));

    // Auto-scroll moves the text by itself and shows its speed bar.
    const double before = qiyam->view()->pixels();
    flow::click(qiyam->autoScrollButton(), QStringLiteral("Start auto-scroll"));
    flow::check(qiyam->speedBar() && qiyam->speedBar()->isVisible(), QStringLiteral("the speed bar shows"));
    flow::check(flow::waitFor([&] { return qiyam->view()->pixels() > before + 20; }, 10000),
                QStringLiteral("auto-scroll moves the text"));
    flow::picture(lang + QStringLiteral("-qiyam-autoscroll"));
    flow::click(flow::shownButton(qiyam, QStringLiteral("qiyamStopAutoScroll")), QStringLiteral("Stop auto-scroll"));
    flow::check(!qiyam->autoScroll(), QStringLiteral("auto-scroll stops"));

    // The surah index jumps to Ya-Sin.
    flow::click(qiyam->indexButton(), QStringLiteral("Index"));
    auto* index = flow::awaitWidget<QiyamSurahIndex>();
    flow::check(index != nullptr, QStringLiteral("the surah index opens"));
    if (index) {
        flow::waitFor([&] { return index->state() == u"list"; }, 20000);
        flow::check(index->shownSurahs().size() == 114, QStringLiteral("the index lists the 114 surahs"));
        flow::settle(600);
        flow::picture(lang + QStringLiteral("-qiyam-index"));
        // The name as the index lists it; in English only its end, since a typed hyphen
        // becomes a space, which "Ya-Sin" does not hold.
        const std::vector<mushafcore::SurahNamesModel> names = mushafcore::QuranCtrl::instance().surahNames.get();
        const QString name = names.size() >= 36 ? (lang == u"ar" ? names[35].name : names[35].englishName.right(3)) : QString();
        index->field()->setText(name);
        flow::waitFor([&] { return index->state() != u"pending"; }, 5000);
        auto* row = flow::shownButton(index, QStringLiteral("qiyamIndexRow36"));
        flow::check(row != nullptr, QStringLiteral("typing the name finds Ya-Sin"));
        flow::settle(300);
        flow::picture(lang + QStringLiteral("-qiyam-index-search"));
        if (row)
            flow::click(row, QStringLiteral("Ya-Sin"));
    }
    const int yaSin = mushafcore::QuranCtrl::instance().resolveAyahUq(1, 36);
    flow::check(flow::waitFor([&] { return qiyam->currentAyah() == yaSin && qiyam->view() && qiyam->view()->isReady()
                                           && qiyam->view()->firstSurah() == 36; }, 20000),
                QStringLiteral("the qiyam mushaf jumps to the start of Ya-Sin"));

    // A rak'ah mark through its dialog.
    fireAndForget(qiyam->editRakaa(yaSin + 11), QStringLiteral("flow rakaa"));
    auto* dialog = flow::awaitWidget<QWidget>([](QWidget* w) { return w->objectName() == u"qiyamRakaaWindow"; }, 10000);
    flow::check(dialog != nullptr, QStringLiteral("the rak'ah dialog opens"));
    if (dialog) {
        flow::settle(400);
        flow::picture(lang + QStringLiteral("-qiyam-rakaa-dialog"));
        flow::click(flow::shownButton(dialog, QStringLiteral("qiyamRakaaSave")), QStringLiteral("Mark"));
    }
    flow::check(flow::waitFor([&] { return qiyam->view()->params().rakaaMarks.contains(yaSin + 11); }, 5000),
                QStringLiteral("the mark reaches the view"));
    flow::settle(800);
    flow::picture(lang + QStringLiteral("-qiyam-rakaa-mark"));
    fireAndForget(qiyam->clearRakaat(), QStringLiteral("flow clear rakaat"));
    flow::settle();
    flow::homeNavigator()->popToHome();
    flow::waitFor([] { return flow::homeNavigator()->depth() == 1; }, 10000);
}

void voiceFlowSearch()
{
    const QString lang = flow::lang();
    flow::check(flow::openMushafFromHome() != nullptr, QStringLiteral("home opens the mushaf (") + lang + u')');
    const QString barName = AppLocalizations::of().mushafBarSearchMushaf();
    auto* bar = flow::awaitWidget<ReaderBarButton>([&](ReaderBarButton* b) { return b->accessibleName() == barName; });
    flow::check(bar != nullptr, QStringLiteral("the bar offers the search"));
    if (!bar)
        return flow::backToHome();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    auto* tab = flow::awaitWidget<mushafcore::SearchTab>();
    flow::check(tab != nullptr, QStringLiteral("the search sheet opens"));
    if (!tab)
        return flow::backToHome();
    auto* mic = flow::shownButton(tab, QStringLiteral("voiceSearchButton"));
    flow::check(mic != nullptr, QStringLiteral("the search tab shows the voice button"));
    if (!mic)
        return flow::backToHome();
    flow::click(mic, QStringLiteral("the voice button"));
    auto* window = flow::awaitWidget<VoiceSearchWindow>();
    flow::check(window != nullptr, QStringLiteral("the voice search window opens"));
    if (!window)
        return flow::backToHome();
    flow::check(flow::waitFor([&] { return window->session() && window->session()->phase() == VoiceSearchPhase::listening
                                           && voiceFlowSource(); }, 20000),
                QStringLiteral("the window listens"));
    flow::settle(400);
    flow::picture(lang + QStringLiteral("-voice-listening"));

    // The opening words of the Throne verse, word by word, as the recogniser hears them.
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    const int throne = quran.resolveAyahUq(255, 2);
    const QStringList words = quran.getAyahByUq(throne).ayaTextEmlaey.split(u' ', Qt::SkipEmptyParts).mid(0, 12);
    QStringList heard;
    QPointer<VoiceSearchWindow> shown(window);
    for (const QString& word : words) {
        heard.append(word);
        voiceFlowSource()->say(heard.join(u' '), false);
        flow::settle(80);
    }
    flow::check(shown && shown->searchButton() && shown->searchButton()->isEnabled(),
                QStringLiteral("Search is offered once words are heard"));
    flow::settle(300);
    flow::picture(lang + QStringLiteral("-voice-heard"));
    if (shown && shown->searchButton())
        flow::click(shown->searchButton(), QStringLiteral("Search"));
    flow::check(flow::waitFor([&] { return !shown; }, 20000), QStringLiteral("the window closes on the ayah found"));
    const int page = quran.getAyahByUq(throne).page();
    auto shownPage = [&quran] { return quran.state().currentPage.get(); };
    // The window is wide enough for two pages: the spread of odd and even page holding it.
    auto spreadOf = [](int p) { return p % 2 == 1 ? p : p - 1; };
    flow::check(flow::waitFor([&] { return spreadOf(shownPage()) == spreadOf(page); }, 20000),
                QStringLiteral("the mushaf opens at the Throne verse's page %1 (shown %2)").arg(page).arg(shownPage()));
    flow::settle(800);
    flow::picture(lang + QStringLiteral("-voice-found"));
    flow::backToHome();
}

// Al-Fatiha's seven ayahs as tones of their own pitch, as an earlier download left them.
constexpr int kVoiceFlowToneAyat = 7;
constexpr double kVoiceFlowToneSeconds = 1.2;

bool voiceFlowPlaceToneReciter(ContentRoot& root, const mushafcore::ReaderInfo& reader, const QString& scratch)
{
    const QString folder = u"audio/reciter/"_qs + reader.readerNamePath;
    QList<zorva::test::TestPackFile> files;
    for (int ayah = 1; ayah <= kVoiceFlowToneAyat; ++ayah) {
        const QByteArray tone = zorva::test::toneMp3Bytes(scratch + u"/tone.mp3"_qs, kVoiceFlowToneSeconds, 330 + 60 * ayah);
        if (tone.isEmpty())
            return false;
        files.append({folder + QStringLiteral("/001%1.mp3").arg(ayah, 3, 10, QLatin1Char('0')), tone});
    }
    return zorva::test::placeInstalledPack(root, u"reciter.ayah."_qs + reader.readerNamePath, {folder}, files);
}

void voiceFlowRakaaStop()
{
    ContentRoot* root = handedDown<ContentRoot*>(flow::mainWindow()).value_or(nullptr);
    flow::check(root != nullptr, QStringLiteral("the content root is handed down"));
    if (!root)
        return;
    // No sound card here: the player sounds into libmpv's null output, which keeps time
    // as a device would. Both outlive the controller, which lives to the end.
    static auto* silentPlayer = new mushafcore::MpvMediaBackend(mushafcore::MpvMediaBackend::Options{u"null"_qs});
    static auto* recitationReader = new mushafcore::QuranCtrlRecitationReader(mushafcore::QuranCtrl::instance());
    mushafcore::AudioCtrl::install(
        std::make_unique<mushafcore::AudioCtrl>(*silentPlayer, *recitationReader, mushafcore::ReaderClock::steady()));
    flow::settle();
    mushafcore::SurahState& state = mushafcore::AudioCtrl::instance()->state();
    const mushafcore::ReaderInfo reciter = mushafcore::ReadersConstants::activeAyah().at(state.ayahReaderIndex.get());
    static zorva::test::TempDir scratch;
    flow::check(voiceFlowPlaceToneReciter(*root, reciter, scratch.path()), QStringLiteral("the tone reciter is in place"));
    fireAndForget(root->registry().scan(), QStringLiteral("flow scan"));
    flow::check(flow::waitFor([&] { return mushafcore::ReciterPacks::isInstalled(mushafcore::ReciterKind::ayah, reciter); }),
                QStringLiteral("the tone reciter counts as installed"));

    auto* entry = flow::openFromHome<QuranEntryScreen>(QStringLiteral("quran"));
    if (!entry || !entry->qiyamCard())
        return flow::backToHome();
    QTest::mouseClick(entry->qiyamCard()->tapArea(), Qt::LeftButton);
    auto* qiyam = flow::awaitWidget<QiyamMushafScreen>();
    if (!qiyam)
        return flow::backToHome();
    flow::waitFor([&] { return qiyam->view() && qiyam->view()->isReady(); }, 60000);
    // Al-Fatiha from the index, its third ayah marked as the end of rak'ah 1.
    flow::click(qiyam->indexButton(), QStringLiteral("Index"));
    auto* index = flow::awaitWidget<QiyamSurahIndex>();
    if (index) {
        flow::waitFor([&] { return index->state() == u"list"; }, 20000);
        if (QAbstractButton* row = flow::shownButton(index, QStringLiteral("qiyamIndexRow1")))
            flow::click(row, QStringLiteral("al-Fatiha"));
    }
    flow::check(flow::waitFor([&] { return qiyam->currentAyah() == 1 && qiyam->view() && qiyam->view()->isReady(); }, 20000),
                QStringLiteral("the qiyam mushaf is at al-Fatiha"));
    fireAndForget(qiyam->editRakaa(3), QStringLiteral("flow rakaa"));
    auto* dialog = flow::awaitWidget<QWidget>([](QWidget* w) { return w->objectName() == u"qiyamRakaaWindow"; }, 10000);
    if (dialog)
        flow::click(flow::shownButton(dialog, QStringLiteral("qiyamRakaaSave")), QStringLiteral("Mark"));
    flow::check(flow::waitFor([&] { return qiyam->view()->params().rakaaMarks.contains(3); }, 5000),
                QStringLiteral("ayah 3 ends a rak'ah"));

    flow::click(qiyam->playButton(), QStringLiteral("Play recitation"));
    mushafcore::QiyamRecitation& recitation = mushafcore::QiyamRecitation::instance();
    flow::check(flow::waitFor([&] { return recitation.playing.get() && recitation.recitingAyah.get() == 1; }, 20000),
                QStringLiteral("the recitation starts at the ayah at the top"));
    flow::check(flow::waitFor([&] { return recitation.recitingAyah.get() == 2; }, 20000),
                QStringLiteral("the recitation moves to ayah 2 and the screen follows"));
    flow::settle(300);
    flow::picture(flow::lang() + QStringLiteral("-qiyam-reciting"));
    flow::check(flow::waitFor([&] { return qiyam->endedRakaa() == 3; }, 20000),
                QStringLiteral("the recitation stops by itself at the rak'ah's end"));
    flow::check(!recitation.playing.get() && recitation.recitingAyah.get() == 3,
                QStringLiteral("it is paused on the rak'ah's last ayah"));
    flow::settle(300);
    flow::picture(flow::lang() + QStringLiteral("-qiyam-rakaa-ended"));
    flow::click(qiyam->playButton(), QStringLiteral("Play recitation"));
    flow::check(flow::waitFor([&] { return recitation.playing.get() && recitation.recitingAyah.get() == 4; }, 20000),
                QStringLiteral("the next play starts the next rak'ah at ayah 4"));
    fireAndForget(recitation.pause(), QStringLiteral("flow pause"));
    flow::waitFor([&] { return !recitation.playing.get(); }, 5000);
    fireAndForget(qiyam->clearRakaat(), QStringLiteral("flow clear rakaat"));
    flow::settle();
    flow::homeNavigator()->popToHome();
    flow::waitFor([] { return flow::homeNavigator()->depth() == 1; }, 10000);
}

void voice104()
{
    flow::waitForHome();
    voiceFlowHandDownFeed();
    flow::check(flow::lang() == u"ar", QStringLiteral("the interface starts in Arabic"));
    voiceFlowQiyam(true);
    voiceFlowSearch();
    flow::useLanguage(QStringLiteral("en"));
    voiceFlowQiyam(false);
    voiceFlowSearch();
    voiceFlowRakaaStop();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("voice104", voice104);

} // namespace voice104_flow
