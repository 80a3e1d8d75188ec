// The prayer mushaf as a user meets it in prayer: from home to the entry screen, "Quick
// start", then recitation heard by a transcript feed standing in for the microphone and
// the recognizer (this machine has neither the speech model nor a reciter). The words
// come from the real Quran text the application loads, as a recognizer that heard
// well would give them; the followed word must be lit and kept in sight as they come,
// Space pauses, and the place is saved within 3 s and again on close. In Arabic, then
// in English, each on the dark and then the light background, with a picture of each.

#include "flows/flow_support.h"

#include "features/prayer_mushaf/prayer_mushaf_screens.h"
#include "features/prayer_mushaf/widgets/prayer_mushaf_view.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "support/scripted_speech_source.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QPointer>
#include <QScrollBar>

namespace prayermushaf103_flow {

using namespace zorva;

namespace {

// The feed the reader's source is made over; the newest source, once the reader made it.
QPointer<zorva::test::ScriptedSpeechSource>& prayerFlowSource()
{
    static QPointer<zorva::test::ScriptedSpeechSource> source;
    return source;
}

void prayerFlowHandDownFeed()
{
    PrayerMushafSpeech speech;
    // Any path: the feed stands in for the recognizer that would read it.
    speech.modelPath = [] { return std::optional<QString>(QStringLiteral("/flow/transcript-feed.bin")); };
    speech.makeSource = [](const QString&, const std::optional<SpeechMicrophone>&) {
        auto source = std::make_unique<zorva::test::ScriptedSpeechSource>();
        prayerFlowSource() = source.get();
        return std::unique_ptr<PrayerSpeechSource>(std::move(source));
    };
    new HandedDown<PrayerMushafSpeech>(speech, flow::mainWindow());
}

std::optional<int> prayerFlowSavedAyah()
{
    PrayerMushafStore store(ProfileManager::instance());
    std::optional<PrayerMushafPrefs> prefs;
    QCoro::Task<> reading = [](PrayerMushafStore& from, std::optional<PrayerMushafPrefs>& into) -> QCoro::Task<> {
        into = co_await from.load();
    }(store, prefs);
    flow::waitFor([&] { return prefs.has_value(); }, 10000);
    return prefs ? prefs->ayah : std::nullopt;
}

bool prayerFlowWordInSight(PrayerMushafReaderScreen* reader, int word)
{
    PrayerMushafView* view = reader->view();
    if (!view || view->isAnimating())
        return false;
    const std::optional<QRectF> rect = view->wordRect(word);
    return rect && view->viewport()->rect().contains(rect->center().toPoint());
}

void prayerFlowOneLanguage(bool firstVisit)
{
    const QString lang = flow::lang();
    auto* entry = flow::openFromHome<PrayerMushafScreen>(QStringLiteral("prayer_mushaf"));
    flow::check(entry != nullptr, QStringLiteral("home opens the prayer mushaf (") + lang + u')');
    if (!entry)
        return;
    flow::waitFor([&] { return entry->view() == QStringLiteral("list") && entry->quickStartCard(); }, 60000);
    flow::check(entry->quickStartCard() != nullptr, QStringLiteral("the entry offers Quick start with the feed as recognizer"));
    flow::settle();
    flow::picture(lang + QStringLiteral("-entry"));
    if (!entry->quickStartCard())
        return;
    QTest::mouseClick(static_cast<ZorvaActionTile*>(entry->quickStartCard())->tapArea(), Qt::LeftButton);
    PrayerMushafReaderScreen* reader = nullptr;
    flow::waitFor([&] { return (reader = qobject_cast<PrayerMushafReaderScreen*>(flow::homeNavigator()->top())) != nullptr; });
    flow::check(reader != nullptr, QStringLiteral("Quick start opens the reader"));
    if (!reader)
        return;
    flow::waitFor([&] { return reader->controller().listening() == PrayerMushafListening::Listening && prayerFlowSource(); });
    flow::check(reader->searchPanelShown(), QStringLiteral("the reader listens on its search panel"));
    flow::settle();
    flow::picture(lang + QStringLiteral("-searching"));

    // Surah 36 from ayah 12 on, word by word, each ayah's end heard as a final text.
    const std::shared_ptr<const PrayerMushafCorpus>& corpus = reader->controller().corpus();
    const std::optional<PrayerMushafAyah> start = corpus->ayahAt(36, firstVisit ? 12 : 20);
    flow::check(start.has_value(), QStringLiteral("the corpus has the passage"));
    if (!start)
        return;
    QStringList heard;
    bool litAndInSight = true;
    const int words = 60;
    for (int w = start->firstWord; w < start->firstWord + words; ++w) {
        heard.append(corpus->words()[size_t(w)].display);
        const PrayerMushafAyah& ayah = corpus->ayahOfWord(w);
        prayerFlowSource()->say(heard.join(u' '), w == ayah.firstWord + ayah.wordCount - 1);
        flow::settle(60);
        if (w >= start->firstWord + 4) {
            const bool ok = flow::waitFor([&] {
                return reader->view() && reader->view()->litWord() == w && prayerFlowWordInSight(reader, w);
            }, 5000);
            litAndInSight = litAndInSight && ok;
            if (!ok)
                flow::say(QStringLiteral("word ") + QString::number(w) + QStringLiteral(" not lit in sight"));
        }
        if (w == start->firstWord + 20)
            flow::picture(lang + QStringLiteral("-following-dark"));
    }
    flow::check(!reader->searchPanelShown(), QStringLiteral("the reciter was located"));
    flow::check(litAndInSight, QStringLiteral("every followed word was lit and kept in sight"));
    const int lastUq = corpus->ayahOfWord(start->firstWord + words - 1).uq;

    // Space pauses following.
    reader->setFocus();
    QTest::keyClick(reader, Qt::Key_Space);
    flow::check(flow::waitFor([&] { return reader->controller().listening() == PrayerMushafListening::Off; }, 5000),
                QStringLiteral("Space pauses following"));
    flow::settle();
    flow::picture(lang + QStringLiteral("-paused-dark"));
    // The place is written at most 3 s after it changed.
    flow::check(flow::waitFor([&] { return prayerFlowSavedAyah() == lastUq; }, 5000),
                QStringLiteral("the place is saved while paused, within 3 s of its change"));

    // The light background, and following resumed on it.
    flow::click(reader->backgroundButton(), QStringLiteral("the background button"));
    flow::check(reader->light(), QStringLiteral("the light background is on"));
    QTest::keyClick(reader, Qt::Key_Space);
    flow::waitFor([&] { return reader->controller().listening() == PrayerMushafListening::Listening; }, 5000);
    const int more = start->firstWord + words;
    for (int w = more; w < more + 12; ++w) {
        heard.append(corpus->words()[size_t(w)].display);
        prayerFlowSource()->say(heard.join(u' '), false);
        flow::settle(60);
    }
    flow::check(flow::waitFor([&] { return reader->view()->litWord() == more + 11 && prayerFlowWordInSight(reader, more + 11); }, 5000),
                QStringLiteral("following goes on after a resume"));
    flow::settle();
    flow::picture(lang + QStringLiteral("-following-light"));
    const int closedUq = corpus->ayahOfWord(more + 11).uq;

    // Closing saves at once; the entry screen comes back.
    QTest::keyClick(reader, Qt::Key_Escape);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == entry; }, 10000),
                QStringLiteral("Escape closes the reader"));
    flow::check(flow::waitFor([&] { return prayerFlowSavedAyah() == closedUq; }, 3000),
                QStringLiteral("the place is saved on close"));
    // Back to the dark background for the next visit.
    PrayerMushafStore store(ProfileManager::instance());
    bool reset = false;
    QCoro::Task<> dark = [](PrayerMushafStore& s, bool& done) -> QCoro::Task<> {
        co_await s.saveLight(false);
        done = true;
    }(store, reset);
    flow::waitFor([&] { return reset; }, 5000);
    flow::homeNavigator()->popToHome();
    flow::waitFor([] { return flow::homeNavigator()->depth() == 1; }, 10000);
}

void prayermushaf103()
{
    flow::waitForHome();
    prayerFlowHandDownFeed();
    flow::check(flow::lang() == u"ar", QStringLiteral("the interface starts in Arabic"));
    prayerFlowOneLanguage(true);
    flow::useLanguage(QStringLiteral("en"));
    prayerFlowOneLanguage(false);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("prayermushaf103", prayermushaf103);

} // namespace prayermushaf103_flow
